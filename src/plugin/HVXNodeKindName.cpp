/*
 * Finds a node's kind by comparing the type name of its state with the known kinds, first match
 * winning.
 */
#include "plugin/HVXNodeKindName.h"

#include "foundation/HVXSharedVocabulary.h"
#include "graph/HVXProcessorNodeBase.h"

namespace hvx
{
juce::String nodeKindNameOf (HVXProcessorNodeBase& node)
{
    const auto graphName = node.getNodeState().getType().toString();

    // Requiring the underscore stops a kind from claiming a longer name that merely begins with
    // it.
    for (const auto& kind : NodeTypeNames)
        if (graphName == kind || graphName.startsWith (kind + "_"))
            return kind;

    return "ERROR";
}
} // namespace hvx

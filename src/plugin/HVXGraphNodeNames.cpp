/*
 * Looks names up in two tables, one by exact node id and one by the start of a node's graph name,
 * with a shared fallback text.
 */
#include "plugin/HVXGraphNodeNames.h"

#include "foundation/HVXSharedVocabulary.h"
#include "graph/HVXProcessorNodeBase.h"

namespace hvx
{
namespace
{
const juce::String unknownName { "ERROR" };
}

juce::String graphNodeNameForId (int nodeId)
{
    for (const auto& [name, id] : GraphNodeTypes::nodeIds)
        if (id == nodeId)
            return name;

    return unknownName;
}

juce::String nodeKindNameOf (HVXProcessorNodeBase& node)
{
    const auto graphName = node.getNodeState().getType().toString();

    // The underscore keeps a kind from matching a longer name that merely begins alike.
    for (const auto& kind : NodeTypeNames)
        if (graphName == kind || graphName.startsWith (kind + "_"))
            return kind;

    return unknownName;
}
} // namespace hvx

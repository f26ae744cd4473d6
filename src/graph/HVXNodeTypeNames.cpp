/*
 * Translates node type names to indices and back through GraphNodeTypes, with "ERROR" standing in
 * for an empty name.
 */
#include "graph/HVXNodeTypeNames.h"

#include "foundation/HVXSharedVocabulary.h"

int nodeTypeIndexFromName (const juce::String& nodeTypeName)
{
    return GraphNodeTypes::nodeIdFromName (nodeTypeName);
}

juce::String nodeTypeNameFromIndex (int nodeTypeIndex)
{
    const auto name = GraphNodeTypes::nodeNameOf (nodeTypeIndex);
    return name.empty() ? juce::String ("ERROR") : juce::String (name.data(), name.size());
}

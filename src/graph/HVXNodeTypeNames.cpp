#include "graph/HVXNodeTypeNames.h"

#include "foundation/HVXSharedVocabulary.h"

int nodeTypeIndexFromName (const juce::String& nodeTypeName)
{
    return GraphNodeTypes::nodeIdFromName (nodeTypeName);
}

juce::String nodeTypeNameFromIndex (int nodeTypeIndex)
{
    for (const auto& [name, index] : GraphNodeTypes::nodeIds)
        if (index == nodeTypeIndex)
            return name;

    return "ERROR";
}

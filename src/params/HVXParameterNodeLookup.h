#pragma once

#include <juce_data_structures/juce_data_structures.h>

// How the parameter manager reaches the nodes of the internal graph that own its parameters: their
// state trees and the modulation offsets they hold. The graph side installs one with
// HVXParameterManager::setNodeLookup once its nodes exist; without one, no node is known.
class HVXParameterNodeLookup
{
public:
    virtual ~HVXParameterNodeLookup() = default;

    // The state tree of the node with this id, or null when there is no such node.
    virtual juce::ValueTree* findNodeValueTree (int nodeId) = 0;

    // The normalised modulation offset that node `nodeId` holds for its parameter at
    // `parameterIndex`; 0 when the node or the parameter is unknown.
    virtual float getModulationOffset (int nodeId, int parameterIndex) = 0;
};

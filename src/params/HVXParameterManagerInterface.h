#pragma once

#include <juce_data_structures/juce_data_structures.h>

class HVXParameter;

// The registry of the processor's host parameters as the rest of the system reaches it, through
// HVXProcessorInterface::getParameterManager.
//
// Saved parameter values travel in a "Parameters" tree: one child per parameter whose type is the
// parameter's identifier (the processor's state) or its short identifier (one node's state), with
// the properties "unmapped_value" (the normalised value) and "mapped_value" (the plain value in the
// units of the mapping that was current when the tree was written). Only "mapped_value" is read
// back, through the mapping current when the tree is applied. The children are applied in order,
// so of a parameter named twice the last value stands.
class HVXParameterManagerInterface
{
public:
    virtual ~HVXParameterManagerInterface() = default;

    // The parameter with this host index, or null when the index is negative or not below the
    // number of parameters.
    virtual HVXParameter* getParameter (int hostIndex) = 0;

    // The parameter's normalised value plus the modulation offset its node holds for it, clamped to
    // 0..1; and that value as a plain value of the current mapping, snapped to a legal value. The
    // index must name a parameter.
    virtual float getModulatedValue (int hostIndex) = 0;
    virtual float getModulatedPlainValue (int hostIndex) = 0;

    // The parameter registered under this identifier, or null.
    virtual HVXParameter* getParameter (const juce::String& parameterId) = 0;

    // The values of every host parameter, children named by identifier, in host order.
    virtual juce::ValueTree getState() = 0;

    // The values of one graph node's parameters, children named by short identifier, in the node's
    // parameter order.
    virtual juce::ValueTree getNodeState (int nodeId) = 0;

    // Restores the values of a tree written by getState. Children that name no parameter are
    // skipped. Unless locks are ignored, a locked parameter keeps its value and the host is told of
    // every value that changed; with locks ignored (a host restoring its own saved state) every
    // value is set and the host is not told.
    virtual void setState (juce::ValueTree state, bool ignoreLocks) = 0;

    // Restores one node's parameter values from a tree written by getNodeState, always honouring
    // the locks and telling the host of every value that changed.
    virtual void setNodeState (juce::ValueTree state, int nodeId) = 0;

    // The state tree of the graph node with this id, for the controls bound to node properties; an
    // invalid tree when no such node is known.
    virtual juce::ValueTree& getNodeValueTree (int nodeId) = 0;
};

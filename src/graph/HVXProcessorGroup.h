#pragma once

#include <juce_data_structures/juce_data_structures.h>

class HVXProcessorNodeBase;

// A group of nodes of which one at a time is active, as the graph manager's group lists hold them.
// The group state names the active member by its index in the property named after the group. This
// product builds no group; the modulation code asks through the manager all the same.
class HVXProcessorGroup
{
public:
    HVXProcessorGroup (const juce::String& name, juce::ValueTree state);

    // The node id of the active member, or -1 when the stored index names no member.
    int getActiveNodeType() const;

    juce::String groupName;
    juce::Array<HVXProcessorNodeBase*> memberNodes;
    juce::ValueTree groupState;
};

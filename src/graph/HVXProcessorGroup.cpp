/*
 * Finds a group's active node by reading a member index from the group state and checking it
 * against the member list.
 */
#include "graph/HVXProcessorGroup.h"

#include "graph/HVXProcessorNodeBase.h"

HVXProcessorGroup::HVXProcessorGroup (const juce::String& name, juce::ValueTree state)
    : groupName (name),
      groupState (std::move (state))
{
}

int HVXProcessorGroup::getActiveNodeType() const
{
    if (groupName.isEmpty())
        return -1;

    // A missing property reads as 0, which selects the first member.
    const auto index = (int) groupState.getProperty (juce::Identifier (groupName));

    if (! juce::isPositiveAndBelow (index, memberNodes.size()))
        return -1;

    auto* member = memberNodes.getUnchecked (index);
    return member != nullptr ? member->getNodeId() : -1;
}

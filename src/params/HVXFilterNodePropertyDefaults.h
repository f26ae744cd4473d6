#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <array>

// The defaults of the filter node's seven setting properties, in the order the node writes them
// when its state is set to defaults (at construction, and when a preset holds no state for the
// node):
//
//   "FilterMode" 18, "FollowAttack" 0.005 s, "FollowRelease" 0.25 s, "LowBandBypass" true,
//   "MonoLowBandActive" false, "InputSendMode" false, "OutputLimiterMode" 0.
//
// The follower times are single-precision values stored widened, so "FollowAttack" reads
// 0.004999999888241291 in the tree and in every state saved from it.
class HVXFilterNodePropertyDefaults
{
public:
    struct Entry
    {
        juce::Identifier property;
        juce::var value;
    };

    static const std::array<Entry, 7>& getEntries();

    // Sets each property to its default, in order, without undo; the tree's listeners are told of
    // each value that changed, and only of those. An invalid tree is left alone.
    static void writeDefaults (juce::ValueTree& nodeState);

private:
    HVXFilterNodePropertyDefaults() = delete;
};

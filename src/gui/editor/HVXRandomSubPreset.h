#pragma once

#include <juce_core/juce_core.h>

class HVXProcessorInterface;

// The random button's choice: any sub-preset file of the kind except the one loaded now and the
// "Default" file of the User folder, picked uniformly and loaded with a fade. Message thread only.
class HVXRandomSubPreset
{
public:
    // The files of `browsingOrder` that may be picked, in that order. Left out: a file named exactly
    // "Default" lying directly in `userFolder`, and every file whose name without extension equals
    // `presentName` (both comparisons case-sensitive; an empty present name leaves nothing out).
    static juce::StringArray findCandidates (const juce::StringArray& browsingOrder, const juce::File& userFolder,
                                             const juce::String& presentName);

    // Picks a candidate of the kind's sub-presets with `random` and loads it into node `nodeId`
    // through the sub-preset actions, with a fade. Answers the path picked, empty when there was no
    // candidate (nothing is loaded then).
    static juce::String loadRandom (HVXProcessorInterface* processor, const juce::String& kind, int nodeId,
                                    juce::Random& random);

    // The node's "SubPresetName" as text; empty without such a node or property.
    static juce::String getPresentName (HVXProcessorInterface* processor, int nodeId);

private:
    HVXRandomSubPreset() = delete;
};

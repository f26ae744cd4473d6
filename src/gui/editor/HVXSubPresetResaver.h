#pragma once

#include <juce_core/juce_core.h>

class HVXProcessorInterface;

// The developer's bulk re-save: every shipped (non-User) sub-preset of a kind is loaded into its
// node and written again with this version's stamp, so that files made by older versions carry the
// present format. The copies go into an output folder, keeping each file's path below the kind
// folder, so that equal names in different nested folders stay apart.
//
// The node's sound is the user's: it is captured first and put back afterwards, all under one fade,
// and one "SUB_PRESET_LOAD_FINISHED" tells the views that the node's state was loaded. Files that
// cannot be read or written are listed in one notification. Message thread only.
class HVXSubPresetResaver
{
public:
    struct Result
    {
        juce::Array<juce::File> written;
        juce::StringArray failed; // paths below the kind folder
    };

    static Result resaveAll (HVXProcessorInterface* processor, const juce::String& kind, int nodeId,
                             const juce::File& outputFolder);

    // The folder on the user's desktop that the menu's re-save writes into.
    static juce::File getDesktopOutputFolder (const juce::String& kind);

private:
    static void reportFailures (HVXProcessorInterface* processor, const juce::StringArray& failed);

    HVXSubPresetResaver() = delete;
};

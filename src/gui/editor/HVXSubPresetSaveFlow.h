#pragma once

#include <juce_core/juce_core.h>

class HVXProcessorInterface;

// What happens after the user has picked a file in the top bar's save dialog: the chosen place and
// name are checked, the node's state is written there as a sub-preset, and the rest of the editor
// hears of it through "SUB_PRESET_SAVED".
//
// Nothing changes before every check has passed: a refused save leaves both the disk and the
// node's "SubPresetName" as they were, and tells the user why through a notification in the issue
// queue. The file is written beside its target and moved over it in one step, so an existing
// preset is either replaced whole or kept whole; when the write fails the node keeps its previous
// name, the user is told, and nothing announces a save.
//
// Message thread only.
class HVXSubPresetSaveFlow
{
public:
    enum class Outcome
    {
        saved,
        invalidLocation,
        notWritable,
        emptyName,
        forbiddenCharacters,
        writeFailed
    };

    // The characters no preset name may hold, in the order a refusal lists them.
    static const juce::String forbiddenCharacters;

    // Checks and writes the sub-preset of node `nodeId` into `chosenFile` with the sub-preset
    // extension (hvx::withSubPresetExtension: "Warm" is written as "Warm.xml"), which must lie in a
    // folder exactly two levels below "SubPresets"; `kind` names the sub-preset kind for the
    // message. A name that is empty or only the extension is refused as empty. When `chosenFile`
    // is a preset saved by an earlier version without the extension, it is replaced by the ".xml"
    // file: removed once that is written.
    static Outcome save (HVXProcessorInterface* processor, const juce::String& kind, int nodeId,
                         const juce::File& chosenFile);

    // Whether saving as `chosenFile` would replace a file other than the one chosen: the chosen name
    // lacks the extension and the file with it exists. The dialog asked only about the chosen file,
    // so the caller asks before this one is replaced.
    static bool replacesAnotherFile (const juce::File& chosenFile);

    // The forbidden characters that `name` holds, each once, in the fixed order.
    static juce::String findForbiddenCharacters (const juce::String& name);

    // Whether the file's folder lies exactly two levels below the sub-presets folder. Paths are
    // compared after symbolic links are resolved, so a data folder reached through a link still
    // matches.
    static bool isTwoLevelsBelowSubPresets (const juce::File& file);

private:
    static void notify (HVXProcessorInterface* processor, const juce::String& title, const juce::String& message);
    static void restoreSubPresetName (HVXProcessorInterface* processor, int nodeId, const juce::var& previousName);

    HVXSubPresetSaveFlow() = delete;
};

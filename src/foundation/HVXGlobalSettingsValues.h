#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// What the readers of the global settings refuse of a stored value. The settings file is read
// leniently: every value stays the text it holds and is converted where it is used, as juce::var
// converts text, so that a hand edit or a value a later version wrote keeps working and stays in
// the file. Only a value that would do harm where it is used is refused there, and it is then read
// as if the key were missing: the reading leaves the file as it is, and only a reader that stores a
// value for a missing key (the editor its fitting size) writes over it.
class HVXGlobalSettingsValues
{
public:
    // The range of the editor's scale factor: every size the editor can be dragged to (its resize
    // limits take this range), which includes the sizes the settings menu lists. A factor a user
    // chose by dragging is stored as it is and must read back.
    static constexpr double minEditorScaleFactor = 0.5;
    static constexpr double maxEditorScaleFactor = 4.0;
    // Versions are stored as the service gives them, valid or not, but none is longer than this:
    // a longer one is neither stored nor read.
    static constexpr int maxVersionLength = 32;
    // The test sample's path.
    static constexpr int maxPathLength = 4096;

    // A stored "EDITOR_SCALE_FACTOR" as a size the editor can take: its number as var reads it
    // ("1.25x" is 1.25), or none when that is not finite or outside the editor's resize range.
    [[nodiscard]] static std::optional<double> readScaleFactor (const juce::var& stored);

    // Whether a version may be stored or read back: at most maxVersionLength characters.
    [[nodiscard]] static bool isKeptVersion (const juce::String& version);

    // Whether a stored path may be looked up as the test sample: at most maxPathLength characters
    // and no control characters.
    [[nodiscard]] static bool isUsablePath (const juce::String& path);

private:
    HVXGlobalSettingsValues() = delete;
};

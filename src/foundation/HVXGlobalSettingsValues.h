#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <optional>

// The values the global settings file may hold, each parsed into its type and range. The file is
// outside data (edited by hand, damaged, or written by another version), so a value is taken only
// when it parses; any other value is dropped alone, and the key's readers then use their default
// (the start-up values are stored again), while every other setting keeps what the file said.
class HVXGlobalSettingsValues
{
public:
    // The range of the editor's scale factor: every size the editor can be dragged to (its resize
    // limits take this range), which includes the sizes the settings menu lists. A factor a user
    // chose by dragging is stored as it is and must read back.
    static constexpr double minEditorScaleFactor = 0.5;
    static constexpr double maxEditorScaleFactor = 4.0;
    static constexpr int maxFrameRateIndex = 2;
    static constexpr int maxLogLevel = 5;
    // Versions are three dot-separated numbers; none the service gives is longer.
    static constexpr int maxVersionLength = 32;
    static constexpr int maxVersionPartDigits = 9;
    // The test sample's path.
    static constexpr int maxPathLength = 4096;

    // The value stored for `key` read from the file, in its type, or nothing when it does not parse
    // or is out of range. Keys this product does not know are kept as they are.
    static std::optional<juce::var> parse (const juce::Identifier& key, const juce::var& value);

    // A flag as the file may hold it: "1", "0", "true", "false", "yes", "no" (any case).
    static std::optional<bool> parseFlag (const juce::String& text);
    // A whole number of decimal digits (an optional minus sign first) within the range.
    static std::optional<int> parseInt (const juce::String& text, int minimum, int maximum);
    // A finite decimal number within the range.
    static std::optional<double> parseNumber (const juce::String& text, double minimum, double maximum);
    // Three dot-separated numbers of 1 to maxVersionPartDigits digits, at most maxVersionLength long.
    static bool isWellFormedVersion (const juce::String& text);

    // Replaces every value of the settings tree (and its developer-features child) by its parsed
    // form and removes those that do not parse; answers the keys removed.
    static juce::StringArray sanitise (juce::ValueTree& settings);

private:
    HVXGlobalSettingsValues() = delete;
};

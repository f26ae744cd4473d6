#pragma once

#include "foundation/HVXGlobalInfoInterface.h"

#include <array>
#include <vector>

// Every key of the global settings with what its readers make of it: the value's type, the range
// of a whole number, what a reader takes when the file lacks the key, and the value the store
// writes at start-up where it is missing. The one description of the settings vocabulary: readers
// ask it for their fallback and the store for its start-up values.
//
// A reader converts a stored value where it uses it, as juce::var converts text (see HVXGlobalInfo);
// the table says what it converts to, not what the file must hold.
class HVXGlobalSettingsTable
{
public:
    enum class Type
    {
        flag,     // on for a non-zero integer, "true" or "yes"
        integer,  // its leading integer; the range is first..last
        number,   // its leading number
        text,     // as stored
        features, // the developer features' child: one flag per feature
        feature   // a flag in that child
    };

    struct Entry
    {
        const juce::Identifier& key;
        Type type;
        // What readers take when the file lacks the key; void where a reader keeps something of
        // its own (the frame rate in force, the editor's fitting size, a compiled-in address).
        juce::var whenMissing;
        // Stored at start-up where the file lacks the key; void for none.
        juce::var startUpValue;
        // The whole numbers that name something (a frame rate, a log level); a reader still takes a
        // stored number outside them as it is (see its reader).
        int first = 0;
        int last = 0;
    };

    // Frames per second, by "FRAME_RATE_INDEX".
    static constexpr std::array<double, 3> frameRates { 15.0, 30.0, 60.0 };

    // Every key, in the order the store writes the start-up values.
    static const std::vector<Entry>& entries();

    // The key's entry; null for a key the product does not know (a later version's, kept as is).
    [[nodiscard]] static const Entry* find (const juce::Identifier& key);

    // What readers take when the file lacks the key; void for a key that is not in the table.
    [[nodiscard]] static juce::var whenMissing (const juce::Identifier& key);

    // The key's stored value, or what readers take when the file lacks it or there is no store.
    [[nodiscard]] static juce::var read (const HVXGlobalInfoInterface* settings, const juce::Identifier& key);

private:
    HVXGlobalSettingsTable() = delete;
};

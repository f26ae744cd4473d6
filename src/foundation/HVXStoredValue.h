#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// Reads a value that came from a file or a host state (where every property arrives as text) as the
// type it must have, or tells that it is none. Unlike juce::var's own conversions, text that is not
// wholly a number is no number (var reads "abc" as 0 and "12abc" as 12), and a number that is not
// finite is none either.
class HVXStoredValue
{
public:
    // A finite number: an int, int64, double or bool var, or a text that is one number and nothing
    // else (white space around it allowed).
    static std::optional<double> readNumber (const juce::var& value);

    // A whole number in first..last; a value with a fraction is rounded to the nearest.
    static std::optional<int> readInteger (const juce::var& value, int first, int last);

    // true or false: a number (0 is false, any other true) or the text "true" or "false" (any case).
    static std::optional<bool> readBool (const juce::var& value);

private:
    HVXStoredValue() = delete;
};

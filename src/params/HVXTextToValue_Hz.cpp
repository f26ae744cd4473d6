/*
 * Turns a frequency in hertz into short text and typed text back into hertz, both through the base
 * class's number helpers, with the clamp as the last step of reading so that typed text stays in
 * range.
 */
#include "params/HVXTextToValue_Hz.h"

#include <cmath>
#include <limits>

juce::String HVXTextToValue_Hz::valueToText (float value, bool withUnit) const
{
    // Negative zero and subnormal values would otherwise print as "-0.00".
    if (std::abs (value) <= std::numeric_limits<float>::min())
        value = 0.0f;

    // The row is chosen by the magnitude before rounding: 9.999 Hz is "10.00 Hz", not "10.0 Hz".
    const auto magnitude = std::abs (value);
    juce::String number;
    const char* unit = " Hz";

    if (magnitude < 10.0f)
        number = formatFixed (value, 2);
    else if (magnitude < 100.0f)
        number = formatFixed (value, 1);
    else if (magnitude < 1000.0f)
        number = formatWhole (value);
    else if (magnitude < 10000.0f)
        number = formatFixed (value / 1000.0f, 2), unit = " kHz";
    else
        number = formatFixed (value / 1000.0f, 1), unit = " kHz";

    if (withUnit)
        number << unit;

    return number;
}

juce::String HVXTextToValue_Hz::unitName (float value) const
{
    return value < 1000.0f ? "Hertz" : "KiloHertz";
}

float HVXTextToValue_Hz::textToValue (const juce::String& text) const
{
    // The clamp comes after the scaling because the range is in hertz: "2.5 kHz" reads as 2.5,
    // becomes 2500 and only then meets the bounds.
    if (text.containsChar ('k') || text.containsChar ('K'))
        return clampToRange (readNumber (text.removeCharacters ("kK")) * 1000.0f);

    return clampToRange (readNumber (text));
}

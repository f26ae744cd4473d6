/*
 * Writes seconds as text in a unit and precision picked by magnitude, and reads typed text back
 * into seconds, clamped to the range.
 */
#include "params/HVXTextToValue_Time.h"

#include <cmath>

juce::String HVXTextToValue_Time::valueToText (float value, bool withUnit) const
{
    const auto magnitude = std::abs (value);
    const auto milliseconds = value * 1000.0f;

    if (magnitude < 0.01f)
        return formatFixed (milliseconds, 2) + (withUnit ? " ms" : "");

    if (magnitude < 0.1f)
        return formatFixed (milliseconds, 1) + (withUnit ? " ms" : "");

    if (magnitude < 1.0f)
        return formatWhole (milliseconds) + (withUnit ? " ms" : "");

    // Without a unit, values from one second up keep two decimals: 25 s gives "25.00", but "25.0
    // sec" with the unit.
    if (magnitude < 10.0f || ! withUnit)
        return formatFixed (value, 2) + (withUnit ? " sec" : "");

    if (magnitude < 100.0f)
        return formatFixed (value, 1) + " sec";

    return formatWhole (value) + " sec";
}

float HVXTextToValue_Time::textToValue (const juce::String& text) const
{
    juce::String unit;
    const auto number = readNumber (text, unit);

    static const juce::StringArray secondUnits { "s", "sec", "secs", "second", "seconds" };
    // The whole remainder must be a seconds unit: " sec" trims to "sec" and matches.
    const auto inSeconds = secondUnits.contains (unit.trim(), true);

    return clampToRange (inSeconds ? number : number / 1000.0f);
}

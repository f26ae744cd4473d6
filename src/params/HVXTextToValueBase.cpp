#include "params/HVXTextToValueBase.h"

#include <cmath>

HVXTextToValueBase::HVXTextToValueBase (const juce::NormalisableRange<double>& rangeToUse)
{
    range = rangeToUse;
}

float HVXTextToValueBase::clampToRange (float value) const noexcept
{
    const auto start = (float) range.start;
    const auto end = (float) range.end;

    if (std::isnan (value) || value < start)
        return start;

    return std::min (value, end);
}

float HVXTextToValueBase::readNumber (const juce::String& text)
{
    return (float) text.getDoubleValue();
}

float HVXTextToValueBase::readNumber (const juce::String& text, juce::String& remainder)
{
    auto position = text.getCharPointer();
    const auto number = juce::CharacterFunctions::readDoubleValue (position);
    remainder = juce::String (position);
    return (float) number;
}

juce::String HVXTextToValueBase::formatFixed (double value, int decimals)
{
    return juce::String::formatted ("%.*f", decimals, value);
}

juce::String HVXTextToValueBase::formatWhole (double value)
{
    const auto rounded = std::round (value);

    if (rounded == 0.0)
        return "0";

    if (std::abs (rounded) < 1.0e15)
        return juce::String ((juce::int64) rounded);

    return juce::String::formatted ("%g", rounded);
}

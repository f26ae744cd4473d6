#include "params/HVXTextToValueBase.h"

#include <charconv>
#include <cmath>

namespace
{
// Numbers for people and files are written with "." whatever locale the host has set for the
// process (printf would follow LC_NUMERIC and write "2,50", which reads back as 2).
juce::String toLocaleFreeText (double value, std::chars_format format, int precision)
{
    char buffer[400]; // the longest double in fixed notation has 309 digits before the point

    const auto written = std::to_chars (buffer, buffer + sizeof (buffer), value, format, precision);

    if (written.ec != std::errc())
        return {};

    return juce::String (buffer, (size_t) (written.ptr - buffer));
}
} // namespace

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
    return toLocaleFreeText (value, std::chars_format::fixed, decimals);
}

juce::String HVXTextToValueBase::formatWhole (double value)
{
    const auto rounded = std::round (value);

    if (rounded == 0.0)
        return "0";

    if (std::abs (rounded) < 1.0e15)
        return juce::String ((juce::int64) rounded);

    return toLocaleFreeText (rounded, std::chars_format::general, 6);
}

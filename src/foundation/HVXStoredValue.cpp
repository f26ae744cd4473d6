/*
 * Converts a loosely typed var to a number, whole number or bool, with readNumber doing the
 * parsing and refusing for the other two readers.
 */
#include "foundation/HVXStoredValue.h"

#include <cmath>

std::optional<double> HVXStoredValue::readNumber (const juce::var& value)
{
    double number = 0.0;

    if (value.isInt() || value.isInt64() || value.isDouble() || value.isBool())
    {
        number = (double) value;
    }
    else if (value.isString())
    {
        const auto text = value.toString().trim();

        // Blank text must leave here: with nothing left after it, it would pass the position check
        // below.
        if (text.isEmpty())
            return std::nullopt;

        auto position = text.getCharPointer();
        number = juce::CharacterFunctions::readDoubleValue (position);

        // Nothing may follow the number: "12abc" is no number.
        if (! position.isEmpty())
            return std::nullopt;
    }
    else
    {
        return std::nullopt;
    }

    // A double var can itself hold NaN or infinity, so this check covers both branches.
    if (! std::isfinite (number))
        return std::nullopt;

    return number;
}

std::optional<int> HVXStoredValue::readInteger (const juce::var& value, int first, int last)
{
    const auto number = readNumber (value);

    if (! number)
        return std::nullopt;

    const auto rounded = std::round (*number);

    // Compared as doubles because casting an out-of-range double to int is undefined. With last
    // 10, 10.4 passes as 10 and 10.5 rounds to 11 and is refused.
    if (rounded < (double) first || rounded > (double) last)
        return std::nullopt;

    return (int) rounded;
}

std::optional<bool> HVXStoredValue::readBool (const juce::var& value)
{
    if (value.isString())
    {
        const auto text = value.toString().trim();

        if (text.equalsIgnoreCase ("true"))
            return true;

        if (text.equalsIgnoreCase ("false"))
            return false;
    }

    if (const auto number = readNumber (value))
        return *number != 0.0;

    return std::nullopt;
}

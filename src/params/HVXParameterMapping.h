#pragma once

#include "params/HVXTextToValue_Decibel.h"

#include <juce_core/juce_core.h>

#include <array>
#include <functional>

// One way of reading a host parameter: how the host's normalised value 0..1 maps to a plain value
// in a unit, what the plain default is, and how plain values are written as text and read back.
// A parameter carries an ordered list of these and one of them is current.
//
// A mapping is a plain value type: copying it copies the range with its remap functions and gives
// the copy its own copies of the three converter functions.
struct HVXParameterMapping
{
    juce::Identifier conversionType;

    // Start, end, interval and skew as a definition declares them (for a frequency mapping the
    // fourth value is the curve's decade count); kept for reference, the conversions use
    // normalisableRange.
    std::array<float, 4> declaredRange {};

    float defaultValue = 0.0f;

    // Every conversion between normalised and plain values goes through this range.
    juce::NormalisableRange<double> normalisableRange;

    std::function<juce::String (float plainValue, bool withUnit)> valueToText;
    std::function<juce::String (float plainValue)> unitName;
    std::function<float (const juce::String& text)> textToValue;

    // Builds the three text functions from a converter, each holding its own copy of it. A
    // converter without a unit name (the time converter) leaves unitName empty.
    template <typename Converter>
    void setConverter (const Converter& converter)
    {
        valueToText = [converter] (float value, bool withUnit) { return converter.valueToText (value, withUnit); };
        textToValue = [converter] (const juce::String& text) { return converter.textToValue (text); };

        if constexpr (requires { converter.unitName (0.0f); })
            unitName = [converter] (float value) { return converter.unitName (value); };
        else
            unitName = nullptr;
    }

    // The range's conversions, as the parameter uses them.
    float convertFrom0to1 (float normalisedValue) const;
    float convertTo0to1 (float plainValue) const; // always within 0..1
    float snapToLegalValue (float plainValue) const;
};

// A converter of the given class holding a copy of `range`.
template <typename Converter>
Converter createConverterFunctor (const juce::NormalisableRange<double>& range)
{
    return Converter (range);
}

// A decibel converter holding a copy of `range`. Its floor, at and below which a level is shown as
// minus infinity, is -60 dB, or the range start truncated to a whole number of decibels when the
// range reaches down to -24 dB or lower.
HVXTextToValue_Decibel createDecibelConverterFunctor (const juce::NormalisableRange<double>& range);

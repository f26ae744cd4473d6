#pragma once

#include <juce_core/juce_core.h>

// Common ground of the unit converters (percent, hertz, note names, decibels, time). Each converter
// keeps its own copy of the range of the mapping it was built for: the range's start and end bound
// whatever typed text reads as, and nothing about a converter changes after construction, so a
// converter may be called from any thread.
class HVXTextToValueBase
{
public:
    HVXTextToValueBase() = default;
    explicit HVXTextToValueBase (const juce::NormalisableRange<double>& rangeToUse);

    const juce::NormalisableRange<double>& getRange() const noexcept { return range; }

protected:
    // The clamp rule shared by every text-to-value call, in single precision: a value below the
    // start gives the start, any other the smaller of the value and the end. Text such as "nan"
    // reads as a value that no comparison catches, so it is sent to the start: typed text can
    // never produce a value outside the range.
    float clampToRange (float value) const noexcept;

    // The leading number of a text, as JUCE's String::getDoubleValue reads it, in single precision.
    static float readNumber (const juce::String& text);

    // Reads the leading number of a text like readNumber and hands back what follows it.
    static float readNumber (const juce::String& text, juce::String& remainder);

    // `value` in fixed notation with exactly `decimals` digits after the point.
    static juce::String formatFixed (double value, int decimals);

    // `value` rounded half away from zero, written without a decimal point; a result of zero is
    // written "0" whatever the sign of the value it came from.
    static juce::String formatWhole (double value);

    juce::NormalisableRange<double> range;
};

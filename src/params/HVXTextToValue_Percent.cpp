#include "params/HVXTextToValue_Percent.h"

#include <cmath>

juce::String HVXTextToValue_Percent::valueToText (float value, bool withUnit) const
{
    // Rounded in single precision, as the value is held, so that the text and the stored value
    // agree on which way a half goes.
    const auto percent = std::round (value * 100.0f);
    auto text = formatWhole (percent);

    if (withUnit)
        text << "%";

    return text;
}

juce::String HVXTextToValue_Percent::unitName (float) const
{
    return "Percent";
}

float HVXTextToValue_Percent::textToValue (const juce::String& text) const
{
    return clampToRange (readNumber (text) / 100.0f);
}

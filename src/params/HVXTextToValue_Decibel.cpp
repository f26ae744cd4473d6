#include "params/HVXTextToValue_Decibel.h"

#include "foundation/HVXSharedVocabulary.h"

HVXTextToValue_Decibel::HVXTextToValue_Decibel (const juce::NormalisableRange<double>& rangeToUse,
                                                float floorDecibelsToUse)
    : HVXTextToValueBase (rangeToUse), floorDecibels (floorDecibelsToUse)
{
}

juce::String HVXTextToValue_Decibel::valueToText (float value, bool withUnit) const
{
    juce::String text;

    if (value <= floorDecibels)
        text = "-" + HVXSymbols::infinity;
    else
        text = formatFixed (value, 1);

    // Values just below zero round to "-0.0", which reads as a sign error to the user.
    if (text == "-0.0")
        text = "0.0";

    if (withUnit)
        text << " dB";

    return text;
}

juce::String HVXTextToValue_Decibel::unitName (float) const
{
    return "Decibels";
}

float HVXTextToValue_Decibel::textToValue (const juce::String& text) const
{
    // The number reader knows "inf" but not the infinity sign: without this, the shown "-∞ dB"
    // would read back as 0 dB, the loudest jump the control can make.
    return clampToRange (readNumber (text.replace (HVXSymbols::infinity, "inf")));
}

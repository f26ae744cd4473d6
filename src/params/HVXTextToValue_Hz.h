#pragma once

#include "params/HVXTextToValueBase.h"

// Frequency texts in hertz or kilohertz, with the number of decimals chosen by magnitude:
// "9.50 Hz", "95.0 Hz", "950 Hz", "9.50 kHz", "95.0 kHz". Text with a "k" in it is read as
// kilohertz, so "2.5k", "2.5 kHz" and "2500" all read as 2500.
class HVXTextToValue_Hz : public HVXTextToValueBase
{
public:
    using HVXTextToValueBase::HVXTextToValueBase;

    juce::String valueToText (float value, bool withUnit) const;
    juce::String unitName (float value) const;
    float textToValue (const juce::String& text) const;
};

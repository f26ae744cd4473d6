#pragma once

#include "params/HVXTextToValueBase.h"

// Level texts in decibels with one decimal ("-6.0 dB"). Values at or below the floor are shown as
// minus infinity ("-∞ dB"), since the engine treats them as silence.
class HVXTextToValue_Decibel : public HVXTextToValueBase
{
public:
    HVXTextToValue_Decibel() = default;
    HVXTextToValue_Decibel (const juce::NormalisableRange<double>& rangeToUse, float floorDecibels);

    juce::String valueToText (float value, bool withUnit) const;
    juce::String unitName (float value) const;

    // Reads the leading number; the minus-infinity text this converter writes reads back as the
    // range start.
    float textToValue (const juce::String& text) const;

    float getFloorDecibels() const noexcept { return floorDecibels; }

private:
    float floorDecibels = -60.0f;
};

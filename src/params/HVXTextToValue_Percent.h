#pragma once

#include "params/HVXTextToValueBase.h"

// Percent texts: a plain value of 0.25 is shown as "25%"; "50", "50%" and "50 %" all read as 0.5.
class HVXTextToValue_Percent : public HVXTextToValueBase
{
public:
    using HVXTextToValueBase::HVXTextToValueBase;

    juce::String valueToText (float value, bool withUnit) const;
    juce::String unitName (float value) const;
    float textToValue (const juce::String& text) const;
};

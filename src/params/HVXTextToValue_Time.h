#pragma once

#include "params/HVXTextToValueBase.h"

// Times held in seconds, shown in milliseconds below one second ("5.00 ms", "25.0 ms", "250 ms")
// and in seconds from one second ("2.50 sec", "25.0 sec", "250 sec").
class HVXTextToValue_Time : public HVXTextToValueBase
{
public:
    using HVXTextToValueBase::HVXTextToValueBase;

    juce::String valueToText (float value, bool withUnit) const;

    // Typed numbers are milliseconds unless a seconds unit follows them ("s", "sec", "secs",
    // "second", "seconds", in any case), so the shown "2.50 sec" reads back as 2.5 s while "250"
    // and "250 ms" read as 0.25 s.
    float textToValue (const juce::String& text) const;
};

#pragma once

#include "params/HVXTextToValueBase.h"

// MIDI note numbers shown as note names, where note 60 is "C3" (octave = note div 12 - 2) and
// sharps are written with the sharp sign: 0 is "C-2", 61 "C♯3", 127 "G8". Typed names take a
// letter, an optional accidental ("#" or "♯" for sharp, "b" or "♭" for flat) and the octave as
// one digit with an optional sign, in either case: "D#3", "d♯3" and "Eb3" all read as 63.
class HVXTextToValue_NoteNameToMidiNote : public HVXTextToValueBase
{
public:
    using HVXTextToValueBase::HVXTextToValueBase;

    // Notes outside 0..127 have no name and give an empty text; no unit is ever appended.
    juce::String valueToText (float value, bool withUnit) const;
    juce::String unitName (float value) const;

    // Text that is not a note name, or names a note outside the range, gives the range start.
    float textToValue (const juce::String& text) const;
};

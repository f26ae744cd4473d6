#pragma once

#include "gui/controls/HVXRotaryDiscKnobBody.h"

// The body of the dark steel mini knobs (knob types 2 and 5): the light steel mini knob with a dark sheen.
class HVXRotaryDarkSteelMiniKnob : public HVXRotaryDiscKnobBody
{
public:
    explicit HVXRotaryDarkSteelMiniKnob (HVXParameterKnob& knob);

    static Style makeStyle();
};

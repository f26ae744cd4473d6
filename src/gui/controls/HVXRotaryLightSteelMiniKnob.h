#pragma once

#include "gui/controls/HVXRotaryDiscKnobBody.h"

// The body of the light steel mini knob (knob type 4): a 30-pixel steel disc with a bright sheen over its cap and two crescents along the cap's rim.
class HVXRotaryLightSteelMiniKnob : public HVXRotaryDiscKnobBody
{
public:
    explicit HVXRotaryLightSteelMiniKnob (HVXParameterKnob& knob);

    static Style makeStyle();
};

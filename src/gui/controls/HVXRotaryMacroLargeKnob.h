#pragma once

#include "gui/controls/HVXRotaryDiscKnobBody.h"

// The body of the large macro knob (knob type 1): a 92-pixel dark disc whose cap rim carries a purple and a grey crescent, with a dark sheen.
class HVXRotaryMacroLargeKnob : public HVXRotaryDiscKnobBody
{
public:
    explicit HVXRotaryMacroLargeKnob (HVXParameterKnob& knob);

    static Style makeStyle();
};

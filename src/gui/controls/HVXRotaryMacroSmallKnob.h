#pragma once

#include "gui/controls/HVXRotaryDiscKnobBody.h"

// The body of the small macro knob (knob type 0 and any unknown type): a 60-pixel dark disc whose cap shows thin purple and grey edges, with a dark sheen.
class HVXRotaryMacroSmallKnob : public HVXRotaryDiscKnobBody
{
public:
    explicit HVXRotaryMacroSmallKnob (HVXParameterKnob& knob);

    static Style makeStyle();
};

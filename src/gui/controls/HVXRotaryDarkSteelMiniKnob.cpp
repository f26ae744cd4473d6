/*
 * Takes over the light steel mini knob's style and replaces just its two sheen colours, so a
 * change to any other part of that style shows here too.
 */
#include "gui/controls/HVXRotaryDarkSteelMiniKnob.h"

#include "gui/controls/HVXRotaryLightSteelMiniKnob.h"
#include "gui/foundation/HVXPalette.h"

HVXRotaryDarkSteelMiniKnob::HVXRotaryDarkSteelMiniKnob (HVXParameterKnob& knob)
    : HVXRotaryDiscKnobBody (knob, makeStyle())
{
}

HVXRotaryDiscKnobBody::Style HVXRotaryDarkSteelMiniKnob::makeStyle()
{
    auto s = HVXRotaryLightSteelMiniKnob::makeStyle();
    s.sheenA = HVXPalette::grey7;
    s.sheenB = HVXPalette::grey9;
    return s;
}

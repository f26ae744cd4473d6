/*
 * Supplies the figures from which the shared disc body paints the light steel mini knob; it has no
 * painting code of its own.
 */
#include "gui/controls/HVXRotaryLightSteelMiniKnob.h"

#include "gui/foundation/HVXPalette.h"

HVXRotaryLightSteelMiniKnob::HVXRotaryLightSteelMiniKnob (HVXParameterKnob& knob)
    : HVXRotaryDiscKnobBody (knob, makeStyle())
{
}

HVXRotaryDiscKnobBody::Style HVXRotaryLightSteelMiniKnob::makeStyle()
{
    Style s;
    s.centre = { 23.0f, 23.0f };
    s.diameter = 30.0f;
    s.outerTop = juce::Colour (0xff99a7be);
    s.outerBottom = juce::Colour (0xff656f81);
    s.innerDiameter = 28.0f;
    s.innerTop = juce::Colour (0xff4b5461);
    s.innerBottom = juce::Colour (0xff1d2127);
    s.capDiameter = 20.0f;
    s.capFinish = CapFinish::sheenCrescents;
    // Zero because this finish gives the cap no gradient fill.
    s.capGradientHalfWidth = 0.0f;
    // The crescents end at 10, half the cap's diameter, so they lie just inside its rim: purple
    // one pixel wide, grey half a pixel.
    s.crescentInner = 9.0f;
    s.greyCrescentInner = 9.5f;
    s.crescentOuter = 10.0f;
    s.sheenDiameter = 20.0f;
    s.sheenA = juce::Colour (0xff4e5766);
    s.sheenB = juce::Colour (0xffa3aec2);
    s.pointerFrom = 9.0f;
    s.pointerTo = 5.5f;
    s.pointerWidth = 2.0f;
    s.outer1 = { 0x73000000, 3, 5, 5 };
    s.outer2 = { 0x73000000, 4, 6, 9 };
    s.cap = { 0xa6000000, 2, 2, 6 };
    return s;
}

/*
 * Supplies the figures from which the shared disc body paints the small macro knob.
 */
#include "gui/controls/HVXRotaryMacroSmallKnob.h"

#include "gui/foundation/HVXPalette.h"

HVXRotaryMacroSmallKnob::HVXRotaryMacroSmallKnob (HVXParameterKnob& knob)
    : HVXRotaryDiscKnobBody (knob, makeStyle())
{
}

HVXRotaryDiscKnobBody::Style HVXRotaryMacroSmallKnob::makeStyle()
{
    Style s;
    s.centre = { 52.0f, 53.0f };
    s.diameter = 60.0f;
    s.outerTop = juce::Colour (0xff4c5563);
    s.outerBottom = juce::Colour (0xff39404a);
    s.innerDiameter = 54.0f;
    s.innerTop = juce::Colour (0xff2b3038);
    s.innerBottom = juce::Colour (0xff2b2f36);
    s.capDiameter = 44.0f;
    s.capFinish = CapFinish::slivers;
    // A quarter of the cap's diameter: the gradient runs from (41, 53) to (63, 75), level with the
    // cap's lower edge.
    s.capGradientHalfWidth = 11.0f;
    // The slivers finish has no crescents, so their radii are zero.
    s.crescentInner = s.crescentOuter = s.greyCrescentInner = 0.0f;
    // Two pixels less than the cap, which leaves a one-pixel ring of it around the sheen.
    s.sheenDiameter = 42.0f;
    s.sheenA = HVXPalette::grey9;
    s.sheenB = HVXPalette::grey7;
    s.pointerFrom = 17.0f;
    s.pointerTo = 13.5f;
    s.pointerWidth = 3.0f;
    s.outer1 = { 0x73000000, 1, 3, 5 };
    s.outer2 = { 0x73000000, 12, 2, 9 };
    s.cap = { 0xd9000000, 2, 2, 6 };
    return s;
}

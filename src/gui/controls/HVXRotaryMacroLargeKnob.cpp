/*
 * Supplies the figures from which the shared disc body paints the large macro knob.
 */
#include "gui/controls/HVXRotaryMacroLargeKnob.h"

#include "gui/foundation/HVXPalette.h"

HVXRotaryMacroLargeKnob::HVXRotaryMacroLargeKnob (HVXParameterKnob& knob)
    : HVXRotaryDiscKnobBody (knob, makeStyle())
{
}

HVXRotaryDiscKnobBody::Style HVXRotaryMacroLargeKnob::makeStyle()
{
    Style s;
    s.centre = { 79.0f, 78.0f };
    s.diameter = 92.0f;
    s.outerTop = juce::Colour (0xff4e5766);
    s.outerBottom = juce::Colour (0xff39404a);
    s.innerDiameter = 83.0f;
    s.innerTop = juce::Colour (0xff2b3038);
    s.innerBottom = juce::Colour (0xff2b2f36);
    s.capDiameter = 67.0f;
    s.capFinish = CapFinish::rimCrescents;
    // A quarter of the cap's diameter, so the gradient runs from (62.25, 78) to (95.75, 111.5),
    // level with the cap's lower edge.
    s.capGradientHalfWidth = 16.75f;
    // Both crescents are one pixel wide and end at the cap's radius, 67 / 2 = 33.5.
    s.crescentInner = 32.5f;
    s.greyCrescentInner = 32.5f;
    s.crescentOuter = 33.5f;
    s.sheenDiameter = 62.0f;
    s.sheenA = HVXPalette::grey9;
    s.sheenB = HVXPalette::grey7;
    s.pointerFrom = 27.0f;
    s.pointerTo = 21.5f;
    s.pointerWidth = 4.0f;
    s.outer1 = { 0x73000000, 1, 3, 5 };
    s.outer2 = { 0x73000000, 12, 4, 12 };
    s.cap = { 0xd9000000, 2, 2, 6 };
    return s;
}

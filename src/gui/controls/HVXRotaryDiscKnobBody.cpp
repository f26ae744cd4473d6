/*
 * Draws a round knob body from back to front: outer shadows, two stacked discs, the cap with its
 * shadow, a turning sheen and the pointer. Sizes and colours come from the style given at
 * construction, and capFinish chooses how the cap's edge is made. paint first stores the knob's
 * proportion and angle, which paintSheen and paintPointer then read, so those helpers depend on
 * being called from it.
 */
#include "gui/controls/HVXRotaryDiscKnobBody.h"

#include "gui/controls/HVXParameterKnob.h"
#include "gui/controls/HVXRotaryKnobGeometry.h"
#include "gui/foundation/HVXDrawingHelpers.h"
#include "gui/foundation/HVXPalette.h"

namespace geometry = HVXRotaryKnobGeometry;

namespace
{
const juce::Colour purpleEdge { 0xb29280fe };
const juce::Colour greyEdge { 0xffa3aec2 };
const juce::Colour capTop { 0xff424750 };
const juce::Colour capBottom { 0xff17191b };
constexpr float sliverOffset = 0.5f;
// Extra area filled around the sheen, so that the clip circle and not the rectangle forms its
// edge.
constexpr float sheenMargin = 2.0f;

void setUp (HVXShadowRenderer& renderer, const HVXRotaryDiscKnobBody::ShadowLayer& layer)
{
    renderer.addLayer ({ juce::Colour (layer.argb), layer.x, layer.y, layer.radius, false });
}

juce::ColourGradient verticalGradient (juce::Point<float> centre, float diameter, juce::Colour top, juce::Colour bottom)
{
    // The colours run exactly from the circle's top edge to its bottom edge.
    return { top, centre.x, centre.y - diameter / 2.0f, bottom, centre.x, centre.y + diameter / 2.0f, false };
}
} // namespace

HVXRotaryDiscKnobBody::HVXRotaryDiscKnobBody (HVXParameterKnob& owner, const Style& bodyStyle)
    : HVXKnobLayerBase (owner),
      style (bodyStyle),
      diameter (bodyStyle.diameter)
{
    // The shadow layers are added once here, as adding them while painting would stack up more
    // with each repaint.
    setUp (outerShadow1, style.outer1);
    setUp (outerShadow2, style.outer2);
    setUp (capShadow, style.cap);
}

HVXRotaryDiscKnobBody::~HVXRotaryDiscKnobBody() = default;

juce::Rectangle<int> HVXRotaryDiscKnobBody::knobArea() const
{
    return { 0, 0, knob.getWidth(), knob.getHeight() };
}

void HVXRotaryDiscKnobBody::paint (juce::Graphics& g)
{
    proportion = geometry::proportionOf (knob);
    angle = geometry::angleOf (knob, proportion);

    paintDiscs (g);
    // Drawn between the discs and the cap, so the shadow falls on the discs and the cap covers its
    // middle.
    capShadow.render (g, knobArea(), geometry::circle (style.centre, style.capDiameter));
    paintCap (g);
    paintSheen (g);

    // With this finish paintCap draws nothing, and the crescents go over the sheen instead of
    // under it.
    if (style.capFinish == CapFinish::sheenCrescents)
        paintCrescents (g, style.crescentInner, style.greyCrescentInner, style.crescentOuter);

    paintPointer (g);
}

void HVXRotaryDiscKnobBody::paintDiscs (juce::Graphics& g)
{
    // The shadow shape shrinks with the knob's width, by less than a pixel for every knob of the kit.
    const auto inset = shadowInsetPerWidth * (float) knob.getWidth();
    // The inset comes off both sides, and the floor of 0 keeps a very wide knob from giving a
    // negative diameter.
    const auto shadowShape = geometry::circle (style.centre, juce::jmax (diameter - 2.0f * inset, 0.0f));
    outerShadow1.render (g, knobArea(), shadowShape);
    outerShadow2.render (g, knobArea(), shadowShape);

    g.setGradientFill (verticalGradient (style.centre, diameter, style.outerTop, style.outerBottom));
    g.fillPath (geometry::circle (style.centre, diameter));
    // The smaller disc covers the middle of the larger one, which leaves a ring of the outer
    // gradient.
    g.setGradientFill (verticalGradient (style.centre, style.innerDiameter, style.innerTop, style.innerBottom));
    g.fillPath (geometry::circle (style.centre, style.innerDiameter));
}

void HVXRotaryDiscKnobBody::paintCap (juce::Graphics& g)
{
    if (style.capFinish == CapFinish::sheenCrescents)
        return;

    const auto cap = geometry::circle (style.centre, style.capDiameter);
    const auto half = style.capGradientHalfWidth;
    // The gradient falls at 45 degrees to the lower right: with the centre at (20, 20) and a half
    // width of 5 it runs from (15, 20) to (25, 30).
    const juce::ColourGradient capGradient (capTop, style.centre.x - half, style.centre.y,
                                            capBottom, style.centre.x + half, style.centre.y + 2.0f * half, false);
    g.setGradientFill (capGradient);
    g.fillPath (cap);

    if (style.capFinish == CapFinish::rimCrescents)
    {
        paintCrescents (g, style.crescentInner, style.crescentInner, style.crescentOuter);
        return;
    }

    // Half-pixel shifted copies under the cap leave thin light edges at its lower right and upper left.
    g.setColour (purpleEdge);
    g.fillPath (cap, juce::AffineTransform::translation (sliverOffset, sliverOffset));
    g.setColour (greyEdge);
    g.fillPath (cap, juce::AffineTransform::translation (-sliverOffset, -sliverOffset));
    // The last fill hides the shifted copies except for their half-pixel edges, so it has to
    // follow both.
    g.setGradientFill (capGradient);
    g.fillPath (cap);
}

void HVXRotaryDiscKnobBody::paintSheen (juce::Graphics& g)
{
    const auto s = style.sheenDiameter;
    // The ramp begins and ends in sheenA so that no seam shows where it closes round the circle,
    // with sheenB at one and three quarters of the turn.
    juce::ColourGradient sheen (style.sheenA, style.centre.x - s / 2.0f, style.centre.y,
                                style.sheenA, style.centre.x + s / 2.0f, style.centre.y, false);
    sheen.addColour (0.25, style.sheenB);
    sheen.addColour (0.5, style.sheenA);
    sheen.addColour (0.75, style.sheenB);

    // The margin is added on both sides: a diameter of 20 around x = 16 gives an area from 4 to
    // 28, while the circle spans 6 to 26.
    const juce::Rectangle<int> area (juce::roundToInt (style.centre.x - s / 2.0f - sheenMargin),
                                     juce::roundToInt (style.centre.y - s / 2.0f - sheenMargin),
                                     juce::roundToInt (s + 2.0f * sheenMargin),
                                     juce::roundToInt (s + 2.0f * sheenMargin));

    // The clip must end with this method, or the crescents and the pointer drawn later would be
    // cut to the sheen's circle.
    juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (geometry::circle (style.centre, s));
    // The sheen turns with the value: at proportion 0 it is offset by the whole sheenTurnPerRange,
    // at 0.25 by three quarters of it, and at 1 not at all.
    hvx::fillConicGradient (g, sheen, area, (1.0f - proportion) * sheenTurnPerRange);
}

void HVXRotaryDiscKnobBody::paintCrescents (juce::Graphics& g, float purpleInner, float greyInner, float outer)
{
    // The two half rings are rotated half a turn apart, so they take opposite sides of the rim.
    // Separate inner radii let the grey one differ in thickness from the purple one.
    g.setColour (purpleEdge);
    g.fillPath (hvx::createHalfRingPath (style.centre.x, style.centre.y, purpleInner, outer,
                                         juce::MathConstants<float>::pi / 4.0f));
    g.setColour (greyEdge);
    g.fillPath (hvx::createHalfRingPath (style.centre.x, style.centre.y, greyInner, outer,
                                         5.0f * juce::MathConstants<float>::pi / 4.0f));
}

void HVXRotaryDiscKnobBody::paintPointer (juce::Graphics& g)
{
    g.setColour (HVXPalette::grey3);
    // The rounded caps reach half the pointer's width past both ends of the line.
    geometry::strokeRadialLine (g, style.centre, angle, style.pointerFrom, style.pointerTo, style.pointerWidth,
                                juce::PathStrokeType::rounded);
}

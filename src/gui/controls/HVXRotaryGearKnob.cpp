/*
 * Paints the gear knob's body from back to front: disc shadow, disc, outer sheen, gear, inner
 * sheen, pointer. Each paint first reads the slider's position into proportion and turns that into
 * an angle; the sheens turn with the proportion, the gear and pointer with the angle. The gear's
 * shape is parsed once, at construction, and each paint turns a fresh copy of it.
 */
#include "gui/controls/HVXRotaryGearKnob.h"

#include "gui/controls/HVXParameterKnob.h"
#include "gui/controls/HVXRotaryKnobGeometry.h"
#include "gui/foundation/HVXDrawingHelpers.h"
#include "gui/foundation/HVXPalette.h"

#include <HVXAssets.h>

#include <utility>

namespace geometry = HVXRotaryKnobGeometry;

namespace
{
constexpr float outerSheenDiameter = 40.0f;
constexpr float innerSheenDiameter = 26.0f;
// Half a pixel each way is what remains visible of the coloured copies under the gear's face.
constexpr float edgeOffset = 0.5f;
constexpr juce::uint8 greyEdgeAlpha = 0xbf;
constexpr float pointerFrom = 10.0f;
constexpr float pointerTo = 6.0f;
constexpr float pointerWidth = 2.5f;
} // namespace

// The outline can be built from centre here because centre is declared before it and so is
// initialised first.
HVXRotaryGearKnob::HVXRotaryGearKnob (HVXParameterKnob& owner)
    : HVXKnobLayerBase (owner),
      outline (makeOutline (centre))
{
    discShadow.addLayer ({ juce::Colour (0x73000000), 1, 4, 8, false });
    outlineShadow.addLayer ({ juce::Colour (0xd9000000), 2, 2, 6, false });
}

HVXRotaryGearKnob::~HVXRotaryGearKnob() = default;

juce::Path HVXRotaryGearKnob::makeOutline (juce::Point<float> gearCentre)
{
    // Only the icon's outline counts; its own gradient fill is not used.
    const auto svg = juce::parseXML (juce::String::fromUTF8 (HVXAssets::gearKnobFace_svg, HVXAssets::gearKnobFace_svgSize));
    const auto drawable = svg != nullptr ? juce::Drawable::createFromSVG (*svg) : nullptr;

    // If the icon can't be parsed the outline stays empty, and the rest of the knob still paints.
    if (drawable == nullptr)
        return {};

    auto path = drawable->getOutlineAsPath();
    const juce::Rectangle<float> target (gearCentre.x - outlineSize / 2.0f, gearCentre.y - outlineSize / 2.0f,
                                         outlineSize, outlineSize);
    // The false lets width and height scale separately, so the outline fills the square exactly.
    // For the centre (55, 42) that square is (39, 26, 32, 32).
    path.applyTransform (path.getTransformToScaleToFit (target, false));
    return path;
}

void HVXRotaryGearKnob::paint (juce::Graphics& g)
{
    // These come first because the sheens and the gear read the members, not the slider.
    proportion = geometry::proportionOf (knob);
    angle = geometry::angleOf (knob, proportion);
    diameter = discDiameter;

    const juce::Rectangle<int> knobArea (0, 0, knob.getWidth(), knob.getHeight());
    const auto disc = geometry::circle (centre, diameter);
    discShadow.render (g, knobArea, disc);
    g.setGradientFill ({ juce::Colour (0xff5a6475), centre.x, centre.y - diameter / 2.0f,
                         juce::Colour (0xff444d59), centre.x, centre.y + diameter / 2.0f, false });
    g.fillPath (disc);

    // At 40 pixels the sheen leaves a one-pixel rim of the 42-pixel disc showing.
    paintSheen (g, outerSheenDiameter, HVXPalette::grey8);
    paintGear (g);
    paintSheen (g, innerSheenDiameter, HVXPalette::grey7);

    g.setColour (HVXPalette::grey3);
    geometry::strokeRadialLine (g, centre, angle, pointerFrom, pointerTo, pointerWidth, juce::PathStrokeType::rounded);
}

void HVXRotaryGearKnob::paintSheen (juce::Graphics& g, float sheenDiameter, juce::Colour even)
{
    const auto half = sheenDiameter / 2.0f;
    // Both ends of the gradient have the same colour, so no seam shows where the turn closes.
    juce::ColourGradient sheen (even, centre.x - half, centre.y, even, centre.x + half, centre.y, false);
    const auto odd = HVXPalette::grey9;

    const std::initializer_list<std::pair<double, juce::Colour>> stops {
        { 0.2, odd }, { 0.4, even }, { 0.6, odd }, { 0.8, even }, { 0.9, odd }
    };

    for (const auto& [position, colour] : stops)
        sheen.addColour (position, colour);

    const juce::Rectangle<int> area (juce::roundToInt (centre.x - half), juce::roundToInt (centre.y - half),
                                     juce::roundToInt (sheenDiameter), juce::roundToInt (sheenDiameter));

    // The filled area is a square, so the clip cuts it to a circle. The saved state lifts the clip
    // again before the next layer is drawn.
    juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (geometry::circle (centre, sheenDiameter));
    hvx::fillConicGradient (g, sheen, area, 1.0f - proportion);
}

void HVXRotaryGearKnob::paintGear (juce::Graphics& g)
{
    const juce::Rectangle<int> knobArea (0, 0, knob.getWidth(), knob.getHeight());
    // Turning a copy of the unturned outline keeps rotations from adding up over successive
    // paints.
    auto gear = outline;
    gear.applyTransform (juce::AffineTransform::rotation (angle, centre.x, centre.y));
    outlineShadow.render (g, knobArea, gear);

    // Purple goes down and right, grey up and left. The face must be filled last, as it covers all
    // but their edges.
    g.setColour (HVXPalette::purple2);
    g.fillPath (gear, juce::AffineTransform::translation (edgeOffset, edgeOffset));
    g.setColour (HVXPalette::grey2.withAlpha (greyEdgeAlpha));
    g.fillPath (gear, juce::AffineTransform::translation (-edgeOffset, -edgeOffset));

    // The face's gradient stays put on screen while the gear turns beneath it.
    const auto half = outlineSize / 2.0f;
    g.setGradientFill ({ juce::Colour (0xff6c788c), centre.x - half, centre.y - half,
                         juce::Colour (0xff0b0c0e), centre.x + half, centre.y + half, false });
    g.fillPath (gear);
}

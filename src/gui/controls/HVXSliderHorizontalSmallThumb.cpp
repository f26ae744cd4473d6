/*
 * Draws the grip from the layer's top, centred on the value's x: shadow first, then body, core and
 * dots, each over the one before. The corner radius is half the body's width, which makes both
 * ends round.
 */
#include "gui/controls/HVXSliderHorizontalSmallThumb.h"

#include "gui/foundation/HVXPalette.h"

namespace
{
constexpr float bodyWidth = 8.0f;
constexpr float bodyHeight = 16.0f;
constexpr float cornerSize = 4.0f;
constexpr float coreWidth = 4.0f;
constexpr float dotSize = 1.5f;
// Reaches from the value's x to a dot's left edge, so at x 50 the dots cover 49.15 to 50.65.
constexpr float dotOffset = 0.85f;
constexpr float dotRows[] = { 3.0f, 6.0f, 9.0f, 12.0f };
} // namespace

void HVXSliderHorizontalSmallThumb::paint (juce::Graphics& g)
{
    const auto v = horizontalValuePosition();
    const auto body = roundedRectangle ({ v - bodyWidth / 2.0f, 0.0f, bodyWidth, bodyHeight }, cornerSize);

    // The shadow's cache holds while the thumb stands still.
    if (body != shadowRenderer.getLastPath())
        shadowRenderer.cacheValid = false;

    shadowRenderer.setStyle (shadowStyle);
    shadowRenderer.render (g, getLocalBounds(), body);

    g.setColour (HVXPalette::grey5);
    fillIfVisible (g, body);
    g.setColour (HVXPalette::grey8);
    g.fillRect (juce::Rectangle<float> (v - coreWidth / 2.0f, 0.0f, coreWidth, bodyHeight));

    g.setColour (HVXPalette::grey5);

    for (auto y : dotRows)
        g.fillEllipse (v - dotOffset, y, dotSize, dotSize);
}

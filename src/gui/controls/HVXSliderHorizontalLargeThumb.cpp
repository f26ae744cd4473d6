/*
 * Draws the grip centred on the value's x and starting at the layer's top: shadow, body, a
 * square-cornered core, then the dots in the body's colour so that they stand out on the core.
 */
#include "gui/controls/HVXSliderHorizontalLargeThumb.h"

#include "gui/foundation/HVXPalette.h"

namespace
{
constexpr float bodyWidth = 12.0f;
constexpr float bodyHeight = 24.0f;
constexpr float cornerSize = 4.0f;
constexpr float coreWidth = 8.0f;
constexpr float dotSize = 2.0f;
constexpr float dotOffset = 1.3f;
constexpr float dotRows[] = { 5.0f, 9.0f, 13.0f, 17.0f };
} // namespace

void HVXSliderHorizontalLargeThumb::paint (juce::Graphics& g)
{
    const auto c = horizontalValuePosition();
    const auto body = HVXSliderLayerBase::roundedRectangle ({ c - bodyWidth / 2.0f, 0.0f, bodyWidth, bodyHeight }, cornerSize);

    // The body's path holds its position, so a move makes it differ from the last one rendered and
    // drops the cached shadow.
    if (body != shadowRenderer.getLastPath())
        shadowRenderer.cacheValid = false;

    shadowRenderer.setStyle (shadowStyle);
    shadowRenderer.render (g, getLocalBounds(), body);

    g.setColour (HVXPalette::grey5);
    fillIfVisible (g, body);
    g.setColour (HVXPalette::grey8);
    g.fillRect (juce::Rectangle<float> (c - coreWidth / 2.0f, 0.0f, coreWidth, bodyHeight));

    g.setColour (HVXPalette::grey5);

    for (auto y : dotRows)
        g.fillEllipse (c - dotOffset, y, dotSize, dotSize);
}

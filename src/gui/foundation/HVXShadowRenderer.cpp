/*
 * Looks up the one or two layers of a numbered style and paints them, blurred, into a cached image
 * that later draws reuse. Choosing a style only replaces the layer list and marks the cache stale;
 * the next render with a non-empty area does the painting. Each layer gets its own temporary mask,
 * which is blurred and then used as a stencil for the layer's colour. The margins must be set
 * before that render, since they are applied only while the cache is rebuilt.
 */
#include "gui/foundation/HVXShadowRenderer.h"

#include "gui/foundation/HVXStackBlur.h"

#include <array>

namespace
{
constexpr int smallestLayerArea = 3;

// The second layer counts only when hasSecond is set; one-layer rows fill it with defaults.
struct StyleRow
{
    HVXShadowLayer first;
    bool hasSecond;
    HVXShadowLayer second;
};

constexpr bool outer = false;
constexpr bool inner = true;

// The top byte of argb is the alpha and so the layer's strength: 0x40 is 64 of 255, about a
// quarter.
HVXShadowLayer layer (juce::uint32 argb, int x, int y, int radius, bool isInner)
{
    return { juce::Colour (argb), x, y, radius, isInner };
}

StyleRow row (HVXShadowLayer first) { return { first, false, {} }; }
StyleRow row (HVXShadowLayer first, HVXShadowLayer second) { return { first, true, second }; }

// A row's position is its style number, so inserting or reordering rows changes what existing
// numbers draw. Too many rows fail to compile, but a missing one would only leave a default row at
// the end.
const std::array<StyleRow, HVXShadowRenderer::numStyles>& styleTable()
{
    static const std::array<StyleRow, HVXShadowRenderer::numStyles> rows {
        row (layer (0x40606170, 3, 3, 6, outer), layer (0xffffffff, -3, -3, 4, outer)),   // 0
        row (layer (0x40606170, 2, 2, 4, outer), layer (0xffffffff, -2, -2, 4, outer)),   // 1
        row (layer (0x52606170, 0, 1, 4, inner)),                                         // 2
        row (layer (0x29606170, 0, 1, 2, outer), layer (0x1428293d, 0, 0, 1, outer)),     // 3
        row (layer (0x29606170, 0, 2, 4, outer), layer (0x0a28293d, 0, 0, 1, outer)),     // 4
        row (layer (0x29606170, 0, 4, 8, outer), layer (0x0a28293d, 0, 0, 2, outer)),     // 5
        row (layer (0x29606170, 0, 8, 16, outer), layer (0x0a28293d, 0, 2, 4, outer)),    // 6
        row (layer (0x29606170, 0, 16, 24, outer), layer (0x0a28293d, 0, 2, 8, outer)),   // 7
        row (layer (0x29606170, 0, 20, 32, outer), layer (0x0a28293d, 0, 2, 8, outer)),   // 8
        row (layer (0xbf434b55, -2, -2, 10, outer), layer (0x45060809, 3, 3, 10, outer)), // 9
        row (layer (0xcc434b55, -4, -4, 11, outer), layer (0x40060809, 4, 5, 11, outer)), // 10
        row (layer (0x75060809, 5, 8, 20, outer), layer (0x0affffff, -8, -6, 24, outer)), // 11
        row (layer (0xff535b69, -2, -2, 10, outer), layer (0x4c060809, 3, 3, 10, outer)), // 12
        row (layer (0xcc535b69, -5, -5, 11, outer), layer (0x42060809, 5, 6, 11, outer)), // 13
        row (layer (0xff535b69, -8, -6, 24, outer), layer (0x7a060809, 5, 8, 20, outer)), // 14
        row (layer (0x876c788c, -2, -2, 4, outer), layer (0x59272c33, 2, 2, 4, outer)),   // 15
        row (layer (0x52000000, 0, 1, 4, inner)),                                         // 16
        row (layer (0x52000000, 0, 1, 1, inner)),                                         // 17
        row (layer (0x52000000, 0, 1, 2, outer), layer (0x1428293d, 0, 0, 1, outer)),     // 18
        row (layer (0x52000000, 0, 2, 4, outer), layer (0x0a000000, 0, 0, 1, outer)),     // 19
        row (layer (0x52000000, 0, 4, 8, outer), layer (0x0a000000, 0, 0, 2, outer)),     // 20
        row (layer (0x52000000, 0, 8, 16, outer), layer (0x0a000000, 0, 2, 4, outer)),    // 21
        row (layer (0x52000000, 0, 16, 24, outer), layer (0x0a000000, 0, 2, 8, outer)),   // 22
        row (layer (0x52000000, 0, 20, 32, outer), layer (0x0a000000, 0, 2, 8, outer)),   // 23
        row (layer (0x29000000, 0, 2, 4, outer), layer (0x29000000, 0, -2, 4, outer)),    // 24
        row (layer (0x33000000, 1, 0, 4, outer)),                                         // 25
        row (layer (0x52000000, 0, -2, 2, inner), layer (0x52000000, 0, 2, 2, inner)),    // 26
        row (layer (0xbf535b69, -1, -1, 4, outer), layer (0x540a0b0d, 2, 2, 4, outer)),   // 27
        row (layer (0xbf535b69, -1, -1, 4, outer), layer (0x540a0b0d, 1, 1, 5, outer)),   // 28
        row (layer (0x66535b69, -2, -2, 3, outer), layer (0x5c090a0c, 3, 3, 4, outer)),   // 29
        row (layer (0x66535b69, -1, -1, 4, outer), layer (0x5c090a0c, 2, 2, 5, outer)),   // 30
        row (layer (0xa1000000, 0, 1, 2, outer)),                                         // 31
    };
    return rows;
}
} // namespace

juce::Array<HVXShadowLayer> HVXShadowRenderer::layersOfStyle (int styleNumber)
{
    juce::Array<HVXShadowLayer> result;

    // noStyle is 32, one past the last row, so it ends here with no layers.
    if (styleNumber < 0 || styleNumber >= numStyles)
        return result;

    const auto& entry = styleTable()[(size_t) styleNumber];
    result.add (entry.first);

    if (entry.hasSecond)
        result.add (entry.second);

    return result;
}

void HVXShadowRenderer::setStyle (int newStyle)
{
    // Leaving here also keeps layers that were added by hand since the style was chosen.
    if (newStyle == style)
        return;

    layers.clearQuick();
    layers.minimiseStorageOverheads();

    for (const auto& l : layersOfStyle (newStyle))
        addLayer (l);

    style = newStyle;
    cacheValid = false;
}

// Adding a layer does not mark the cache stale. On a valid cache, the caller has to clear
// cacheValid before the layer shows, and the next change of style removes it.
void HVXShadowRenderer::addLayer (const HVXShadowLayer& newLayer)
{
    layers.add (newLayer);
}

// The shape is taken by value because a rebuild moves it by the margins; the caller's path stays
// where it was.
void HVXShadowRenderer::render (juce::Graphics& g, juce::Rectangle<int> area, juce::Path shape)
{
    // JUCE makes no image without pixels: an empty area draws nothing and leaves the cache as it is.
    if (! cacheValid && ! area.isEmpty())
        rebuildCache (area, shape);

    if (cachedImage.isValid() && ! area.isEmpty() && g.clipRegionIntersects (area))
        g.drawImage (cachedImage, area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                     0, 0, cachedImage.getWidth(), cachedImage.getHeight());

    lastPath = std::move (shape);
}

void HVXShadowRenderer::rebuildCache (juce::Rectangle<int> area, juce::Path& shape)
{
    // An image of the right size is reused, but must be wiped first, because the layers blend over
    // whatever it holds.
    if (cachedImage.isValid() && cachedImage.getBounds().getWidth() == area.getWidth()
        && cachedImage.getBounds().getHeight() == area.getHeight())
        cachedImage.clear (cachedImage.getBounds());
    else
        cachedImage = juce::Image (juce::Image::ARGB, area.getWidth(), area.getHeight(), true, juce::SoftwareImageType());

    juce::Graphics target (cachedImage);
    // This moves render's own copy, which render then keeps as the last path.
    shape.applyTransform (juce::AffineTransform::translation ((float) marginX, (float) marginY));

    // Later layers are painted over earlier ones, so the order in a style matters.
    for (const auto& l : layers)
        drawLayer (target, l, shape);

    cacheValid = true;
}

void HVXShadowRenderer::drawLayer (juce::Graphics& target, const HVXShadowLayer& l, const juce::Path& shape)
{
    // The blur spreads a shape by its radius, and by at least 2 pixels even for radius 1, which
    // radius + 1 still covers. A 20 x 10 shape at (10, 10) with offset (3, 3) and radius 6 grows
    // by 7 to a 34 x 24 area at (6, 6). The clip is grown as well, so that parts just outside the
    // picture still blur into it.
    const auto grow = l.radius + 1;
    // clang-format off
    const auto area = shape.getBounds().getSmallestIntegerContainer().translated (l.offsetX, l.offsetY).expanded (grow)
                          .getIntersection (target.getClipBounds().expanded (grow));
    // clang-format on

    if (area.getWidth() < smallestLayerArea || area.getHeight() < smallestLayerArea)
        return;

    // A mask just large enough for the blurred layer, in software so that the blur can reach it.
    juce::Image mask (juce::Image::SingleChannel, area.getWidth(), area.getHeight(), true, juce::SoftwareImageType());

    if (! shape.isEmpty())
    {
        juce::Graphics maskGraphics (mask);
        maskGraphics.setColour (juce::Colours::white);
        // Puts the area's corner at the mask's origin: with offset 3 and area x 6, a shape
        // starting at x 10 lands at 7, leaving the 7 pixels of room for the blur.
        const auto placement = juce::AffineTransform::translation ((float) (l.offsetX - area.getX()),
                                                                   (float) (l.offsetY - area.getY()));

        // An inner layer blurs only a one-pixel outline, so the colour is strongest near the edge
        // and fades towards the middle.
        if (l.inner)
            maskGraphics.strokePath (shape, juce::PathStrokeType (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt),
                                     placement);
        else
            maskGraphics.fillPath (shape, placement);
    }

    // The blur works in place on the mask, so it has to come after the shape is drawn and before
    // the mask is used.
    hvx::applyStackBlur (mask, l.radius);
    target.setColour (l.colour);

    if (l.inner)
    {
        // The saved state undoes the clip at the end of this block; otherwise the next layer would
        // be confined to the shape too.
        juce::Graphics::ScopedSaveState state (target);
        // The clip is the shape without the layer's offset, so an outline moved down by one pixel
        // shows more at the top edge than at the bottom.
        target.reduceClipRegion (shape);
        target.drawImageAt (mask, area.getX(), area.getY(), true);
    }
    else
    {
        // The final true makes JUCE use the mask's alpha as a stencil for the current colour.
        // Without the clip, an outer layer also paints beneath the shape itself, not just around
        // it.
        target.drawImageAt (mask, area.getX(), area.getY(), true);
    }
}

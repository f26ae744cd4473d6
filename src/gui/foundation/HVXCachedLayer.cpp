/*
 * Renders a painter's output into an image on device pixels and copies it back for as long as its
 * placement holds. Each draw works out where the owner lies on the device; if that differs from
 * the last painting, or the layer was marked out of date, the layer is rendered first: storage is
 * taken or grown, cleared unless opaque, painted and split into runs. The runs share the image's
 * pixels, so they are rebuilt after every painting.
 */
#include "gui/foundation/HVXCachedLayer.h"

#include <cmath>
#include <cstring>

void HVXCachedLayer::setCoverage (Coverage newCoverage) noexcept
{
    if (newCoverage == coverage)
        return;

    coverage = newCoverage;
    // Pixel format and runs both depend on the coverage, so the old image can't be kept.
    valid = false;
}

juce::Point<float> HVXCachedLayer::deviceOrigin (const juce::Component& component, float pixelScale)
{
    const auto* top = component.getTopLevelComponent();
    const auto origin = top->getLocalPoint (&component, juce::Point<float>());
    const auto unit = top->getLocalPoint (&component, juce::Point<float> (1.0f, 0.0f));

    // The transforms between the component and the top (an editor's scale) are part of the
    // context's pixel scale already; what remains is the scale the top is painted at.
    const float componentToTop = origin.getDistanceFrom (unit);
    // With an editor scale of 1.5 and a context scale of 3, the top is painted at 2; a component
    // that lies at (15, 30) in the top then has its device origin at (30, 60). A transform that
    // collapses the unit to nothing would divide by zero, hence the fallback.
    const float topScale = componentToTop > 0.0f ? pixelScale / componentToTop : pixelScale;
    return origin * topScale;
}

juce::Rectangle<int> HVXCachedLayer::deviceArea (const Placement& placement) const
{
    const auto area = placement.area.toFloat();
    const auto left = placement.origin.x + placement.scale * area.getX();
    const auto top = placement.origin.y + placement.scale * area.getY();
    const auto right = placement.origin.x + placement.scale * area.getRight();
    const auto bottom = placement.origin.y + placement.scale * area.getBottom();

    // Rounded outwards so that partly covered edge pixels belong to the image: with an origin of
    // 10.5 and a scale of 1.5, an area from 0 to 5 spans 10.5 to 18 and takes pixels 10 to 18.
    return juce::Rectangle<int>::leftTopRightBottom ((int) std::floor (left), (int) std::floor (top),
                                                     (int) std::ceil (right), (int) std::ceil (bottom));
}

void HVXCachedLayer::render (const Placement& placement, const std::function<void (juce::Graphics&)>& painter)
{
    devicePixels = deviceArea (placement);

    if (devicePixels.isEmpty())
    {
        // With no runs left, the draw that called this stops before it copies anything.
        image = {};
        storage = {};
        runs.clear();
        return;
    }

    // An opaque layer's painter covers every pixel: only the others start from clear.
    const bool opaque = coverage == Coverage::opaque;
    const auto format = opaque ? juce::Image::RGB : juce::Image::ARGB;

    takeImage (devicePixels.withZeroOrigin(), format);

    // Reused storage still holds the previous painting, and new storage is created uncleared.
    if (! opaque)
        clearImage();

    {
        // The owner's coordinates on the image's pixels: the device's, moved to the image's corner.
        juce::Graphics layer (image);
        // Scales first, then moves by whatever the rounding cut off: an origin of 10.5 in an image
        // starting at 10 leaves an offset of 0.5.
        layer.addTransform (juce::AffineTransform::scale (placement.scale)
                                .translated (placement.origin.x - (float) devicePixels.getX(),
                                             placement.origin.y - (float) devicePixels.getY()));
        painter (layer);
    }

    findRuns();
}

void HVXCachedLayer::takeImage (juce::Rectangle<int> size, juce::Image::PixelFormat format)
{
    if (storage.isNull() || storage.getFormat() != format || ! storage.getBounds().contains (size))
    {
        // Growth keeps the larger of each side: storage of 100 by 20 asked for 60 by 50 becomes
        // 100 by 50. After a change of format it starts from the requested size alone.
        const auto grown = storage.isValid() && storage.getFormat() == format ? size.getUnion (storage.getBounds()) : size;
        storage = juce::Image (format, grown.getWidth(), grown.getHeight(), false, juce::SoftwareImageType());
    }

    image = size == storage.getBounds() ? storage : storage.getClippedImage (size);
}

void HVXCachedLayer::clearImage()
{
    // Row by row as bytes: much quicker than filling a rectangle with a transparent colour.
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::writeOnly);

    for (int y = 0; y < data.height; ++y)
        std::memset (data.getLinePointer (y), 0, (size_t) data.width * (size_t) data.pixelStride);
}

void HVXCachedLayer::findRuns()
{
    runs.clear();

    if (coverage != Coverage::sparse)
    {
        runs.push_back ({ image.getBounds(), image });
        return;
    }

    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    const auto addRun = [this] (juce::Rectangle<int> bounds) { runs.push_back ({ bounds, image.getClippedImage (bounds) }); };

    for (int y = 0; y < image.getHeight(); y += tileSize)
    {
        juce::Rectangle<int> run;

        for (int x = 0; x < image.getWidth(); x += tileSize)
        {
            // Tiles at the right and bottom edges are cut to the image: a width of 70 gives tiles
            // 32, 32 and 6 wide.
            const auto tile = juce::Rectangle<int> (x, y, tileSize, tileSize).getIntersection (image.getBounds());

            if (tileHoldsSomething (data, tile))
            {
                // Neighbouring filled tiles merge until an empty one closes the run. In a row 160
                // wide with tiles filled at 32, 64 and 128, the runs span 32 to 96 and 128 to 160.
                run = run.isEmpty() ? tile : run.getUnion (tile);
            }
            else if (! run.isEmpty())
            {
                addRun (run);
                run = {};
            }
        }

        // A run that reaches the right edge has no empty tile after it to close it.
        if (! run.isEmpty())
            addRun (run);
    }
}

bool HVXCachedLayer::tileHoldsSomething (const juce::Image::BitmapData& data, juce::Rectangle<int> tile) noexcept
{
    // Premultiplied: a pixel that shows nothing is zero in all four bytes.
    for (int y = tile.getY(); y < tile.getBottom(); ++y)
    {
        // Reading four bytes per pixel relies on the ARGB format, which holds here because only
        // sparse layers are searched and only opaque ones are RGB.
        const auto* row = reinterpret_cast<const juce::uint32*> (data.getPixelPointer (tile.getX(), y));
        juce::uint32 any = 0;

        for (int x = 0; x < tile.getWidth(); ++x)
            any |= row[x];

        if (any != 0)
            return true;
    }

    return false;
}

void HVXCachedLayer::drawPainted (juce::Graphics& g, const juce::Component& owner, juce::Rectangle<int> area,
                                  const std::function<void (juce::Graphics&)>& painter)
{
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();

    // The scale is a divisor below, so it must be above zero.
    if (area.isEmpty() || scale <= 0.0f)
        return;

    const Placement placement { scale, deviceOrigin (owner, scale), area };

    // Placements are compared exactly, so even a move by a fraction of a device pixel paints the
    // layer anew.
    if (! valid || ! (placement == placed))
    {
        render (placement, painter);
        placed = placement;
        valid = true;
        ++numRenders;
    }

    if (runs.empty())
        return;

    // Back onto the very pixels they were painted for: plain copies of whole pixels, never resampled.
    const juce::Graphics::ScopedSaveState state (g);
    // Images are drawn with the context's current opacity, which the caller may have left below 1.
    g.setOpacity (1.0f);
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);

    // The context's own scale and origin undo this transform. With an origin of 10.5, a scale of 2
    // and an image starting at 10, a run at 32 is placed at 15.75, which lands on device pixel 42.
    for (const auto& run : runs)
        g.drawImageTransformed (run.pixels, juce::AffineTransform::translation (
                                                (float) (devicePixels.getX() + run.bounds.getX()) - placement.origin.x,
                                                (float) (devicePixels.getY() + run.bounds.getY()) - placement.origin.y)
                                                .scaled (1.0f / scale));
}

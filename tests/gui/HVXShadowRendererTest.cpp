/*
 * Renders drop shadows and inner shadows into small offscreen images and checks them by the alpha
 * of single pixels. A style number selects a list of layers, each with a colour, an offset, a blur
 * radius and an inner flag. Rendering builds a cached picture when the cache is not valid and
 * otherwise draws the one it has, so the order of setStyle and render calls matters in the cache
 * and margin tests. The other drawing tests use a fresh renderer for each picture.
 */
#include "gui/foundation/HVXShadowRenderer.h"
#include "support/ComponentRenderer.h"

#include <gtest/gtest.h>

namespace
{
juce::Path rectangle (float x, float y, float w, float h)
{
    juce::Path path;
    path.addRectangle (x, y, w, h);
    return path;
}

// Draws onto a cleared, transparent image, so any alpha found later comes from the shadow. The
// software image type keeps the pixels in main memory. The area is passed apart from the image
// size because one test needs an area with no width.
juce::Image renderOnce (HVXShadowRenderer& renderer, juce::Rectangle<int> area, const juce::Path& shape, int width, int height)
{
    juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    renderer.render (g, area, shape);
    return image;
}

int alphaAt (const juce::Image& image, int x, int y) { return image.getPixelAt (x, y).getAlpha(); }

TEST (ShadowRenderer, StylesHaveTheirLayers)
{
    const struct
    {
        int style;
        std::vector<HVXShadowLayer> layers;
    } cases[] = {
        { 0, { { juce::Colour (0x40606170), 3, 3, 6, false }, { juce::Colour (0xffffffff), -3, -3, 4, false } } },
        { 2, { { juce::Colour (0x52606170), 0, 1, 4, true } } },
        { 10, { { juce::Colour (0xcc434b55), -4, -4, 11, false }, { juce::Colour (0x40060809), 4, 5, 11, false } } },
        { 17, { { juce::Colour (0x52000000), 0, 1, 1, true } } },
        { 23, { { juce::Colour (0x52000000), 0, 20, 32, false }, { juce::Colour (0x0a000000), 0, 2, 8, false } } },
        { 25, { { juce::Colour (0x33000000), 1, 0, 4, false } } },
        { 26, { { juce::Colour (0x52000000), 0, -2, 2, true }, { juce::Colour (0x52000000), 0, 2, 2, true } } },
        { 31, { { juce::Colour (0xa1000000), 0, 1, 2, false } } },
        { 32, {} },
        { -1, {} },
    };

    // A number outside the range, such as 32 or -1, is kept as it was given and has no layers.
    // Layers are compared by index, so their order counts too.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.style);
        HVXShadowRenderer renderer;
        renderer.setStyle (c.style);
        EXPECT_EQ (renderer.getStyle(), c.style);
        ASSERT_EQ ((size_t) renderer.getLayers().size(), c.layers.size());

        for (size_t i = 0; i < c.layers.size(); ++i)
        {
            const auto& got = renderer.getLayers()[(int) i];
            const auto& want = c.layers[i];
            EXPECT_EQ (got.colour, want.colour);
            EXPECT_EQ (std::tie (got.offsetX, got.offsetY, got.radius, got.inner),
                       std::tie (want.offsetX, want.offsetY, want.radius, want.inner));
        }
    }

    // Every style from 0 to 31 has one or two layers.
    for (int style = 0; style < HVXShadowRenderer::numStyles; ++style)
        EXPECT_TRUE (HVXShadowRenderer::layersOfStyle (style).size() == 1 || HVXShadowRenderer::layersOfStyle (style).size() == 2);
}

TEST (ShadowRenderer, CacheIsRebuiltOnlyAfterANewStyleOrAClearedFlag)
{
    HVXShadowRenderer renderer;
    renderer.setStyle (10);
    EXPECT_FALSE (renderer.cacheValid);

    const auto shape = rectangle (20, 20, 60, 30);
    renderOnce (renderer, { 0, 0, 100, 70 }, shape, 100, 70);
    EXPECT_TRUE (renderer.cacheValid);

    // Setting the style already in use keeps the cache. Going to 11 and back to 10 does not bring
    // the first picture back: one cache serves the current style.
    renderer.setStyle (10);
    EXPECT_TRUE (renderer.cacheValid);
    renderer.setStyle (11);
    EXPECT_FALSE (renderer.cacheValid);
    renderOnce (renderer, { 0, 0, 100, 70 }, shape, 100, 70);
    renderer.setStyle (10);
    EXPECT_FALSE (renderer.cacheValid);

    // Without a rebuild, another target size draws the first picture stretched.
    renderOnce (renderer, { 0, 0, 100, 70 }, shape, 100, 70);
    // Twice the size in both directions puts pixel 30, 40 of the cached picture at 60, 80. The
    // tolerance of 2 leaves room for the resampling.
    const auto first = renderer.getCachedImage();
    const auto stretched = renderOnce (renderer, { 0, 0, 200, 140 }, shape, 200, 140);
    EXPECT_EQ (renderer.getCachedImage().getWidth(), 100);
    EXPECT_NEAR ((int) stretched.getPixelAt (60, 80).getAlpha(), (int) first.getPixelAt (30, 40).getAlpha(), 2);
}

TEST (ShadowRenderer, KeepsTheLastShapeMovedByTheMarginsWhenItRebuilt)
{
    HVXShadowRenderer renderer;
    renderer.setStyle (20);
    renderer.marginX = 20;
    renderer.marginY = 10;

    renderOnce (renderer, { 0, 0, 100, 60 }, rectangle (0, 0, 60, 40), 100, 60);
    EXPECT_EQ (renderer.getLastPath().getBounds(), juce::Rectangle<float> (20, 10, 60, 40));

    // The cache is still valid here, so the margins are not added. The height of 41 tells this
    // shape from the first one and shows that the path is stored even without a rebuild.
    renderOnce (renderer, { 0, 0, 100, 60 }, rectangle (0, 0, 60, 41), 100, 60);
    EXPECT_EQ (renderer.getLastPath().getBounds(), juce::Rectangle<float> (0, 0, 60, 41));
}

TEST (ShadowRenderer, OuterLayersFollowTheirOffsetAndInnerLayersStayInside)
{
    const auto shape = rectangle (30, 30, 40, 40); // 30 .. 70

    HVXShadowRenderer sideways; // style 25: one layer, one pixel to the right, radius 4
    sideways.setStyle (25);
    const auto right = renderOnce (sideways, { 0, 0, 100, 100 }, shape, 100, 100);
    // The blurred shape spans 31 .. 71 across: pixels 73 and 28 lie 2.5 px outside it, on each side.
    EXPECT_GT (alphaAt (right, 73, 50), 0);
    EXPECT_EQ (alphaAt (right, 73, 50), alphaAt (right, 28, 50));
    // Pixel 27 lies 3.5 px outside the moved shape. Had the shadow not moved, 73 would be 3.5 px
    // out and 27 only 2.5, and this comparison would turn round.
    EXPECT_GT (alphaAt (right, 73, 50), alphaAt (right, 27, 50));
    // Both pixel centres lie 4.5 px outside the shape, one above and one below.
    EXPECT_EQ (alphaAt (right, 50, 25), alphaAt (right, 50, 74)); // and not moved down
    EXPECT_EQ (alphaAt (right, 50, 10), 0);

    HVXShadowRenderer insideOnly; // style 16: an inner layer
    insideOnly.setStyle (16);
    const auto inner = renderOnce (insideOnly, { 0, 0, 100, 100 }, shape, 100, 100);
    // Pixels 31 and 68 have their centres 1.5 px inside the top and the bottom edge, so without an
    // offset they would be equally dark.
    EXPECT_GT (alphaAt (inner, 50, 31), 0);
    EXPECT_GT (alphaAt (inner, 50, 31), alphaAt (inner, 50, 68)); // offset one pixel down: darker at the top
    EXPECT_EQ (alphaAt (inner, 50, 28), 0);
    EXPECT_EQ (alphaAt (inner, 72, 50), 0);
    // The middle is about 20 px from every edge, out of the blur's reach.
    EXPECT_EQ (alphaAt (inner, 50, 50), 0);

    HVXShadowRenderer upAndDown; // style 26: two inner layers, up and down
    upAndDown.setStyle (26);
    const auto both = renderOnce (upAndDown, { 0, 0, 100, 100 }, shape, 100, 100);
    // The layers are offset by -2 and 2, so each of the two edges gets a shadow where a single
    // offset would favour one.
    EXPECT_GT (alphaAt (both, 50, 31), 0);
    EXPECT_GT (alphaAt (both, 50, 68), 0);
    EXPECT_EQ (alphaAt (both, 50, 28), 0);
}

TEST (ShadowRenderer, EmptyShapesStylesAndAreasDrawNothing)
{
    const struct
    {
        int style;
        juce::Path shape;
        juce::Rectangle<int> area;
    } cases[] = {
        { 10, {}, { 0, 0, 50, 50 } },                            // no segments
        { 10, rectangle (25, 25, 0.5f, 0.5f), { 0, 0, 0, 50 } }, // no area
        { 32, rectangle (10, 10, 30, 30), { 0, 0, 50, 50 } },    // no style
    };

    for (const auto& c : cases)
    {
        HVXShadowRenderer renderer;
        renderer.setStyle (c.style);
        const auto image = renderOnce (renderer, c.area, c.shape, 50, 50);
        // The highest alpha in the whole image: zero proves that no pixel was touched, wherever a
        // stray shadow might fall.
        auto most = 0;

        for (int y = 0; y < 50; ++y)
            for (int x = 0; x < 50; ++x)
                most = std::max (most, alphaAt (image, x, y));

        EXPECT_EQ (most, 0) << c.style;
    }
}
} // namespace

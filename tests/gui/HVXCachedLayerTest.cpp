#include "gui/foundation/HVXCachedLayer.h"

#include "support/ComponentRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

using namespace varnel::test;

namespace
{
// A wavy stroke and a gradient fill under it, each a shape of its own: what the layers hold.
void strokeWave (juce::Graphics& g)
{
    juce::Path wave;
    wave.startNewSubPath (-3.0f, 40.0f);

    for (float x = 0.0f; x <= 123.0f; x += 0.75f)
        wave.lineTo (x, 40.0f + 22.0f * std::sin (x * 0.11f));

    g.setColour (juce::Colour (0xff8d7aff));
    g.strokePath (wave, juce::PathStrokeType (1.0f));
}

void fillUnderWave (juce::Graphics& g)
{
    juce::Path area;
    area.startNewSubPath (-3.0f, 90.0f);

    for (float x = 0.0f; x <= 123.0f; x += 0.75f)
        area.lineTo (x, 45.0f + 20.0f * std::cos (x * 0.07f));

    area.lineTo (123.0f, 90.0f);
    area.closeSubPath();
    const auto colour = juce::Colour (0x808d7aff);
    g.setGradientFill (juce::ColourGradient (colour, 0.0f, 10.0f, colour.withAlpha ((juce::uint8) 0), 0.0f, 80.0f, false));
    g.fillPath (area);
}

void paintBackground (juce::Graphics& g)
{
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff3a3f4a), 0.0f, 0.0f, juce::Colour (0xff14161a), 0.0f, 80.0f, false));
    g.fillAll();
}

// A component inside a window-like parent that paints a background and the two shapes, either
// directly or from layers.
class Painting final : public juce::Component
{
public:
    Painting()
    {
        setSize (120, 80);
        setOpaque (true);
    }

    void paint (juce::Graphics& g) override
    {
        paintBackground (g);

        if (! fromLayers)
        {
            strokeWave (g);
            fillUnderWave (g);
            return;
        }

        stroke.draw (g, *this, getLocalBounds(), strokeWave);
        fill.draw (g, *this, getLocalBounds(), fillUnderWave);
    }

    bool fromLayers = false;
    HVXCachedLayer stroke { HVXCachedLayer::Coverage::sparse }, fill;
};

// The largest difference of any channel of any pixel.
int largestDifference (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return 256;

    int largest = 0;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);

            for (const auto d : { p.getRed() - q.getRed(), p.getGreen() - q.getGreen(), p.getBlue() - q.getBlue(), p.getAlpha() - q.getAlpha() })
                largest = std::max (largest, std::abs (d));
        }

    return largest;
}
} // namespace

// A layer that holds one shape blends every pixel as painting the shape directly does, at whole and
// at fractional pixel scales and wherever the component lies on the device's pixels: at scale 1
// exactly, elsewhere within a unit (a gradient's colour is looked up from the device position,
// which the picture takes from its own corner, and the rounding of that can differ by a step).
TEST (CachedLayer, DrawsTheSamePixelsAsPaintingTheShape)
{
    for (const float scale : { 1.0f, 2.0f, 1.25f, 1.5f })
    {
        for (const int x : { 0, 3, 7 })
        {
            SCOPED_TRACE (juce::String (scale) + " at " + juce::String (x));
            PaintedComponent window (140, 100, [] (juce::Graphics& g) { g.fillAll (juce::Colours::black); });
            Painting painting;
            painting.setTopLeftPosition (x, 5);
            window.addAndMakeVisible (painting);

            const auto direct = renderComponent (window, scale);
            painting.fromLayers = true;
            const auto layered = renderComponent (window, scale);
            const auto again = renderComponent (window, scale);

            const int tolerance = scale == 1.0f ? 0 : 1;
            EXPECT_LE (largestDifference (direct, layered), tolerance);
            EXPECT_LE (largestDifference (direct, again), tolerance);
            EXPECT_EQ (painting.fill.getNumRenders(), 1);
        }
    }
}

// A layer paints anew when told its content changed, or when the pixel scale or the component's
// place on the device's pixels changes; otherwise it draws what it has.
TEST (CachedLayer, PaintsAnewOnlyWhenItsContentOrPlacementChanged)
{
    PaintedComponent window (140, 100, [] (juce::Graphics& g) { g.fillAll (juce::Colours::black); });
    Painting painting;
    painting.fromLayers = true;
    window.addAndMakeVisible (painting);

    renderComponent (window, 1.0f);
    renderComponent (window, 1.0f);
    EXPECT_EQ (painting.fill.getNumRenders(), 1);

    painting.fill.invalidate();
    renderComponent (window, 1.0f);
    EXPECT_EQ (painting.fill.getNumRenders(), 2);
    EXPECT_EQ (painting.stroke.getNumRenders(), 1);

    renderComponent (window, 2.0f);
    EXPECT_EQ (painting.fill.getNumRenders(), 3);

    renderComponent (window, 2.0f);
    EXPECT_EQ (painting.fill.getNumRenders(), 3);

    painting.setTopLeftPosition (1, 0);
    renderComponent (window, 2.0f);
    renderComponent (window, 2.0f);
    EXPECT_EQ (painting.fill.getNumRenders(), 4);
}

// Where the component's origin lies on the device: its place in the top component, at the pixel
// scale of the top, transforms on the way included.
TEST (CachedLayer, FindsTheComponentsOriginOnTheDevice)
{
    juce::Component top, scaled, inner;
    top.setSize (400, 300);
    scaled.setBounds (10, 20, 200, 100);
    scaled.setTransform (juce::AffineTransform::scale (2.0f));
    inner.setBounds (5, 7, 50, 50);
    scaled.addAndMakeVisible (inner);
    top.addAndMakeVisible (scaled);

    // The context's scale at `inner` holds the 2 of the transform; the top is painted at 1.5.
    EXPECT_EQ (HVXCachedLayer::deviceOrigin (inner, 3.0f), juce::Point<float> (45.0f, 81.0f));
    EXPECT_EQ (HVXCachedLayer::deviceOrigin (top, 2.0f), juce::Point<float>());
}

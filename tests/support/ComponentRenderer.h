#pragma once

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <initializer_list>

// The GUI test bench: paint a component offscreen at a pixel scale, keep pictures of it to look at,
// and check chosen pixels. Probe positions are in the component's own (logical) coordinates, so one
// table of probes serves every scale.
namespace varnel::test
{
// Paints `component` and its children offscreen at `scale` and writes the picture as a PNG file,
// so that a test run leaves an image of a view to look at. Answers whether the file was written.
bool renderComponentToPng (juce::Component& component, const juce::File& pngFile, float scale = 1.0f);

// The component and its children painted offscreen at `scale` device pixels per logical pixel.
juce::Image renderComponent (juce::Component& component, float scale);

// The pictures of a component at scale 1 and 2.
struct RenderedScales
{
    juce::Image scale1, scale2;
};

// Renders the component at scale 1 and 2 and keeps both pictures in the render folder as
// "<name>@1x.png" and "<name>@2x.png", where a developer opens them after a test run.
RenderedScales renderComponentAtBothScales (juce::Component& component, const juce::String& name);

// The build tree's folder of rendered pictures (made when missing); never a user's folder.
juce::File renderFolder();

// A component that paints with a function: lets a test draw a helper's output like a view.
class PaintedComponent final : public juce::Component
{
public:
    PaintedComponent (int width, int height, std::function<void (juce::Graphics&)> paintFunction);
    void paint (juce::Graphics& g) override;

private:
    std::function<void (juce::Graphics&)> painter;
};

// One expected colour at a logical point, matched channel by channel (premultiplied by alpha)
// within `tolerance`.
struct PixelProbe
{
    float x, y;
    juce::Colour expected;
    int tolerance = 2;
};

// The colour of the device pixel under the logical point (x, y) of a picture made at `scale`.
juce::Colour pixelAt (const juce::Image& image, float scale, float x, float y);

// Succeeds when every probe matches; the failure lists each probe that does not, with the colour
// found.
::testing::AssertionResult pixelsMatch (const juce::Image& image, float scale, std::initializer_list<PixelProbe> probes);
} // namespace varnel::test

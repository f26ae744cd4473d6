#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

// One layer of a component's picture kept as an image on the pixels of the device it is painted
// on, so that a frame in which the layer did not change draws it with a copy of its pixels instead
// of painting it again. The image covers the device pixels under an area of the component, with
// the same sub-pixel offset as the component's own painting, so that drawing it back puts every
// pixel where painting it directly would have. A layer that holds one shape (one fill, one stroke)
// blends every pixel exactly as painting the shape would; shapes painted over each other in one
// layer blend in another order than painted one by one, which rounds a unit apart here and there.
//
// A sparse layer (a thin line across the area) draws only the tiles of its image that hold
// something: the few tiles the line crosses, not the whole area.
//
// The layer paints itself anew when the owner says its content changed, and by itself when the
// area, the context's pixel scale or the component's place on the device pixels changed (a window
// moved to a screen of another density, another editor scale). Where a component lies on the
// device is read from its place in its top-level component, whose origin a window's painting and
// a snapshot of it put on the device's origin.
//
// Message thread only.
class HVXCachedLayer
{
public:
    // The side of the square tiles a transparent layer is drawn in, in device pixels.
    static constexpr int tileSize = 32;

    // How a layer is kept and drawn.
    enum class Coverage
    {
        // Blended over what is beneath, the whole area.
        transparent,
        // Blended over what is beneath, only the tiles that hold something.
        sparse,
        // Covers every pixel of its area (its painter must paint them all), kept without alpha.
        opaque
    };

    explicit HVXCachedLayer (Coverage layerCoverage = Coverage::transparent) noexcept : coverage (layerCoverage) {}

    // A change makes the next draw paint the layer anew.
    void setCoverage (Coverage newCoverage) noexcept;

    // Makes the next draw paint the layer anew.
    void invalidate() noexcept { valid = false; }

    // Draws the layer, painting it first with `painter` (into a context in `owner`'s coordinates)
    // when it is out of date for this context. `area` is in the owner's coordinates and must hold
    // everything the painter draws that is to be seen. The painter is called through a reference,
    // so a frame that draws the layer as it was copies and allocates nothing for it.
    template <typename Painter>
    void draw (juce::Graphics& g, const juce::Component& owner, juce::Rectangle<int> area, const Painter& painter)
    {
        drawPainted (g, owner, area, [&painter] (juce::Graphics& layer) { painter (layer); });
    }

    // How many times the layer was painted.
    int getNumRenders() const noexcept { return numRenders; }

    // The device position of `component`'s origin in a context whose pixel scale is `pixelScale`.
    static juce::Point<float> deviceOrigin (const juce::Component& component, float pixelScale);

private:
    // Where the pixels of the last painting lie.
    struct Placement
    {
        float scale = 0.0f;
        juce::Point<float> origin;
        juce::Rectangle<int> area;

        bool operator== (const Placement&) const = default;
    };

    // A row of neighbouring tiles that hold something, as a part of the image (sharing its pixels)
    // and where that part lies in it.
    struct Run
    {
        juce::Rectangle<int> bounds;
        juce::Image pixels;
    };

    void drawPainted (juce::Graphics& g, const juce::Component& owner, juce::Rectangle<int> area,
                      const std::function<void (juce::Graphics&)>& painter);
    juce::Rectangle<int> deviceArea (const Placement& placement) const;
    void takeImage (juce::Rectangle<int> size, juce::Image::PixelFormat format);
    void render (const Placement& placement, const std::function<void (juce::Graphics&)>& painter);
    void clearImage();
    void findRuns();
    static bool tileHoldsSomething (const juce::Image::BitmapData& data, juce::Rectangle<int> tile) noexcept;

    Coverage coverage;
    bool valid = false;
    Placement placed;
    juce::Rectangle<int> devicePixels;
    // The pixels the layer is painted on: the top left of `storage`, which only grows, so that an
    // area that changes its size from frame to frame (an outline's top) takes no new image.
    juce::Image storage;
    juce::Image image;
    std::vector<Run> runs;
    int numRenders = 0;
};

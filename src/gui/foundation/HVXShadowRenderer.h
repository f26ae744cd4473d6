#pragma once

#include "gui/foundation/HVXShadowLayer.h"

#include <juce_graphics/juce_graphics.h>

// Turns a shape into a shadow picture in one of thirty-two styles and keeps that picture: every
// layer of the style is the shape's mask, blurred, drawn in the layer's colour into a cached image.
// The cache is rebuilt only after a change of style or when an owner clears `cacheValid` (as it
// does when its shape changed); otherwise render draws the cached picture, stretched to the target
// area when its size differs.
//
// Message thread only; one renderer per owner.
class HVXShadowRenderer
{
public:
    static constexpr int numStyles = 32;
    static constexpr int noStyle = 32;

    // Selects a style's layers; the same style again keeps the cache. A style outside 0..31 is
    // stored with no layers, and draws nothing.
    void setStyle (int newStyle);

    void addLayer (const HVXShadowLayer& layer);

    // Draws the shadow of `shape` (moved by the margins when the cache is rebuilt) into `area` of the
    // context, rebuilding the cache first when it is stale.
    void render (juce::Graphics& g, juce::Rectangle<int> area, juce::Path shape);

    int getStyle() const noexcept { return style; }
    const juce::Array<HVXShadowLayer>& getLayers() const noexcept { return layers; }
    const juce::Image& getCachedImage() const noexcept { return cachedImage; }

    // The shape of the latest render call: as moved by the margins when that call rebuilt the cache,
    // as given otherwise. An owner compares its new shape with it to tell whether to clear the cache.
    const juce::Path& getLastPath() const noexcept { return lastPath; }

    // The layers of a style, first drawn first; none outside 0..31.
    static juce::Array<HVXShadowLayer> layersOfStyle (int style);

    bool cacheValid = false;
    int marginX = 0; // where the shape's origin sits in the cached picture
    int marginY = 0;

private:
    void rebuildCache (juce::Rectangle<int> area, juce::Path& shape);
    static void drawLayer (juce::Graphics& target, const HVXShadowLayer& layer, const juce::Path& shape);

    juce::Image cachedImage;
    int style = noStyle;
    juce::Array<HVXShadowLayer> layers;
    juce::Path lastPath;
};

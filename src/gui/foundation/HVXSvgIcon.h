#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// An SVG icon that can be recoloured and drawn fitted into a rectangle or centred in it at its
// natural size, turned by `angle`.
//
// Recolouring rewrites the fill and stroke attributes that the root's children and grandchildren
// already have (deeper elements and the root keep theirs; none is added) and parses the document
// again, so it happens only when the colour changes, or when forced, or after a change of mode:
// looks may call setColour on every paint. Once set, the colour is also given to every icon set
// later. The SVG bytes are not owned: they are embedded assets, alive as long as the library.
//
// Message thread only.
class HVXSvgIcon
{
public:
    enum class RecolourMode
    {
        fillOnly = 0,
        strokeOnly = 1,
        fillAndStroke = 2
    };

    HVXSvgIcon() = default;

    // Parses the SVG text of `size` bytes at `data`; the same pointer again does nothing, whatever
    // the size. Text that is no SVG document leaves the icon without a drawable.
    void setSvgData (const void* data, size_t size);

    void setColour (juce::Colour newColour, bool force = false);

    // Which attributes recolouring rewrites (a RecolourMode); the next setColour recolours.
    void setRecolourMode (RecolourMode mode);

    // Scaled to fit inside the area, keeping its aspect ratio, and centred in it.
    void drawFitted (juce::Graphics& g, juce::Rectangle<float> area) const;

    // At its natural size, centred in the area.
    void drawCentred (juce::Graphics& g, juce::Rectangle<float> area) const;

    const juce::String& getSvgText() const noexcept { return svgText; }
    const juce::DrawableComposite* getDrawable() const noexcept { return drawable.get(); }
    juce::Colour getColour() const noexcept { return colour; }
    RecolourMode getRecolourMode() const noexcept { return recolourMode; }

    // Rotation in radians, clockwise about the centre of the area drawn into; owners set it.
    float angle = 0.0f;

private:
    void rebuildDrawable();
    void draw (juce::Graphics& g, juce::Rectangle<float> area, bool fitted) const;

    const void* svgData = nullptr;
    size_t svgSize = 0;
    juce::String svgText;
    std::unique_ptr<juce::DrawableComposite> drawable;
    bool recolourActive = false;
    bool recolourPending = false;
    RecolourMode recolourMode = RecolourMode::fillAndStroke;
    juce::Colour colour { 0xffffc0cb };

    JUCE_DECLARE_NON_COPYABLE (HVXSvgIcon)
};

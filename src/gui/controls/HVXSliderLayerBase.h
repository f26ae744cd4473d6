#pragma once

#include "gui/controls/HVXKnobLayerBase.h"

#include <juce_gui_basics/juce_gui_basics.h>

// A layer of a linear slider look: it holds the span of the slider's travel (trackArea, in the
// knob's coordinates) and places the value on it, from the left on horizontal looks and from the
// bottom on vertical ones.
class HVXSliderLayerBase : public HVXKnobLayerBase
{
public:
    HVXSliderLayerBase (HVXParameterKnob& knob, juce::Rectangle<float> trackArea);
    ~HVXSliderLayerBase() override;

    // The knob's value as a proportion of its length, 0..1.
    float getProportion() const;
    float horizontalValuePosition() const;
    float verticalValuePosition() const;

    // The track as a rounded rectangle with all four corners curved.
    juce::Path roundedTrack (float cornerSize) const;
    static juce::Path roundedRectangle (juce::Rectangle<float> area, float cornerSize);

    // Fills the path unless the clip region or the path is empty.
    static void fillIfVisible (juce::Graphics& g, const juce::Path& path);

    juce::Rectangle<float> trackArea;

    JUCE_DECLARE_NON_COPYABLE (HVXSliderLayerBase)
};

#pragma once

#include "gui/controls/HVXSliderLayerBase.h"
#include "gui/controls/HVXSliderMeter.h"

#include <memory>

// The track of the vertical meter slider: two flat bars along the travel with the live level meter
// over them.
class HVXSliderVerticalMeterLargeTrack : public HVXSliderLayerBase
{
public:
    HVXSliderVerticalMeterLargeTrack (HVXParameterKnob& knob, juce::Rectangle<float> trackArea,
                                      juce::Rectangle<float> leftBar, juce::Rectangle<float> rightBar);
    ~HVXSliderVerticalMeterLargeTrack() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    juce::Rectangle<float> leftBar, rightBar;
    std::unique_ptr<HVXSliderMeter> meter;
};

#pragma once

#include "gui/controls/HVXSliderLayerBase.h"
#include "gui/controls/HVXSliderMeter.h"

#include <memory>

// The track of the horizontal meter slider: two flat bars along the travel with the live level
// meter over them.
class HVXSliderHorizontalMeterLargeTrack : public HVXSliderLayerBase
{
public:
    static constexpr float barHeight = 5.0f;

    HVXSliderHorizontalMeterLargeTrack (HVXParameterKnob& knob, juce::Rectangle<float> trackArea,
                                        juce::Rectangle<float> leftBar, juce::Rectangle<float> rightBar);
    ~HVXSliderHorizontalMeterLargeTrack() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    juce::Rectangle<float> leftBar, rightBar;
    juce::Colour meterBarColour;
    std::unique_ptr<HVXSliderMeter> meter;
};

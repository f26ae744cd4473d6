#pragma once

#include "gui/controls/HVXSliderLayerBase.h"

// The thumb of the tiny horizontal slider: a dark band with a light core, clipped to the track.
class HVXSliderHorizontalTinyThumb : public HVXSliderLayerBase
{
public:
    using HVXSliderLayerBase::HVXSliderLayerBase;
    void paint (juce::Graphics& g) override;
};

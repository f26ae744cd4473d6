#pragma once

#include "gui/controls/HVXSliderLayerBase.h"

// The dry/wet slider's thumb: a light upright bar across the thin track.
class HVXSliderHorizontalDryWetThumb : public HVXSliderLayerBase
{
public:
    using HVXSliderLayerBase::HVXSliderLayerBase;
    void paint (juce::Graphics& g) override;
};

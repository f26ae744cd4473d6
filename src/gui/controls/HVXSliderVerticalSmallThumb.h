#pragma once

#include "gui/controls/HVXSliderLayerBase.h"

// The thumb of the small vertical slider (and of the mini one): a light band with a darker core,
// clipped to the rounded track.
class HVXSliderVerticalSmallThumb : public HVXSliderLayerBase
{
public:
    using HVXSliderLayerBase::HVXSliderLayerBase;
    void paint (juce::Graphics& g) override;
};

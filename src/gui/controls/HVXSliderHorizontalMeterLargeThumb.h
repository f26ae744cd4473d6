#pragma once

#include "gui/controls/HVXSliderLayerBase.h"

// The thumb of the horizontal meter slider: two small tabs at the value, one on each side of the meter.
class HVXSliderHorizontalMeterLargeThumb : public HVXSliderLayerBase
{
public:
    using HVXSliderLayerBase::HVXSliderLayerBase;
    void paint (juce::Graphics& g) override;

    static constexpr float tabLength = 6.0f;
    static constexpr float tabWidth = 4.0f;
    static constexpr float tabCorner = 2.0f;
};

#pragma once

#include "gui/controls/HVXSliderLayerBase.h"
#include "gui/foundation/HVXShadowRenderer.h"

// The thumb of the small horizontal slider: a raised grip with four dots whose shadow follows it,
// rendered anew only when the thumb has moved.
class HVXSliderHorizontalSmallThumb : public HVXSliderLayerBase
{
public:
    static constexpr int shadowStyle = 18;

    using HVXSliderLayerBase::HVXSliderLayerBase;
    void paint (juce::Graphics& g) override;

    HVXShadowRenderer shadowRenderer;
};

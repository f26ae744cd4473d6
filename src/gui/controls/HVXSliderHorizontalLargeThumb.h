#pragma once

#include "gui/controls/HVXSliderLayerBase.h"
#include "gui/foundation/HVXShadowRenderer.h"

// The thumb of the large horizontal slider: a raised grip with four dots whose shadow is rendered
// anew only when the thumb has moved.
class HVXSliderHorizontalLargeThumb : public HVXSliderLayerBase
{
public:
    static constexpr int shadowStyle = 18;

    using HVXSliderLayerBase::HVXSliderLayerBase;
    void paint (juce::Graphics& g) override;

    HVXShadowRenderer shadowRenderer;
};

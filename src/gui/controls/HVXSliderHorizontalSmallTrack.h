#pragma once

#include "gui/controls/HVXSliderLayerBase.h"
#include "gui/foundation/HVXShadowRenderer.h"

// The sunk pill track of the small horizontal slider.
class HVXSliderHorizontalSmallTrack : public HVXSliderLayerBase
{
public:
    static constexpr float cornerSize = 4.0f;
    static constexpr int shadowStyle = 19;

    using HVXSliderLayerBase::HVXSliderLayerBase;
    void paint (juce::Graphics& g) override;

    HVXShadowRenderer shadowRenderer;
};

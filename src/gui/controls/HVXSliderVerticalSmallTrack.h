#pragma once

#include "gui/controls/HVXSliderLayerBase.h"
#include "gui/foundation/HVXShadowRenderer.h"

// The narrow sunk track of the small vertical slider (and of the mini one, which draws the same).
class HVXSliderVerticalSmallTrack : public HVXSliderLayerBase
{
public:
    static constexpr float cornerSize = 2.0f;
    static constexpr int shadowStyle = 17;

    using HVXSliderLayerBase::HVXSliderLayerBase;
    void paint (juce::Graphics& g) override;

    HVXShadowRenderer shadowRenderer;
};

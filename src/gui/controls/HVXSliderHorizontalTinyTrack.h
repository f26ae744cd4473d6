#pragma once

#include "gui/controls/HVXSliderLayerBase.h"
#include "gui/foundation/HVXShadowRenderer.h"

// The thin track of the tiny horizontal slider, with an inner shadow drawn over its fill.
class HVXSliderHorizontalTinyTrack : public HVXSliderLayerBase
{
public:
    static constexpr float cornerSize = 2.5f;
    static constexpr int shadowStyle = 17;

    using HVXSliderLayerBase::HVXSliderLayerBase;
    void paint (juce::Graphics& g) override;

    HVXShadowRenderer shadowRenderer;
};

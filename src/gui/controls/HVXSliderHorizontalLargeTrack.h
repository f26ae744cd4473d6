#pragma once

#include "gui/controls/HVXSliderLayerBase.h"
#include "gui/foundation/HVXShadowRenderer.h"

// The wide track of the large horizontal slider. Its shadow is rendered afresh at every paint by a
// renderer of its own; the member renderer stays unused.
class HVXSliderHorizontalLargeTrack : public HVXSliderLayerBase
{
public:
    static constexpr float cornerSize = 5.0f;
    static constexpr int shadowStyle = 19;

    using HVXSliderLayerBase::HVXSliderLayerBase;
    void paint (juce::Graphics& g) override;

    HVXShadowRenderer shadowRenderer;
};

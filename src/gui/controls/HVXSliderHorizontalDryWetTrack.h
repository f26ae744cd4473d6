#pragma once

#include "gui/controls/HVXSliderLayerBase.h"
#include "gui/foundation/HVXShadowRenderer.h"

// The dry/wet slider's track: the word "Dry" at its left and a thin sunk track.
class HVXSliderHorizontalDryWetTrack : public HVXSliderLayerBase
{
public:
    static constexpr float cornerSize = 3.0f;
    static constexpr int shadowStyle = 17;
    static constexpr int textWidth = 26;

    using HVXSliderLayerBase::HVXSliderLayerBase;
    void paint (juce::Graphics& g) override;

    HVXShadowRenderer shadowRenderer;
};

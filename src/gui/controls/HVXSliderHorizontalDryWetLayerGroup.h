#pragma once

#include "gui/controls/HVXKnobLayerGroupBase.h"
#include "gui/foundation/HVXFonts.h"

// The look of the dry/wet slider (knob type 13): its answers for the knob container's layout. The knob-type
// factory adds its layers.
class HVXSliderHorizontalDryWetLayerGroup : public HVXKnobLayerGroupBase
{
public:
    HVXSliderHorizontalDryWetLayerGroup() : HVXKnobLayerGroupBase (makeAnswers()) {}

    static Answers makeAnswers()
    {
        Answers a;
        a.sliderStyle = juce::Slider::LinearHorizontal;
        a.lookSize = { 0, 0, 317, 20 };
        a.sliderBounds = { 38, 0, 239, 20 };
        a.modulationSliderBounds = { 17, 20 / 2 - 7, 15, 15 };
        a.assignmentBounds = { 0, 20 / 2 - 7, 15, 15 };
        a.labelWidthFraction = 0.8f;
        a.labelY = 0;
        a.labelFont = HVXFonts::text10();
        a.labelJustification = juce::Justification::centredLeft;
        a.labelAlignment = 0;
        a.bufferedToImage = true;
        return a;
    }
};

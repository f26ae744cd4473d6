#pragma once

#include "gui/controls/HVXKnobLayerGroupBase.h"
#include "gui/foundation/HVXFonts.h"

// The look of the large horizontal slider (knob type 9): its answers for the knob container's layout. The knob-type
// factory adds its layers.
class HVXSliderHorizontalLargeLayerGroup : public HVXKnobLayerGroupBase
{
public:
    HVXSliderHorizontalLargeLayerGroup() : HVXKnobLayerGroupBase (makeAnswers()) {}

    static Answers makeAnswers()
    {
        Answers a;
        a.sliderStyle = juce::Slider::LinearHorizontal;
        a.lookSize = { 0, 0, 189, 48 };
        a.sliderBounds = { 0, 4, 189, 26 };
        a.modulationSliderBounds = { 6, 31, 15, 15 };
        a.assignmentBounds = { 24, 31, 15, 15 };
        a.labelWidthFraction = 0.5f;
        a.labelY = 31;
        a.labelFont = HVXFonts::text10();
        a.labelJustification = juce::Justification::centredBottom;
        a.labelAlignment = 0;
        a.bufferedToImage = true;
        return a;
    }
};

#pragma once

#include "gui/controls/HVXKnobLayerGroupBase.h"
#include "gui/foundation/HVXFonts.h"

// The look of the small horizontal slider (knob type 6): its answers for the knob container's layout. The knob-type
// factory adds its layers.
class HVXSliderHorizontalSmallLayerGroup : public HVXKnobLayerGroupBase
{
public:
    HVXSliderHorizontalSmallLayerGroup() : HVXKnobLayerGroupBase (makeAnswers()) {}

    static Answers makeAnswers()
    {
        Answers a;
        a.sliderStyle = juce::Slider::LinearHorizontal;
        a.lookSize = { 0, 0, 115, 46 };
        a.sliderBounds = { 0, 4, 115, 20 };
        a.modulationSliderBounds = { 4, 24, 15, 15 };
        a.assignmentBounds = { 115 - 19, 24, 15, 15 };
        a.labelWidthFraction = 0.7f;
        a.labelY = 20;
        a.labelFont = HVXFonts::text10();
        a.labelJustification = juce::Justification::centredBottom;
        a.labelAlignment = 0;
        a.bufferedToImage = true;
        return a;
    }
};

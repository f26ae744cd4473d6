#pragma once

#include "gui/controls/HVXKnobLayerGroupBase.h"
#include "gui/foundation/HVXFonts.h"

// The look of the large horizontal slider with a level meter (knob type 10): its answers for the knob container's layout. The knob-type
// factory adds its layers.
class HVXSliderHorizontalMeterLargeLayerGroup : public HVXKnobLayerGroupBase
{
public:
    HVXSliderHorizontalMeterLargeLayerGroup() : HVXKnobLayerGroupBase (makeAnswers()) {}

    static Answers makeAnswers()
    {
        Answers a;
        a.sliderStyle = juce::Slider::LinearHorizontal;
        a.lookSize = { 0, 0, 180, 30 };
        a.sliderBounds = { 19, 0, 156, 30 };
        a.modulationSliderBounds = { 1, 1, 15, 15 };
        a.assignmentBounds = { 1, 30 - 14, 15, 15 };
        a.labelWidthFraction = 1.0f;
        a.labelY = 224;
        a.labelFont = HVXFonts::text10();
        a.labelJustification = juce::Justification::centredBottom;
        a.labelAlignment = 0;
        a.bufferedToImage = false;
        return a;
    }
};

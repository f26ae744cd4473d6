#pragma once

#include "gui/controls/HVXKnobLayerGroupBase.h"
#include "gui/foundation/HVXFonts.h"

// The look of the large vertical slider with a level meter (knob type 11): its answers for the knob container's layout. The knob-type
// factory adds its layers.
class HVXSliderVerticalMeterLargeLayerGroup : public HVXKnobLayerGroupBase
{
public:
    HVXSliderVerticalMeterLargeLayerGroup() : HVXKnobLayerGroupBase (makeAnswers()) {}

    static Answers makeAnswers()
    {
        Answers a;
        a.sliderStyle = juce::Slider::LinearVertical;
        a.lookSize = { 0, 0, 40, 176 };
        a.sliderBounds = { 5, 0, 30, 156 };
        a.modulationSliderBounds = { 0, 176 - 15, 15, 15 };
        a.assignmentBounds = { 40 - 19, 176 - 16, 17, 17 };
        a.labelWidthFraction = 1.0f;
        a.labelY = 224;
        a.labelFont = HVXFonts::text10();
        a.labelJustification = juce::Justification::centredBottom;
        a.labelAlignment = 0;
        a.bufferedToImage = false;
        return a;
    }
};

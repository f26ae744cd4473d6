#pragma once

#include "gui/controls/HVXKnobLayerGroupBase.h"
#include "gui/foundation/HVXFonts.h"

// The look of the small vertical slider (knob type 7): its answers for the knob container's layout. The knob-type
// factory adds its layers.
class HVXSliderVerticalSmallLayerGroup : public HVXKnobLayerGroupBase
{
public:
    HVXSliderVerticalSmallLayerGroup() : HVXKnobLayerGroupBase (makeAnswers()) {}

    static Answers makeAnswers()
    {
        Answers a;
        a.sliderStyle = juce::Slider::LinearVertical;
        a.lookSize = { 0, 0, 34, 92 };
        a.sliderBounds = { 0, 6, 34, 72 };
        a.modulationSliderBounds = { 1, 8, 12, 12 };
        a.assignmentBounds = { 1, 20, 12, 12 };
        a.labelWidthFraction = 0.9f;
        a.labelY = 0;
        a.labelFont = HVXFonts::text10();
        a.labelJustification = juce::Justification::centredBottom;
        a.labelAlignment = 0;
        a.bufferedToImage = true;
        return a;
    }
};

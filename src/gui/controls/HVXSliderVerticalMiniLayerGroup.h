#pragma once

#include "gui/controls/HVXKnobLayerGroupBase.h"
#include "gui/foundation/HVXFonts.h"

// The look of the mini vertical slider (knob type 8): its answers for the knob container's layout. The knob-type
// factory adds its layers.
class HVXSliderVerticalMiniLayerGroup : public HVXKnobLayerGroupBase
{
public:
    HVXSliderVerticalMiniLayerGroup() : HVXKnobLayerGroupBase (makeAnswers()) {}

    static Answers makeAnswers()
    {
        Answers a;
        a.sliderStyle = juce::Slider::LinearVertical;
        a.lookSize = { 0, 0, 40, 64 };
        a.sliderBounds = { 0, 0, 40, 44 };
        a.modulationSliderBounds = { 1, 1, 12, 12 };
        a.assignmentBounds = { 1, 13, 12, 12 };
        a.labelWidthFraction = 1.0f;
        a.labelY = 0;
        a.labelFont = HVXFonts::text10();
        a.labelJustification = juce::Justification::centredBottom;
        a.labelAlignment = 0;
        a.bufferedToImage = true;
        return a;
    }
};

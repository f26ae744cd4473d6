#pragma once

#include "gui/controls/HVXKnobLayerGroupBase.h"
#include "gui/foundation/HVXFonts.h"

// The look of the tiny horizontal slider (knob type 12): its answers for the knob container's layout. The knob-type
// factory adds its layers.
class HVXSliderHorizontalTinyLayerGroup : public HVXKnobLayerGroupBase
{
public:
    HVXSliderHorizontalTinyLayerGroup() : HVXKnobLayerGroupBase (makeAnswers()) {}

    static Answers makeAnswers()
    {
        Answers a;
        a.sliderStyle = juce::Slider::LinearHorizontal;
        a.lookSize = { 0, 0, 130, 22 };
        a.sliderBounds = { 37, 0, 93, 10 };
        a.modulationSliderBounds = { 16, 4, 15, 15 };
        a.assignmentBounds = { 0, 4, 15, 15 };
        a.labelWidthFraction = 0.7f;
        a.labelY = 10;
        a.labelFont = HVXFonts::text8();
        a.labelJustification = juce::Justification::centred;
        a.labelAlignment = 1;
        a.bufferedToImage = true;
        return a;
    }
};

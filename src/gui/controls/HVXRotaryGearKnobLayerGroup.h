#pragma once

#include "gui/controls/HVXKnobLayerGroupBase.h"
#include "gui/foundation/HVXFonts.h"

// The look of the gear knob (knob type 3): its answers for the knob container's layout. The knob-type
// factory adds its layers.
class HVXRotaryGearKnobLayerGroup : public HVXKnobLayerGroupBase
{
public:
    HVXRotaryGearKnobLayerGroup() : HVXKnobLayerGroupBase (makeAnswers()) {}

    static Answers makeAnswers()
    {
        Answers a;
        a.sliderStyle = juce::Slider::LinearVertical;
        a.lookSize = { 0, 0, 110, 89 };
        a.sliderBounds = { 0, 0, 110, 72 };
        a.modulationSliderBounds = { 7, 13, 15, 15 };
        a.assignmentBounds = { 7, 28, 15, 15 };
        a.labelWidthFraction = 0.8f;
        a.labelY = 0;
        a.labelFont = HVXFonts::text10();
        a.labelJustification = juce::Justification::centredBottom;
        a.labelAlignment = 0;
        a.bufferedToImage = true;
        return a;
    }
};

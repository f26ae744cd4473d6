#pragma once

#include "gui/controls/HVXKnobLayerGroupBase.h"
#include "gui/foundation/HVXFonts.h"

// The look of the small macro knob (knob type 0): its answers for the knob container's layout. The knob-type
// factory adds its layers.
class HVXRotaryMacroSmallKnobLayerGroup : public HVXKnobLayerGroupBase
{
public:
    HVXRotaryMacroSmallKnobLayerGroup() : HVXKnobLayerGroupBase (makeAnswers()) {}

    static Answers makeAnswers()
    {
        Answers a;
        a.sliderStyle = juce::Slider::LinearVertical;
        a.lookSize = { 0, 0, 144, 108 };
        a.sliderBounds = { 20, 0, 104, 90 };
        a.modulationSliderBounds = { 14, 22, 15, 15 };
        a.assignmentBounds = { 14, 38, 15, 15 };
        a.labelWidthFraction = 0.8f;
        a.labelY = 0;
        a.labelFont = HVXFonts::text10();
        a.labelJustification = juce::Justification::centredBottom;
        a.labelAlignment = 0;
        a.bufferedToImage = true;
        return a;
    }
};

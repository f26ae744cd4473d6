#pragma once

#include "gui/controls/HVXKnobLayerGroupBase.h"
#include "gui/foundation/HVXFonts.h"

// The look of the mini macro knob, with the dark steel body (knob type 2): its answers for the knob container's layout. The knob-type
// factory adds its layers.
class HVXRotaryMacroMiniKnobLayerGroup : public HVXKnobLayerGroupBase
{
public:
    HVXRotaryMacroMiniKnobLayerGroup() : HVXKnobLayerGroupBase (makeAnswers()) {}

    static Answers makeAnswers()
    {
        Answers a;
        a.sliderStyle = juce::Slider::LinearVertical;
        a.lookSize = { 0, 0, 80, 85 };
        a.sliderBounds = { 17, 26, 46, 46 };
        a.modulationSliderBounds = { 9, 15, 15, 15 };
        a.assignmentBounds = { 56, 15, 15, 15 };
        a.labelWidthFraction = 0.85f;
        a.labelY = 0;
        a.labelFont = HVXFonts::text10();
        a.labelJustification = juce::Justification::centredBottom;
        a.labelAlignment = 0;
        a.bufferedToImage = true;
        return a;
    }
};

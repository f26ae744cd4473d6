#pragma once

#include "gui/controls/HVXKnobLayerGroupBase.h"
#include "gui/foundation/HVXFonts.h"

// The look of the large macro knob (knob type 1): its answers for the knob container's layout. The knob-type
// factory adds its layers.
class HVXRotaryMacroLargeKnobLayerGroup : public HVXKnobLayerGroupBase
{
public:
    HVXRotaryMacroLargeKnobLayerGroup() : HVXKnobLayerGroupBase (makeAnswers()) {}

    static Answers makeAnswers()
    {
        Answers a;
        a.sliderStyle = juce::Slider::LinearVertical;
        a.lookSize = { 0, 0, 218, 152 };
        a.sliderBounds = { 30, 0, 158, 134 };
        a.modulationSliderBounds = { 24, 24, 24, 24 };
        a.assignmentBounds = { 24, 52, 24, 24 };
        a.labelWidthFraction = 0.8f;
        a.labelY = 0;
        a.labelFont = HVXFonts::text10();
        a.labelJustification = juce::Justification::centredBottom;
        a.labelAlignment = 0;
        a.bufferedToImage = true;
        return a;
    }
};

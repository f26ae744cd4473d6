#pragma once

#include "gui/controls/HVXKnobLayerGroupBase.h"
#include "gui/foundation/HVXFonts.h"

// The look of the light steel mini knob (knob type 4): its answers for the knob container's layout. The knob-type
// factory adds its layers.
class HVXRotaryLightSteelMiniKnobLayerGroup : public HVXKnobLayerGroupBase
{
public:
    HVXRotaryLightSteelMiniKnobLayerGroup() : HVXKnobLayerGroupBase (makeAnswers()) {}

    static Answers makeAnswers()
    {
        Answers a;
        a.sliderStyle = juce::Slider::LinearVertical;
        a.lookSize = { 0, 0, 88, 66 };
        a.sliderBounds = { 21, 7, 46, 46 };
        a.modulationSliderBounds = { 6, 8, 15, 15 };
        a.assignmentBounds = { 6, 23, 15, 15 };
        a.labelWidthFraction = 0.85f;
        a.labelY = 0;
        a.labelFont = HVXFonts::text10();
        a.labelJustification = juce::Justification::centredBottom;
        a.labelAlignment = 0;
        a.bufferedToImage = true;
        return a;
    }
};

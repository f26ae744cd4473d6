#pragma once

#include "gui/controls/HVXButtonStyleBase.h"

// A rounded one-pixel border with an icon and/or the button text, all in the state's colours.
class HVXBS_FlatStroke : public HVXButtonStyleBase
{
public:
    explicit HVXBS_FlatStroke (HVXButton& owner);
    ~HVXBS_FlatStroke() override;

    void paint (juce::Graphics& g, bool mouseOver, bool buttonDown) override;

    juce::Colour contentColour;
    float iconOffsetX = 0.0f;
    float iconOffsetY = 0.0f;
};

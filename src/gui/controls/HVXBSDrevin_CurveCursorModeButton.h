#pragma once

#include "gui/controls/HVXButtonStyleBase.h"

// An icon on a dark rounded square with an outline, on a drop shadow.
class HVXBSDrevin_CurveCursorModeButton : public HVXButtonStyleBase
{
public:
    explicit HVXBSDrevin_CurveCursorModeButton (HVXButton& owner);
    ~HVXBSDrevin_CurveCursorModeButton() override;

    void paint (juce::Graphics& g, bool mouseOver, bool buttonDown) override;
};

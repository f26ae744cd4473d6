#pragma once

#include "gui/controls/HVXButtonStyleBase.h"

// A check box at the button's left edge with a label beside it.
class HVXBS_CheckBox : public HVXButtonStyleBase
{
public:
    explicit HVXBS_CheckBox (HVXButton& owner);
    ~HVXBS_CheckBox() override;

    void paint (juce::Graphics& g, bool mouseOver, bool buttonDown) override;
};

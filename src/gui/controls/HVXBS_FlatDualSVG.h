#pragma once

#include "gui/controls/HVXButtonStyleBase.h"

// One of two icons, the second while the button is on, coloured by the button's state.
class HVXBS_FlatDualSVG : public HVXButtonStyleBase
{
public:
    explicit HVXBS_FlatDualSVG (HVXButton& owner);
    ~HVXBS_FlatDualSVG() override;

    void paint (juce::Graphics& g, bool mouseOver, bool buttonDown) override;
};

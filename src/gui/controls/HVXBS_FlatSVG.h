#pragma once

#include "gui/controls/HVXButtonStyleBase.h"

// An icon coloured by the button's state; a held-down button looks like its state without the press.
class HVXBS_FlatSVG : public HVXButtonStyleBase
{
public:
    explicit HVXBS_FlatSVG (HVXButton& owner);
    ~HVXBS_FlatSVG() override;

    void paint (juce::Graphics& g, bool mouseOver, bool buttonDown) override;
};

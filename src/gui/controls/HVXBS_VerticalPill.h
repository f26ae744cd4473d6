#pragma once

#include "gui/controls/HVXButtonStyleBase.h"

// An outlined pill with the text turned a quarter turn to read from bottom to top.
class HVXBS_VerticalPill : public HVXButtonStyleBase
{
public:
    explicit HVXBS_VerticalPill (HVXButton& owner);
    ~HVXBS_VerticalPill() override;

    void paint (juce::Graphics& g, bool mouseOver, bool buttonDown) override;
};

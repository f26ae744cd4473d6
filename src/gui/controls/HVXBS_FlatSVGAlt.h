#pragma once

#include "gui/controls/HVXButtonStyleBase.h"

// An icon coloured by the button's state; held down it shows the on-and-hovered colour.
class HVXBS_FlatSVGAlt : public HVXButtonStyleBase
{
public:
    explicit HVXBS_FlatSVGAlt (HVXButton& owner);
    ~HVXBS_FlatSVGAlt() override;

    void paint (juce::Graphics& g, bool mouseOver, bool buttonDown) override;
};

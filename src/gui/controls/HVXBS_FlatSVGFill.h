#pragma once

#include "gui/controls/HVXButtonStyleBase.h"

// A filled disc behind an icon coloured by the button's state.
class HVXBS_FlatSVGFill : public HVXButtonStyleBase
{
public:
    explicit HVXBS_FlatSVGFill (HVXButton& owner);
    ~HVXBS_FlatSVGFill() override;

    void paint (juce::Graphics& g, bool mouseOver, bool buttonDown) override;

    juce::Colour backplateColour;
    juce::Colour onBackplateColour;
};

#pragma once

#include "gui/controls/HVXButtonStyleBase.h"

// A raised disc with an icon coloured by the button's state.
class HVXBS_NeumorphicSVG : public HVXButtonStyleBase
{
public:
    explicit HVXBS_NeumorphicSVG (HVXButton& owner);
    ~HVXBS_NeumorphicSVG() override;

    void paint (juce::Graphics& g, bool mouseOver, bool buttonDown) override;
    void buttonResized() override;

    juce::Path outline;
};

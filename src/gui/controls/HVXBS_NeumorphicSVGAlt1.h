#pragma once

#include "gui/controls/HVXButtonStyleBase.h"

// A raised pill with an inner disc while on and an icon, light while on.
class HVXBS_NeumorphicSVGAlt1 : public HVXButtonStyleBase
{
public:
    explicit HVXBS_NeumorphicSVGAlt1 (HVXButton& owner);
    ~HVXBS_NeumorphicSVGAlt1() override;

    void paint (juce::Graphics& g, bool mouseOver, bool buttonDown) override;
    void buttonResized() override;

    juce::Path outline;
};

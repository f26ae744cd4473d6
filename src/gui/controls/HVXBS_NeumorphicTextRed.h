#pragma once

#include "gui/controls/HVXButtonStyleBase.h"

// A raised pill with the button text, red and orange when on.
class HVXBS_NeumorphicTextRed : public HVXButtonStyleBase
{
public:
    explicit HVXBS_NeumorphicTextRed (HVXButton& owner);
    ~HVXBS_NeumorphicTextRed() override;

    void paint (juce::Graphics& g, bool mouseOver, bool buttonDown) override;
    void buttonResized() override;

    juce::Path outline;
};

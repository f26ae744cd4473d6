#pragma once

#include "gui/controls/HVXButtonStyleBase.h"

// A raised pill with a flat body and the button text, purple when on.
class HVXBS_NeumorphicTextAlt2 : public HVXButtonStyleBase
{
public:
    explicit HVXBS_NeumorphicTextAlt2 (HVXButton& owner);
    ~HVXBS_NeumorphicTextAlt2() override;

    void paint (juce::Graphics& g, bool mouseOver, bool buttonDown) override;
    void buttonResized() override;

    juce::Path outline;
};

#pragma once

#include "gui/controls/HVXButtonStyleBase.h"

// A raised pill with an inner disc while on and the button text, whose sharp and flat signs can
// be drawn in the symbol typeface.
class HVXBS_NeumorphicTextAlt1 : public HVXButtonStyleBase
{
public:
    explicit HVXBS_NeumorphicTextAlt1 (HVXButton& owner);
    ~HVXBS_NeumorphicTextAlt1() override;

    void paint (juce::Graphics& g, bool mouseOver, bool buttonDown) override;
    void buttonResized() override;

    juce::Path outline;
};

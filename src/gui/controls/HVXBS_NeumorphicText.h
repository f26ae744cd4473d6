#pragma once

#include "gui/controls/HVXButtonStyleBase.h"

// The default look: a raised pill with the button text, purple when on, with a colouring of its
// own while held down.
class HVXBS_NeumorphicText : public HVXButtonStyleBase
{
public:
    explicit HVXBS_NeumorphicText (HVXButton& owner);
    ~HVXBS_NeumorphicText() override;

    void paint (juce::Graphics& g, bool mouseOver, bool buttonDown) override;
    void buttonResized() override;

    juce::Path outline;
};

#pragma once

#include "gui/controls/HVXButtonStyleBase.h"

// An icon at the top left and the text across the top, in the state's colour.
class HVXBSDrevin_InstrumentTabButton : public HVXButtonStyleBase
{
public:
    explicit HVXBSDrevin_InstrumentTabButton (HVXButton& owner);
    ~HVXBSDrevin_InstrumentTabButton() override;

    void paint (juce::Graphics& g, bool mouseOver, bool buttonDown) override;
};

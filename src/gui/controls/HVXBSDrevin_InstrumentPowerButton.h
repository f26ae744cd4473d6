#pragma once

#include "gui/controls/HVXButtonStyleBase.h"

// An icon and a small label at the top left; a gradient shape under the pointer.
class HVXBSDrevin_InstrumentPowerButton : public HVXButtonStyleBase
{
public:
    explicit HVXBSDrevin_InstrumentPowerButton (HVXButton& owner);
    ~HVXBSDrevin_InstrumentPowerButton() override;

    void paint (juce::Graphics& g, bool mouseOver, bool buttonDown) override;

    bool roundTopLeft = true;
};

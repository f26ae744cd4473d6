#pragma once

#include "gui/controls/HVXButtonStyleBase.h"

// The right tab of a pair, with a curved right side and an icon, coloured by its state.
class HVXBSDrevin_DistortionTabRight : public HVXButtonStyleBase
{
public:
    explicit HVXBSDrevin_DistortionTabRight (HVXButton& owner);
    ~HVXBSDrevin_DistortionTabRight() override;

    void paint (juce::Graphics& g, bool mouseOver, bool buttonDown) override;
};

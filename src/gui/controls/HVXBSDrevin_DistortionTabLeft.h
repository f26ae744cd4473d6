#pragma once

#include "gui/controls/HVXButtonStyleBase.h"

// The left tab of a pair, with a curved left side and an icon; it shows its accent colour whenever
// it is not hovered.
class HVXBSDrevin_DistortionTabLeft : public HVXButtonStyleBase
{
public:
    explicit HVXBSDrevin_DistortionTabLeft (HVXButton& owner);
    ~HVXBSDrevin_DistortionTabLeft() override;

    void paint (juce::Graphics& g, bool mouseOver, bool buttonDown) override;
};

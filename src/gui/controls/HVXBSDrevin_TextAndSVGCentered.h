#pragma once

#include "gui/controls/HVXButtonStyleBase.h"

// An icon and the text centred as one group, side by side or stacked.
class HVXBSDrevin_TextAndSVGCentered : public HVXButtonStyleBase
{
public:
    explicit HVXBSDrevin_TextAndSVGCentered (HVXButton& owner);
    ~HVXBSDrevin_TextAndSVGCentered() override;

    void paint (juce::Graphics& g, bool mouseOver, bool buttonDown) override;

    float iconTextGap = 7.0f;
    float offsetX = 0.0f;
    bool stacked = false;
};

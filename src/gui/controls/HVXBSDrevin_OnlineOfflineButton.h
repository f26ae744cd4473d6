#pragma once

#include "gui/controls/HVXButtonStyleBase.h"

// A two-segment switch, "Local" (off) and "Cloud" (on); the button text is not shown.
class HVXBSDrevin_OnlineOfflineButton : public HVXButtonStyleBase
{
public:
    explicit HVXBSDrevin_OnlineOfflineButton (HVXButton& owner);
    ~HVXBSDrevin_OnlineOfflineButton() override;

    void paint (juce::Graphics& g, bool mouseOver, bool buttonDown) override;

    HVXSvgIcon localIcon;
    HVXSvgIcon cloudIcon;
    HVXSvgIcon localSegment;
    HVXSvgIcon cloudSegment;
};

#pragma once

#include "gui/controls/HVXButtonStyleBase.h"

// One tab of a row of three (tabPosition 0 left, 1 middle, 2 right).
class HVXBSDrevin_MBWidgetTab : public HVXButtonStyleBase
{
public:
    explicit HVXBSDrevin_MBWidgetTab (HVXButton& owner);
    ~HVXBSDrevin_MBWidgetTab() override;

    void paint (juce::Graphics& g, bool mouseOver, bool buttonDown) override;

    int tabPosition = 1; // the owner chooses; a middle tab until then
};

#pragma once

#include "gui/controls/HVXButtonStyleBase.h"

// A row of a popup list: an optional icon and the text on a background that shows the state.
class HVXBSDrevin_ContentPopupRow : public HVXButtonStyleBase
{
public:
    explicit HVXBSDrevin_ContentPopupRow (HVXButton& owner);
    ~HVXBSDrevin_ContentPopupRow() override;

    void paint (juce::Graphics& g, bool mouseOver, bool buttonDown) override;
};

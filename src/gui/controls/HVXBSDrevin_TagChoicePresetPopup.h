#pragma once

#include "gui/controls/HVXButtonStyleBase.h"

// A 124 by 30 pill with the text and a down chevron, at the button's top left whatever its size.
class HVXBSDrevin_TagChoicePresetPopup : public HVXButtonStyleBase
{
public:
    explicit HVXBSDrevin_TagChoicePresetPopup (HVXButton& owner);
    ~HVXBSDrevin_TagChoicePresetPopup() override;

    void paint (juce::Graphics& g, bool mouseOver, bool buttonDown) override;
    // The pill's size; the button keeps the size its parent gives it.
    juce::Rectangle<int> getFixedBounds() const override { return { 0, 0, 124, 30 }; }

    HVXSvgIcon chevronIcon;
};

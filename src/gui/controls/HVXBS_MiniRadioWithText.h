#pragma once

#include "gui/controls/HVXButtonStyleBase.h"

// A small radio dot with a label, both in the state's colour.
class HVXBS_MiniRadioWithText : public HVXButtonStyleBase
{
public:
    explicit HVXBS_MiniRadioWithText (HVXButton& owner);
    ~HVXBS_MiniRadioWithText() override;

    void paint (juce::Graphics& g, bool mouseOver, bool buttonDown) override;
};

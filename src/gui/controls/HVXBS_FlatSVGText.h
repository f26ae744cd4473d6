#pragma once

#include "gui/controls/HVXButtonStyleBase.h"

// An icon and the button text as one group (icon, gap, text), aligned as a whole in the button.
class HVXBS_FlatSVGText : public HVXButtonStyleBase
{
public:
    explicit HVXBS_FlatSVGText (HVXButton& owner);
    ~HVXBS_FlatSVGText() override;

    void paint (juce::Graphics& g, bool mouseOver, bool buttonDown) override;

    int alignment = juce::Justification::centred;
    int iconTextGap = 6;
    int offsetX = 0;
    int iconWidth = -1; // -1: measure the icon
    int unusedWidth = -1;
    juce::Font textFont;
};

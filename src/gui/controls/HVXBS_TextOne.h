#pragma once

#include "gui/controls/HVXButtonStyleBase.h"

// The button text alone in the state's colour, with an optional rounded background, a two-line form
// (split at the first line feed) and a form turned to read from bottom to top.
class HVXBS_TextOne : public HVXButtonStyleBase
{
public:
    explicit HVXBS_TextOne (HVXButton& owner);
    ~HVXBS_TextOne() override;

    void paint (juce::Graphics& g, bool mouseOver, bool buttonDown) override;

    bool drawBackground = false;
    juce::Colour backgroundColour { 0x00000000 };
    bool rotateText = false;
    juce::Point<int> textInsets;
};

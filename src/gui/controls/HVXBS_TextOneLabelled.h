#pragma once

#include "gui/controls/HVXBS_TextOne.h"

// A label of its own, two spaces and the button text in the state's colour, as one centred line.
class HVXBS_TextOneLabelled : public HVXBS_TextOne
{
public:
    explicit HVXBS_TextOneLabelled (HVXButton& owner);
    ~HVXBS_TextOneLabelled() override;

    void paint (juce::Graphics& g, bool mouseOver, bool buttonDown) override;
    void setText (const juce::String& text, int value) override;

    juce::AttributedString labelledText;
    juce::String labelText;
    juce::Colour labelColour;
};

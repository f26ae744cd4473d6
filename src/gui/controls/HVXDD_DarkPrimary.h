#pragma once

#include "gui/controls/HVXDropdownStyleBase.h"

// The drop-down's default look: a dark gradient pill with a gradient outline, separator lines inside
// the arrows, a small down chevron near the right end, and the text on the left.
class HVXDD_DarkPrimary : public HVXDropdownStyleBase
{
public:
    HVXDD_DarkPrimary();

    void paint (juce::Graphics& g, juce::Rectangle<int> bounds, juce::Path outline, bool mouseOver,
                juce::String text, HVXProcessorInterface* processor) override;
};

#pragma once

#include "gui/controls/HVXDropdownStyleBase.h"

// The filter-type drop-down's look: no background, outline, separators, chevron or shadow, only
// centred text between two thin stroked arrows at the very edges.
class HVXDD_FlatTextCentered : public HVXDropdownStyleBase
{
public:
    HVXDD_FlatTextCentered();

    void paint (juce::Graphics& g, juce::Rectangle<int> bounds, juce::Path outline, bool mouseOver,
                juce::String text, HVXProcessorInterface* processor) override;
};

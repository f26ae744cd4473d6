#pragma once

#include "gui/controls/HVXButtonStyleBase.h"

// A list row: a pill background and outline only while on or hovered, the text at the left.
class HVXBS_PresetBrowserRow : public HVXButtonStyleBase
{
public:
    explicit HVXBS_PresetBrowserRow (HVXButton& owner);
    ~HVXBS_PresetBrowserRow() override;

    void paint (juce::Graphics& g, bool mouseOver, bool buttonDown) override;
};

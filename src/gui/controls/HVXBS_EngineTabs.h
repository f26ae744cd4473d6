#pragma once

#include "gui/controls/HVXButtonStyleBase.h"

// A tab with a gradient body while on, and an icon and the text centred together.
class HVXBS_EngineTabs : public HVXButtonStyleBase
{
public:
    explicit HVXBS_EngineTabs (HVXButton& owner);
    ~HVXBS_EngineTabs() override;

    void paint (juce::Graphics& g, bool mouseOver, bool buttonDown) override;
    void buttonResized() override;

    juce::Path outline;
};

#pragma once

#include "gui/controls/HVXButtonStyleBase.h"

// An icon in fixed accent colours by state; the four state colours are not used.
class HVXBS_FlatSVGPrimaryColor : public HVXButtonStyleBase
{
public:
    explicit HVXBS_FlatSVGPrimaryColor (HVXButton& owner);
    ~HVXBS_FlatSVGPrimaryColor() override;

    void paint (juce::Graphics& g, bool mouseOver, bool buttonDown) override;
};

#pragma once

#include "gui/controls/HVXButtonStyleBase.h"

// A raised rounded rectangle with an icon and the button text side by side as one centred group;
// the loading button's look.
class HVXBS_NeumorphicV2 : public HVXButtonStyleBase
{
public:
    explicit HVXBS_NeumorphicV2 (HVXButton& owner);
    ~HVXBS_NeumorphicV2() override;

    void paint (juce::Graphics& g, bool mouseOver, bool buttonDown) override;
    void buttonResized() override;

    juce::Path outline;
    juce::ColourGradient bodyGradient, outlineGradient, onBodyGradient, activeOutlineGradient;
};

#pragma once

#include "gui/controls/HVXButtonStyleBase.h"

// A navigation entry: an icon above its label, an accent marker at the left edge while on, and,
// unless in plain style, a background, edge lines and shadows.
class HVXBSDrevin_LeftBarNavButton : public HVXButtonStyleBase
{
public:
    explicit HVXBSDrevin_LeftBarNavButton (HVXButton& owner);
    ~HVXBSDrevin_LeftBarNavButton() override;

    void paint (juce::Graphics& g, bool mouseOver, bool buttonDown) override;
    // Flips plainStyle and sets the state colours for it.
    void togglePlainStyle();

    bool plainStyle = false;
    HVXShadowRenderer markerGlow;
};

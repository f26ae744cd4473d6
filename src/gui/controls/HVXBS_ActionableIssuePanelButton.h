#pragma once

#include "gui/controls/HVXButtonStyleBase.h"

// The full-width action bar of a popup panel, with optionally rounded bottom corners; a plain push
// button that never toggles.
class HVXBS_ActionableIssuePanelButton : public HVXButtonStyleBase
{
public:
    explicit HVXBS_ActionableIssuePanelButton (HVXButton& owner);
    ~HVXBS_ActionableIssuePanelButton() override;

    void paint (juce::Graphics& g, bool mouseOver, bool buttonDown) override;

    bool roundBottomLeft = false;
    bool roundBottomRight = false;
};

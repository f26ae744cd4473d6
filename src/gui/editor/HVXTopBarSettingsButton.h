#pragma once

#include "gui/controls/HVXButton.h"

// The gear of the top bar; the preset bar gives it its click action (the settings menu).
class HVXTopBarSettingsButton : public HVXButton
{
public:
    explicit HVXTopBarSettingsButton (HVXProcessorInterface* processor);
    ~HVXTopBarSettingsButton() override;

private:
    JUCE_DECLARE_NON_COPYABLE (HVXTopBarSettingsButton)
};

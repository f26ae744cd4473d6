#pragma once

#include "foundation/HVXMessageListener.h"
#include "gui/controls/HVXButton.h"

// The tooltip-mode switch of the top bar: a press flips the global setting "TOOLTIP_STATE" and
// announces it; the button's toggle state always mirrors the setting. Message thread only.
class HVXTopBarTooltipButton : public HVXButton,
                               public HVXMessageListener
{
public:
    explicit HVXTopBarTooltipButton (HVXProcessorInterface* processor);
    ~HVXTopBarTooltipButton() override;

    void mouseDown (const juce::MouseEvent& event) override;
    void messageReceived (const HVXMessage* message) override;

    // "TOOLTIP_STATE" as the button reads it: false when missing.
    bool readTooltipState();

private:
    JUCE_DECLARE_NON_COPYABLE (HVXTopBarTooltipButton)
};

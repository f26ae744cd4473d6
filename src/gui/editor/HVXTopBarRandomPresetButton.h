#pragma once

#include "gui/controls/HVXButton.h"

// The random button of the top bar: every press, with any mouse button, loads a sub-preset of the
// panel's kind picked at random (HVXRandomSubPreset), never the loaded one nor the User folder's
// "Default". Message thread only.
class HVXTopBarRandomPresetButton : public HVXButton
{
public:
    explicit HVXTopBarRandomPresetButton (HVXProcessorInterface* processor);
    ~HVXTopBarRandomPresetButton() override;

    void setSubPresetTarget (const juce::String& kind, int nodeId);
    void mouseDown (const juce::MouseEvent& event) override;

    juce::String subPresetKind;
    int subPresetNodeId = -1;

private:
    JUCE_DECLARE_NON_COPYABLE (HVXTopBarRandomPresetButton)
};

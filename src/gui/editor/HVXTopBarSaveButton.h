#pragma once

#include "gui/controls/HVXButton.h"

#include <functional>
#include <memory>

// The save button of the top bar: every press, with any mouse button, opens the save dialog in the
// User folder of the panel's sub-preset kind and hands the chosen file to the save flow
// (HVXSubPresetSaveFlow), which checks it and writes the node's state there. The dialog runs
// asynchronously; its result is acted on only while the button still exists. Message thread only.
class HVXTopBarSaveButton : public HVXButton
{
public:
    // Shows a save dialog starting in the folder and calls back with the chosen file, or with no
    // file when the user cancelled.
    using FileChooserLauncher = std::function<void (const juce::File& startFolder, std::function<void (const juce::File&)>)>;

    explicit HVXTopBarSaveButton (HVXProcessorInterface* processor);
    ~HVXTopBarSaveButton() override;

    void setSubPresetTarget (const juce::String& kind, int nodeId);
    void mouseDown (const juce::MouseEvent& event) override;

    juce::String subPresetKind;
    int subPresetNodeId = -1;
    // The native dialog by default; tests put a scripted answer here.
    FileChooserLauncher launchChooser;

private:
    void launchNativeChooser (const juce::File& startFolder, std::function<void (const juce::File&)> onChosen);

    std::unique_ptr<juce::FileChooser> chooser;

    JUCE_DECLARE_WEAK_REFERENCEABLE (HVXTopBarSaveButton)
    JUCE_DECLARE_NON_COPYABLE (HVXTopBarSaveButton)
};

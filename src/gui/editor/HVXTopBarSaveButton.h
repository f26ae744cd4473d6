#pragma once

#include "gui/controls/HVXButton.h"
#include "gui/foundation/HVXFileDialog.h"

#include <functional>
#include <memory>

// The save button of the top bar: every press, with any mouse button, opens the save dialog in the
// User folder of the panel's sub-preset kind and hands the chosen file to the save flow
// (HVXSubPresetSaveFlow), which checks it and writes the node's state there with the ".xml"
// extension. When the chosen name lacks the extension and a preset of that name with it exists,
// the user is asked before it is replaced, as the dialog asks for the file it was given. The
// dialog and the question run asynchronously; their results are acted on only while the button
// still exists. Both open centred on the window that holds the button, wholly on its screen.
// Message thread only.
class HVXTopBarSaveButton : public HVXButton
{
public:
    // Shows a save dialog starting in the folder and calls back with the chosen file, or with no
    // file when the user cancelled.
    using FileChooserLauncher = std::function<void (const juce::File& startFolder, std::function<void (const juce::File&)>)>;

    // Asks whether the existing file may be replaced and calls back with the answer.
    using ReplaceQuestion = std::function<void (const juce::File& existing, std::function<void (bool)>)>;

    explicit HVXTopBarSaveButton (HVXProcessorInterface* processor);
    ~HVXTopBarSaveButton() override;

    void setSubPresetTarget (const juce::String& kind, int nodeId);
    void mouseDown (const juce::MouseEvent& event) override;

    juce::String subPresetKind;
    int subPresetNodeId = -1;
    // The save dialog by default; tests put a scripted answer here.
    FileChooserLauncher launchChooser;
    // An alert window by default; tests may answer it themselves.
    ReplaceQuestion askToReplace;

private:
    void launchSaveDialog (const juce::File& startFolder, std::function<void (const juce::File&)> onChosen);
    void showReplaceQuestion (const juce::File& existing, std::function<void (bool)> onAnswer);
    void saveAs (const juce::File& chosen);

    std::unique_ptr<HVXFileDialog> saveDialog;

    JUCE_DECLARE_WEAK_REFERENCEABLE (HVXTopBarSaveButton)
    JUCE_DECLARE_NON_COPYABLE (HVXTopBarSaveButton)
};

/*
 * Carries a save through up to two asynchronous steps, the file choice and the replace question,
 * before saveAs passes the result to HVXSubPresetSaveFlow. Each step continues in a callback, so
 * mouseDown returns before anything is written. Both steps go through replaceable function
 * members, and setSubPresetTarget must have named the kind and node before a press.
 */
#include "gui/editor/HVXTopBarSaveButton.h"

#include "gui/controls/HVXButtonLookTable.h"
#include "HVXAssets.h"
#include "foundation/HVXDataFolders.h"
#include "gui/editor/HVXSubPresetSaveFlow.h"
#include "gui/help/HVXHelpTexts.h"
#include "plugin/HVXSubPresetFiles.h"

HVXTopBarSaveButton::HVXTopBarSaveButton (HVXProcessorInterface* processor)
    : HVXButton (processor)
{
    setStyle (HVXButtonLookTable::flatSvg);
    setClickingTogglesState (false);
    setTooltip (HVXHelpTexts::savePreset);
    getStyle().icon.setSvgData (HVXAssets::saveIcon_svg, HVXAssets::saveIcon_svgSize);

    launchChooser = [this] (const juce::File& startFolder, std::function<void (const juce::File&)> onChosen) { launchSaveDialog (startFolder, std::move (onChosen)); };

    askToReplace = [this] (const juce::File& existing, std::function<void (bool)> onAnswer) { showReplaceQuestion (existing, std::move (onAnswer)); };
}

HVXTopBarSaveButton::~HVXTopBarSaveButton() = default;

void HVXTopBarSaveButton::setSubPresetTarget (const juce::String& kind, int nodeId)
{
    subPresetKind = kind;
    subPresetNodeId = nodeId;
}

void HVXTopBarSaveButton::mouseDown (const juce::MouseEvent& event)
{
    HVXButton::mouseDown (event);

    const auto userFolder = hvx::getUserSubPresetFolder (subPresetKind);
    // The callbacks may run after the button is gone; the weak reference then reads as null, where
    // a captured this would dangle.
    juce::WeakReference<HVXTopBarSaveButton> self (this);

    launchChooser (userFolder, [self] (const juce::File& chosen) {
        if (self == nullptr || chosen == juce::File())
            return;

        // If "Bass" is chosen while "Bass.xml" exists, the dialog's own warning looked for "Bass"
        // and did not ask, so the question follows here.
        if (! HVXSubPresetSaveFlow::replacesAnotherFile (chosen))
        {
            self->saveAs (chosen);
            return;
        }

        // The question names the file with its extension, the one that would be replaced, while
        // saveAs still gets the name as chosen.
        self->askToReplace (hvx::withSubPresetExtension (chosen), [self, chosen] (bool replace) {
            if (self != nullptr && replace)
                self->saveAs (chosen);
        });
    });
}

void HVXTopBarSaveButton::saveAs (const juce::File& chosen)
{
    HVXSubPresetSaveFlow::save (HVXButton::processorInterface, subPresetKind, subPresetNodeId, chosen);
}

void HVXTopBarSaveButton::showReplaceQuestion (const juce::File& existing, std::function<void (bool)> onAnswer)
{
    // The same question, in the same words, that the file dialog asks about the file it was given.
    const auto options = juce::MessageBoxOptions()
                             .withIconType (juce::MessageBoxIconType::WarningIcon)
                             .withTitle (TRANS ("File already exists"))
                             .withMessage (TRANS ("There's already a file called: FLNM").replace ("FLNM", existing.getFullPathName())
                                           + "\n\n" + TRANS ("Are you sure you want to overwrite it?"))
                             .withButton (TRANS ("Overwrite"))
                             .withButton (TRANS ("Cancel"))
                             .withAssociatedComponent (this);

    // With two buttons JUCE returns 1 for the first and 0 for the second, so Overwrite must stay
    // first; Cancel gives 0 and answers false.
    constexpr int overwriteButtonResult = 1;
    juce::AlertWindow::showAsync (options, [onAnswer = std::move (onAnswer)] (int result) { onAnswer (result == overwriteButtonResult); });
}

void HVXTopBarSaveButton::launchSaveDialog (const juce::File& startFolder, std::function<void (const juce::File&)> onChosen)
{
    // Held in a member because the dialog has to outlive this call; a later press replaces the
    // previous dialog object.
    saveDialog = std::make_unique<HVXFileDialog> ("Save preset", startFolder, "*.xml",
                                                  juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                                                      | juce::FileBrowserComponent::warnAboutOverwriting);
    saveDialog->launch (this, std::move (onChosen));
}

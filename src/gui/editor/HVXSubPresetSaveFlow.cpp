#include "gui/editor/HVXSubPresetSaveFlow.h"

#include "foundation/HVXActionableIssueManager.h"
#include "foundation/HVXDataFolders.h"
#include "foundation/HVXIssueNotification.h"
#include "foundation/HVXMessageManagerInterface.h"
#include "foundation/HVXProcessorInterface.h"
#include "foundation/HVXSharedVocabulary.h"
#include "graph/HVXAudioGraphManagerInterface.h"
#include "graph/HVXProcessorNodeBase.h"
#include "online/HVXAnalyticsManagerInterface.h"
#include "plugin/HVXPresetManagerInterface.h"
#include "plugin/HVXSubPresetActions.h"
#include "plugin/HVXSubPresetFiles.h"

#include <filesystem>
#include <memory>

namespace
{
const juce::String emptyFileName { ".xml" };

const juce::Identifier& subPresetNameKey() { return CommonNodePropertyIds[1]; }

// The path with every symbolic link resolved as far as the path exists.
juce::String resolvedPath (const juce::File& file)
{
    std::error_code error;
    const auto resolved = std::filesystem::weakly_canonical (file.getFullPathName().toStdString(), error);
    return error ? file.getFullPathName() : juce::String (resolved.string());
}
} // namespace

const juce::String HVXSubPresetSaveFlow::forbiddenCharacters { "<>:\"/\\|?*" };

juce::String HVXSubPresetSaveFlow::findForbiddenCharacters (const juce::String& name)
{
    juce::String found;

    for (const auto character : forbiddenCharacters)
        if (name.containsChar (character))
            found << juce::String::charToString (character);

    return found;
}

bool HVXSubPresetSaveFlow::isTwoLevelsBelowSubPresets (const juce::File& file)
{
    const auto third = file.getParentDirectory().getParentDirectory().getParentDirectory();
    return resolvedPath (third) == resolvedPath (hvx::getSubPresetsFolder());
}

bool HVXSubPresetSaveFlow::replacesAnotherFile (const juce::File& chosenFile)
{
    const auto target = hvx::withSubPresetExtension (chosenFile);
    return target != chosenFile && target.existsAsFile();
}

HVXSubPresetSaveFlow::Outcome HVXSubPresetSaveFlow::save (HVXProcessorInterface* processor, const juce::String& kind,
                                                          int nodeId, const juce::File& chosenFile)
{
    // The dialog may hand back a name without the extension; the preset is written with it all the
    // same, and every check is made on the name that is written.
    const auto target = hvx::withSubPresetExtension (chosenFile);
    const auto trimmedName = target.getFileName().trim();
    const auto forbidden = findForbiddenCharacters (trimmedName);

    // Every check comes before anything is changed: a refusal must not rename the loaded sub-preset
    // after a file that was never written.
    if (! isTwoLevelsBelowSubPresets (target))
    {
        notify (processor, "Invalid preset location", "Please select a valid location such as the \"User\" folder.");
        return Outcome::invalidLocation;
    }

    if (! HVXActionableIssueManager::ensureFolderWritable (processor, target))
        return Outcome::notWritable;

    if (trimmedName.equalsIgnoreCase (emptyFileName))
    {
        notify (processor, "Empty preset name", "Enter a name for your preset, and try again.");
        return Outcome::emptyName;
    }

    if (forbidden.isNotEmpty())
    {
        notify (processor, "Incompatible preset name", "Preset names cannot contain \"" + forbidden + "\"");
        return Outcome::forbiddenCharacters;
    }

    auto* presets = processor->getPresetManager();
    auto* graph = processor->getAudioGraphManager();
    auto* node = graph != nullptr ? graph->getNode (nodeId) : nullptr;
    const auto previousName = node != nullptr ? node->getNodeState().getProperty (subPresetNameKey()) : juce::var();

    const auto subPreset = presets != nullptr
                               ? presets->getSubPresetActions()->writeSubPresetState (nodeId, target.getFileNameWithoutExtension())
                               : juce::ValueTree();

    if (! hvx::writeSubPresetFile (subPreset, target))
    {
        restoreSubPresetName (processor, nodeId, previousName);
        notify (processor, "Preset not saved",
                "The preset could not be written to \"" + target.getFullPathName() + "\".");
        return Outcome::writeFailed;
    }

    // The user chose to replace a preset that an earlier version saved without the extension: its
    // new content now lies in the ".xml" file, and the old one would show as a second entry of the
    // same name.
    if (target != chosenFile && hvx::isSubPresetFile (chosenFile) && chosenFile.existsAsFile())
        chosenFile.deleteFile();

    if (auto* bus = processor->getMessageManager())
        bus->postMessage (MessageNames::subPresetSaved, kind);

    if (auto* analytics = processor->getAnalyticsManager())
        analytics->countSessionAction (HVXAnalyticsManagerInterface::saveButtonPressed);

    return Outcome::saved;
}

void HVXSubPresetSaveFlow::notify (HVXProcessorInterface* processor, const juce::String& title, const juce::String& message)
{
    if (auto* issues = processor->getActionableIssueManager())
        issues->addIssue (std::make_shared<HVXIssues::Notification> (processor, title, message, juce::String(),
                                                                     HVXIssues::IssueBase::warningIcon()),
                          true, true);
}

void HVXSubPresetSaveFlow::restoreSubPresetName (HVXProcessorInterface* processor, int nodeId, const juce::var& previousName)
{
    auto* graph = processor->getAudioGraphManager();
    auto* node = graph != nullptr ? graph->getNode (nodeId) : nullptr;

    if (node == nullptr)
        return;

    if (previousName.isVoid())
        node->getNodeState().removeProperty (subPresetNameKey(), nullptr);
    else
        node->getNodeState().setProperty (subPresetNameKey(), previousName, nullptr);
}

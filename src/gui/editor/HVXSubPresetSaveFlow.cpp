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

HVXSubPresetSaveFlow::Outcome HVXSubPresetSaveFlow::save (HVXProcessorInterface* processor, const juce::String& kind,
                                                          int nodeId, const juce::File& chosenFile)
{
    const auto trimmedName = chosenFile.getFileName().trim();
    const auto forbidden = findForbiddenCharacters (trimmedName);

    // Every check comes before anything is changed: a refusal must not rename the loaded sub-preset
    // after a file that was never written.
    if (! isTwoLevelsBelowSubPresets (chosenFile))
    {
        notify (processor, "Invalid preset location", "Please select a valid location such as the \"User\" folder.");
        return Outcome::invalidLocation;
    }

    if (! HVXActionableIssueManager::ensureFolderWritable (processor, chosenFile))
        return Outcome::notWritable;

    if (trimmedName == emptyFileName)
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
                               ? presets->getSubPresetActions()->writeSubPresetState (nodeId, chosenFile.getFileNameWithoutExtension())
                               : juce::ValueTree();

    if (! hvx::writeSubPresetFile (subPreset, chosenFile))
    {
        restoreSubPresetName (processor, nodeId, previousName);
        notify (processor, "Preset not saved",
                "The preset could not be written to \"" + chosenFile.getFullPathName() + "\".");
        return Outcome::writeFailed;
    }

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

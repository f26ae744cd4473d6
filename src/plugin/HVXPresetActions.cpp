#include "plugin/HVXPresetActions.h"

#include "foundation/HVXActionableIssueManagerInterface.h"
#include "foundation/HVXMessageManagerInterface.h"
#include "foundation/HVXProcessorInterface.h"
#include "foundation/HVXSharedVocabulary.h"
#include "plugin/HVXPresetIssues.h"
#include "plugin/HVXPresetTreeKeys.h"

#include <juce_events/juce_events.h>

HVXPresetActions::HVXPresetActions (HVXProcessorInterface* processor)
    : HVXProcessorAccess (processor)
{
}

HVXPresetActions::~HVXPresetActions() = default;

//==============================================================================
juce::String HVXPresetActions::readPresetVersion (const juce::ValueTree& preset)
{
    return preset.getChildWithName (PresetTreeKeys::meta)
        .getProperty (PresetTreeKeys::version, PresetProductInfo::missingVersion)
        .toString();
}

//==============================================================================
juce::ValueTree HVXPresetActions::writeAppStateSection (int sectionIndex)
{
    if (sectionIndex == StateSectionIndex::processorGroupStates || sectionIndex == StateSectionIndex::processorGroupBankStates)
        return juce::ValueTree (StateSectionNames[sectionIndex]);

    juce::ValueTree section (StateSectionNames[StateSectionIndex::nodeProperties]);
    return section;
}

//==============================================================================
void HVXPresetActions::loadDiskBasedPresetFile (const juce::File& file, const juce::String& packName)
{
    if (file.getFullPathName().isEmpty() || ! file.existsAsFile())
    {
        queueIssueLater (hvx::makePresetFileMissingIssue (processorInterface, file));
        return;
    }

    const auto xml = juce::parseXML (file);

    // A well-formed file of another kind (another product's preset, a sub-preset) holds no
    // "App_State": loading it would reset every node and drop the connections.
    if (xml == nullptr || xml->getChildByName (PresetTreeKeys::appState) == nullptr)
    {
        queueIssueLater (hvx::makePresetFileUnreadableIssue (processorInterface, file));
        return;
    }

    juce::String uid;

    if (const auto* meta = xml->getChildByName (PresetTreeKeys::meta))
        uid = meta->getStringAttribute (PresetTreeKeys::uuid);

    loadPresetState (juce::ValueTree::fromXml (*xml), false, file.getFullPathName(),
                     file.getFileNameWithoutExtension(), uid, packName);
}

//==============================================================================
void HVXPresetActions::refuse (const juce::String& presetVersion)
{
    if (auto* issues = processorInterface->getActionableIssueManager())
        issues->addIssue (hvx::makeUpdateRequiredIssue (processorInterface, presetVersion), true, true);
}

void HVXPresetActions::postMessage (const juce::String& name, const juce::var& value1, const juce::var& value2)
{
    if (auto* bus = processorInterface->getMessageManager())
        bus->postMessage (name, value1, value2);
}

void HVXPresetActions::queueIssueLater (std::shared_ptr<HVXIssues::IssueBase> issue)
{
    juce::MessageManager::callAsync ([actions = juce::WeakReference<HVXPresetActions> (this), issue]
    {
        if (actions == nullptr)
            return;

        if (auto* issues = actions->processorInterface->getActionableIssueManager())
            issues->addIssue (issue, true, true);
    });
}

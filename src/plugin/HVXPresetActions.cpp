#include "plugin/HVXPresetActions.h"

#include "foundation/HVXActionableIssueManagerInterface.h"
#include "foundation/HVXMessageManagerInterface.h"
#include "foundation/HVXProcessorInterface.h"
#include "foundation/HVXSharedVocabulary.h"
#include "graph/HVXAudioGraphManagerInterface.h"
#include "graph/HVXNodeTypeNames.h"
#include "graph/HVXProcessorNodeBase.h"
#include "online/HVXVersionRecords.h"
#include "params/HVXParameterManagerInterface.h"
#include "plugin/HVXPresetIssues.h"
#include "plugin/HVXPresetManagerInterface.h"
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
bool HVXPresetActions::loadPresetState (juce::ValueTree preset, bool isSessionRestore, const juce::String& path,
                                        const juce::String& name, const juce::String& uid, const juce::String& pack)
{
    const auto presetVersion = readPresetVersion (preset);

    if (! isVersionSupported (presetVersion))
    {
        refuse (presetVersion);
        return false;
    }

    auto* graph = processorInterface->getAudioGraphManager();
    auto* record = processorInterface->getPresetManager()->getLoadedPresetInfo();

    postMessage (MessageNames::presetLoadStarted);
    processorInterface->fadeOutAndWait();

    if (graph != nullptr)
        graph->setRebuildsEnabled (false);

    record->path = path;
    record->name = name;
    record->uid = uid;
    record->pack = pack;
    record->version = presetVersion;
    record->isLoaded = true;

    const auto appState = preset.getChildWithName (PresetTreeKeys::appState);

    for (int index = 0; index < StateSectionIndex::count; ++index)
    {
        const auto section = appState.getChildWithName (StateSectionNames[index]);

        switch (index)
        {
            case StateSectionIndex::nodeProperties:
                restoreNodeStates (section, isSessionRestore);
                break;

            case StateSectionIndex::parameters:
                if (auto* parameterManager = processorInterface->getParameterManager())
                    parameterManager->setState (section, isSessionRestore);
                break;

            case StateSectionIndex::globalProperties:
                restoreProcessorSettings (section);
                break;

            case StateSectionIndex::connections:
                // The graph keeps its present connections when the section is missing or holds no
                // audio path, so a foreign or damaged tree never silences the plug-in.
                if (graph != nullptr)
                    graph->restoreConnections (section);
                break;

            default:
                break;
        }
    }

    if (graph != nullptr)
    {
        graph->setRebuildsEnabled (true);
        graph->reset();
    }

    // The version travels with the message: a listener reached later, on the message thread, finds
    // the record already back at the program version.
    postMessage (MessageNames::performPresetLoadStateValidations, isSessionRestore, presetVersion);
    record->version = PresetProductInfo::programVersion;
    postMessage (MessageNames::presetLoadFinished, isSessionRestore);

    processorInterface->resumeWithFadeIn();
    return true;
}

void HVXPresetActions::restoreNodeStates (const juce::ValueTree& section, bool isSessionRestore)
{
    auto* graph = processorInterface->getAudioGraphManager();

    if (graph == nullptr)
        return;

    for (auto* node : graph->getProcessorNodes())
    {
        auto savedState = section.getChildWithName (nodeTypeNameFromIndex (node->getNodeId()));

        node->suspendProcessing (true);
        node->beforeStateLoaded();

        if (savedState.isValid())
            HVXProcessorNodeBase::applyNodeState (*node, savedState, isSessionRestore);
        else
            node->initialiseNodeProperties();

        node->afterStateLoaded (isSessionRestore);
        node->suspendProcessing (false);
    }
}

void HVXPresetActions::restoreProcessorSettings (const juce::ValueTree& section)
{
    juce::ignoreUnused (section);
}

//==============================================================================
juce::ValueTree HVXPresetActions::writeAppStateSection (int sectionIndex)
{
    if (sectionIndex == StateSectionIndex::processorGroupStates || sectionIndex == StateSectionIndex::processorGroupBankStates)
        return juce::ValueTree (StateSectionNames[sectionIndex]);

    juce::ValueTree section (StateSectionNames[StateSectionIndex::nodeProperties]);

    if (auto* graph = processorInterface->getAudioGraphManager())
    {
        for (auto* node : graph->getProcessorNodes())
        {
            node->beforeStateSaved();

            juce::ValueTree nodeTree (nodeTypeNameFromIndex (node->getNodeId()));
            nodeTree.copyPropertiesAndChildrenFrom (node->getNodeState(), nullptr);
            section.appendChild (nodeTree, nullptr);
        }
    }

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

bool HVXPresetActions::isVersionSupported (const juce::String& presetVersion)
{
    return ! hvx::compareVersions (PresetProductInfo::programVersion, presetVersion, true);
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

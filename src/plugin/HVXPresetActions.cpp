#include "plugin/HVXPresetActions.h"

#include "foundation/HVXDataFileReader.h"

#include "foundation/HVXActionableIssueManagerInterface.h"
#include "foundation/HVXMessageManagerInterface.h"
#include "foundation/HVXLogStream.h"
#include "foundation/HVXProcessorInterface.h"
#include "foundation/HVXSafeXmlReader.h"
#include "foundation/HVXSharedVocabulary.h"
#include "graph/HVXAudioGraphManagerInterface.h"
#include "graph/HVXNodeTypeNames.h"
#include "graph/HVXProcessorNodeBase.h"
#include "online/HVXAnalyticsManagerInterface.h"
#include "online/HVXVersionRecords.h"
#include "params/HVXParameterManagerInterface.h"
#include "plugin/HVXPresetIssues.h"
#include "plugin/HVXPresetManagerInterface.h"
#include "plugin/HVXPresetTreeKeys.h"
#include "plugin/HVXProcessorSettings.h"

#include <juce_events/juce_events.h>

#include <cmath>
#include <limits>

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
bool HVXPresetActions::loadPresetState (const juce::ValueTree& preset, bool isSessionRestore, const juce::String& path,
                                        const juce::String& name, const juce::String& uid, const juce::String& pack)
{
    const auto presetVersion = readPresetVersion (preset);

    if (! isVersionSupported (presetVersion))
    {
        refuse (presetVersion);
        return false;
    }

    auto* graph = processorInterface->getAudioGraphManager();
    auto& record = *processorInterface->getPresetManager()->getLoadedPresetInfo();

    postMessage (MessageNames::presetLoadStarted);
    processorInterface->fadeOutAndWait();

    if (graph != nullptr)
        graph->setRebuildsEnabled (false);

    record.path = path;
    record.name = name;
    record.uid = uid;
    record.pack = pack;
    record.version = presetVersion;
    record.isLoaded = true;

    restoreSections (preset.getChildWithName (PresetTreeKeys::appState), isSessionRestore);

    if (graph != nullptr)
    {
        graph->setRebuildsEnabled (true);
        graph->reset();
    }

    // The version travels with the message: a listener reached later, on the message thread, finds
    // the record already back at the program version.
    postMessage (MessageNames::performPresetLoadStateValidations, isSessionRestore, presetVersion);
    record.version = PresetProductInfo::programVersion;
    postMessage (MessageNames::presetLoadFinished, isSessionRestore);

    // Restoring the host's saved state is no action of the user's.
    if (! isSessionRestore)
        if (auto* analytics = processorInterface->getAnalyticsManager())
            analytics->countSessionAction (HVXAnalyticsManagerInterface::presetLoaded);

    processorInterface->resumeWithFadeIn();
    return true;
}

void HVXPresetActions::restoreSections (const juce::ValueTree& appState, bool isSessionRestore)
{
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
                if (auto* graph = processorInterface->getAudioGraphManager())
                    graph->restoreConnections (section);
                break;

            default: // the two group sections hold nothing this program reads
                break;
        }
    }
}

void HVXPresetActions::restoreNodeStates (const juce::ValueTree& section, bool isSessionRestore)
{
    auto* graph = processorInterface->getAudioGraphManager();

    if (graph == nullptr)
        return;

    for (auto* node : graph->getProcessorNodes())
    {
        auto savedState = section.getChildWithName (nodeTypeNameFromIndex (node->getNodeId()));

        node->setProcessingSuspended (true);
        node->beforeStateLoaded();

        if (savedState.isValid())
            HVXProcessorNodeBase::applyNodeState (*node, savedState, isSessionRestore);
        else
            node->initialiseNodeProperties();

        node->afterStateLoaded (isSessionRestore);
        node->setProcessingSuspended (false);
    }
}

namespace
{
// The number of 2x oversampling stages a preset may ask for.
constexpr int minOversamplingFactor = 0;
constexpr int maxOversamplingFactor = 2;

// An int property of a saved tree: `fallback` when it is missing or no finite number, else its
// value held within the range of int (XML gives text, a tree built in memory any number). Text is
// read as JUCE reads a number ("2abc" as 2, "abc" as 0): an edited file keeps the number it starts
// with, and the oversampling factor is clamped and the block-size index looked up within its table
// whatever it reads.
int readInt (const juce::ValueTree& tree, const juce::Identifier& property, int fallback)
{
    if (! tree.hasProperty (property))
        return fallback;

    const auto value = (double) tree.getProperty (property);

    if (! std::isfinite (value))
        return fallback;

    return (int) juce::jlimit ((double) std::numeric_limits<int>::min(), (double) std::numeric_limits<int>::max(), value);
}
} // namespace

void HVXPresetActions::restoreProcessorSettings (const juce::ValueTree& section)
{
    auto* settings = processorInterface->getProcessorSettings();

    if (settings == nullptr)
        return;

    auto& tree = settings->settingsTree;

    // The value goes in before its flag goes up, so the audio thread never prepares for the old one.
    const auto oversamplingFactor = juce::jlimit (minOversamplingFactor, maxOversamplingFactor,
                                                  readInt (section, ProcessorSettingsKeys::oversamplingFactor,
                                                           HVXProcessorSettings::defaultOversamplingFactor));

    if (oversamplingFactor != (int) tree.getProperty (ProcessorSettingsKeys::oversamplingFactor))
    {
        tree.setProperty (ProcessorSettingsKeys::oversamplingFactor, oversamplingFactor, nullptr);
        settings->needsFullPrepare = true;
    }

    // Not clamped: the processor reads any index above the last as the largest block size.
    const auto internalBlockSize = readInt (section, ProcessorSettingsKeys::internalBlockSize,
                                            HVXProcessorSettings::defaultInternalBlockSize);

    if (internalBlockSize != (int) tree.getProperty (ProcessorSettingsKeys::internalBlockSize))
    {
        tree.setProperty (ProcessorSettingsKeys::internalBlockSize, internalBlockSize, nullptr);
        settings->needsGraphPrepare = true;
    }
}

//==============================================================================
juce::ValueTree HVXPresetActions::writeAppState()
{
    juce::ValueTree appState (PresetTreeKeys::appState);

    if (auto* parameterManager = processorInterface->getParameterManager())
        appState.appendChild (parameterManager->getState(), nullptr);

    appState.appendChild (writeAppStateSection (StateSectionIndex::nodeProperties), nullptr);

    if (auto* graph = processorInterface->getAudioGraphManager())
        appState.appendChild (graph->saveConnections (StateSectionNames[StateSectionIndex::connections]), nullptr);

    appState.appendChild (writeAppStateSection (StateSectionIndex::processorGroupStates), nullptr);
    appState.appendChild (writeAppStateSection (StateSectionIndex::processorGroupBankStates), nullptr);

    // A copy: the live settings tree stays where it is and keeps its listeners.
    if (auto* settings = processorInterface->getProcessorSettings())
        appState.appendChild (settings->settingsTree.createCopy(), nullptr);

    return appState;
}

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

    const auto parsed = HVXSafeXmlReader::parseDataFile (file, HVXDataFileReader::Kind::preset);
    const auto& xml = parsed.element;

    // A well-formed file of another kind (another product's preset, a sub-preset) holds no
    // "App_State": loading it would reset every node and drop the connections.
    if (xml == nullptr || xml->getChildByName (PresetTreeKeys::appState) == nullptr)
    {
        processorInterface->getOrCreateLogger()
            << LogLevel::warn << "Preset not loaded, "
            << (parsed ? "it holds no \"" + PresetTreeKeys::appState.toString() + "\"" : parsed.refusal)
            << ": " << file.getFullPathName();
        queueIssueLater (hvx::makePresetFileUnreadableIssue (processorInterface, file));
        return;
    }

    juce::String uid;

    if (const auto* meta = xml->getChildByName (PresetTreeKeys::meta))
        uid = meta->getStringAttribute (PresetTreeKeys::uuid);

    loadPresetState (HVXSafeXmlReader::toValueTree (*xml), false, file.getFullPathName(),
                     file.getFileNameWithoutExtension(), uid, packName);
}

bool HVXPresetActions::isVersionSupported (const juce::String& presetVersion)
{
    // Only a version that is certainly of a newer major is refused. One that cannot be compared
    // ("2.0", "2.0.0b", empty) is loaded: no update the notification could offer would read it
    // better, and whatever it holds is read like any other tree.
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
    juce::MessageManager::callAsync ([actions = juce::WeakReference<HVXPresetActions> (this), issue = std::move (issue)] {
        if (actions == nullptr)
            return;

        if (auto* issues = actions->processorInterface->getActionableIssueManager())
            issues->addIssue (issue, true, true);
    });
}

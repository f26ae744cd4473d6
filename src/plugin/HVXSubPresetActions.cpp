/*
 * Reads one node's state from an XML file and applies it to a node of the graph, or builds the
 * same kind of tree from a node's present state. Loading parses and checks the file first, then
 * runs a load function between the two fades; the standard function leads back here to
 * applyToNode. Applying replaces the tree's bypass with the node's own and saving strips it.
 */
#include "plugin/HVXSubPresetActions.h"

#include "foundation/HVXActionableIssueManagerInterface.h"
#include "foundation/HVXDataFileReader.h"
#include "foundation/HVXMessageManagerInterface.h"
#include "foundation/HVXLogStream.h"
#include "foundation/HVXProcessorInterface.h"
#include "foundation/HVXSafeXmlReader.h"
#include "foundation/HVXSharedVocabulary.h"
#include "graph/HVXAudioGraphManagerInterface.h"
#include "graph/HVXProcessorNodeBase.h"
#include "online/HVXAnalyticsManagerInterface.h"
#include "params/HVXParameterManagerInterface.h"
#include "plugin/HVXNodeKindName.h"
#include "plugin/HVXPresetIssues.h"
#include "plugin/HVXPresetTreeKeys.h"

namespace
{
// Both keys are positions in CommonNodePropertyIds, so reordering that list changes which property
// is kept back or named here.
const juce::Identifier& bypassedKey() { return CommonNodePropertyIds[0]; }
const juce::Identifier& subPresetNameKey() { return CommonNodePropertyIds[1]; }
} // namespace

HVXSubPresetActions::HVXSubPresetActions (HVXProcessorInterface* processor)
    : HVXProcessorAccess (processor)
{
}

juce::ValueTree HVXSubPresetActions::readSubPresetFile (const juce::File& file, juce::String* whyNot)
{
    const auto parsed = HVXSafeXmlReader::parseDataFile (file, HVXDataFileReader::Kind::subPreset);

    if (! parsed || ! NodeTypeNames.contains (parsed.element->getTagName()))
    {
        // A file that parsed carries no refusal text, so a wrong root gets a reason of its own.
        if (whyNot != nullptr)
            *whyNot = parsed ? "its root element names no node" : parsed.refusal;

        return {};
    }

    return HVXSafeXmlReader::toValueTree (*parsed.element);
}

void HVXSubPresetActions::loadSubPreset (const juce::File& file, const LoadFunction& loadFunction,
                                         const juce::String& kindName, bool withFade)
{
    if (file.getFullPathName().isEmpty() || ! file.existsAsFile())
        return;

    // Read before anything fades: a file that is not a sub-preset must not clear the node.
    juce::String whyNot;
    auto subPreset = readSubPresetFile (file, &whyNot);

    if (! subPreset.isValid())
    {
        processorInterface->getOrCreateLogger() << LogLevel::warn << "Sub-preset not loaded, " << whyNot << ": "
                                                << file.getFullPathName();

        if (auto* issues = processorInterface->getActionableIssueManager())
            issues->addIssue (hvx::makePresetFileUnreadableIssue (processorInterface, file), true, true);

        return;
    }

    // Nothing returns between here and resumeWithFadeIn; an early return added there would leave
    // the output faded out.
    if (withFade)
        processorInterface->fadeOutAndWait();

    if (loadFunction != nullptr)
        loadFunction (subPreset);

    if (withFade)
        processorInterface->resumeWithFadeIn();

    // Posted even when the load function changed nothing, for instance because the node is gone or
    // of another kind.
    if (auto* bus = processorInterface->getMessageManager())
        bus->postMessage (MessageNames::subPresetLoadFinished, kindName);

    if (auto* analytics = processorInterface->getAnalyticsManager())
        analytics->countSessionAction (HVXAnalyticsManagerInterface::subPresetLoaded);
}

//==============================================================================
HVXSubPresetActions::LoadFunction HVXSubPresetActions::getStandardSubPresetLoadFunction (int nodeId)
{
    // Captures the id and not the node, so each call looks the node up afresh and a node removed
    // meanwhile is simply skipped.
    return [this, nodeId] (juce::ValueTree& subPreset) { applyToNode (nodeId, subPreset); };
}

void HVXSubPresetActions::applyToNode (int nodeId, juce::ValueTree& subPreset)
{
    auto* graph = processorInterface->getAudioGraphManager();
    auto* node = graph != nullptr ? graph->getNode (nodeId) : nullptr;

    // A sub-preset of another kind of node is not this node's.
    if (node == nullptr || subPreset.getType().toString() != hvx::nodeKindNameOf (*node))
        return;

    auto nodeProperties = subPreset.getChildWithName (PresetTreeKeys::nodeProperties);
    const auto parameters = subPreset.getChildWithName (PresetTreeKeys::parameters);

    // The suspension spans both sections and the reset, so the node does not process with new
    // properties and old parameters.
    node->setProcessingSuspended (true);
    node->beforeStateLoaded();

    // Without the section the node keeps its state: applying nothing would clear every property.
    if (nodeProperties.isValid())
    {
        // The bypass belongs to the session, not to the sound: the node keeps its own.
        const auto& nodeState = node->getNodeState();

        // The tree is edited to match the node, in presence as well as value: if the file says
        // bypassed and the node has no such property, the file's is removed. ValueTree copies
        // share their data, so the caller's tree changes too.
        if (nodeState.hasProperty (bypassedKey()))
            nodeProperties.setProperty (bypassedKey(), nodeState.getProperty (bypassedKey()), nullptr);
        else
            nodeProperties.removeProperty (bypassedKey(), nullptr);

        HVXProcessorNodeBase::applyNodeState (*node, nodeProperties, false);
        node->afterStateLoaded (false);
    }

    // Independent of the properties above: a tree may bring either section alone, and without this
    // one the parameters stay as they are.
    if (parameters.isValid())
        if (auto* parameterManager = processorInterface->getParameterManager())
            parameterManager->setNodeState (parameters, nodeId);

    node->reset();
    node->setProcessingSuspended (false);
}

juce::ValueTree HVXSubPresetActions::writeSubPresetState (int nodeId, const juce::String& subPresetName)
{
    auto* graph = processorInterface->getAudioGraphManager();
    auto* node = graph != nullptr ? graph->getNode (nodeId) : nullptr;

    if (node == nullptr)
        return {};

    auto& nodeState = node->getNodeState();
    // This reference is the node's live state, so the name stays on the node after saving, and it
    // is set before the copy below so that the tree gets it as well.
    nodeState.setProperty (subPresetNameKey(), subPresetName, nullptr);

    juce::ValueTree subPreset (hvx::nodeKindNameOf (*node));
    juce::ValueTree nodeProperties (PresetTreeKeys::nodeProperties);
    juce::ValueTree parameters (PresetTreeKeys::parameters);
    subPreset.appendChild (juce::ValueTree (PresetTreeKeys::meta), nullptr);
    subPreset.appendChild (nodeProperties, nullptr);
    subPreset.appendChild (parameters, nullptr);

    // Comes before the copy, so that whatever the node writes into its state here is saved too.
    node->beforeStateSaved();
    // The section already hangs in the sub-preset and shares its data, so filling it now fills the
    // tree. The properties are copied, so removing the bypass next leaves the node's own in place.
    nodeProperties.copyPropertiesAndChildrenFrom (nodeState, nullptr);
    nodeProperties.removeProperty (bypassedKey(), nullptr);

    if (auto* parameterManager = processorInterface->getParameterManager())
        parameters.copyPropertiesAndChildrenFrom (parameterManager->getNodeState (nodeId), nullptr);

    return subPreset;
}

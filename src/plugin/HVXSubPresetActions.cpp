#include "plugin/HVXSubPresetActions.h"

#include "foundation/HVXActionableIssueManagerInterface.h"
#include "foundation/HVXMessageManagerInterface.h"
#include "foundation/HVXProcessorInterface.h"
#include "foundation/HVXSharedVocabulary.h"
#include "plugin/HVXPresetIssues.h"

HVXSubPresetActions::HVXSubPresetActions (HVXProcessorInterface* processor)
    : HVXProcessorAccess (processor)
{
}

HVXSubPresetActions::~HVXSubPresetActions() = default;

juce::ValueTree HVXSubPresetActions::readSubPresetFile (const juce::File& file)
{
    const auto xml = juce::parseXML (file);

    if (xml == nullptr || ! NodeTypeNames.contains (xml->getTagName()))
        return {};

    return juce::ValueTree::fromXml (*xml);
}

void HVXSubPresetActions::loadSubPreset (const juce::File& file, LoadFunction loadFunction,
                                         const juce::String& kindName, bool withFade)
{
    if (file.getFullPathName().isEmpty() || ! file.existsAsFile())
        return;

    // Read before anything fades: a file that is not a sub-preset must not clear the node.
    auto subPreset = readSubPresetFile (file);

    if (! subPreset.isValid())
    {
        if (auto* issues = processorInterface->getActionableIssueManager())
            issues->addIssue (hvx::makePresetFileUnreadableIssue (processorInterface, file), true, true);

        return;
    }

    if (withFade)
        processorInterface->fadeOutAndWait();

    if (loadFunction != nullptr)
        loadFunction (subPreset);

    if (withFade)
        processorInterface->resumeWithFadeIn();

    if (auto* bus = processorInterface->getMessageManager())
        bus->postMessage (MessageNames::subPresetLoadFinished, kindName);
}

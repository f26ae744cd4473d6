/*
 * Picks a random sub-preset and loads it into a node. loadRandom scans the kind's folder, asks
 * getPresentName what the node holds, lets findCandidates drop that and the user's default, then
 * draws one of the rest.
 */
#include "gui/editor/HVXRandomSubPreset.h"

#include "foundation/HVXDataFolders.h"
#include "foundation/HVXProcessorInterface.h"
#include "foundation/HVXSharedVocabulary.h"
#include "graph/HVXAudioGraphManagerInterface.h"
#include "graph/HVXProcessorNodeBase.h"
#include "plugin/HVXPresetManagerInterface.h"
#include "plugin/HVXSubPresetActions.h"
#include "plugin/HVXSubPresetFiles.h"

namespace
{
const juce::String userDefaultName { "Default" };
}

juce::StringArray HVXRandomSubPreset::findCandidates (const juce::StringArray& browsingOrder,
                                                      const juce::File& userFolder, const juce::String& presentName)
{
    juce::StringArray candidates;

    for (const auto& path : browsingOrder)
    {
        const juce::File file (path);
        const auto name = file.getFileNameWithoutExtension();
        // Both the folder and the name must match, so this test does not exclude a file called
        // Default in another folder.
        const bool isUserDefault = file.getParentDirectory().getFullPathName() == userFolder.getFullPathName()
                                   && name == userDefaultName;
        const bool isPresent = presentName.isNotEmpty() && name == presentName;

        if (! isUserDefault && ! isPresent)
            candidates.add (path);
    }

    return candidates;
}

juce::String HVXRandomSubPreset::getPresentName (HVXProcessorInterface* processor, int nodeId)
{
    auto* graph = processor->getAudioGraphManager();
    // A negative id or an absent graph gives a null node and so an empty name, which excludes
    // nothing.
    auto* node = nodeId >= 0 && graph != nullptr ? graph->getNode (nodeId) : nullptr;
    return node != nullptr ? node->getNodeState().getProperty (CommonNodePropertyIds[1]).toString() : juce::String();
}

juce::String HVXRandomSubPreset::loadRandom (HVXProcessorInterface* processor, const juce::String& kind, int nodeId,
                                             juce::Random& random)
{
    auto* actions = processor->getPresetManager()->getSubPresetActions();
    const auto candidates = findCandidates (hvx::scanPresetFolder (kind), hvx::getUserSubPresetFolder (kind),
                                            getPresentName (processor, nodeId));

    // This also happens when the sole file found is the one already loaded. nextInt needs a limit
    // above zero, so the draw below relies on this exit.
    if (candidates.isEmpty())
        return {};

    const auto& picked = candidates[random.nextInt (candidates.size())];
    actions->loadSubPreset (juce::File (picked), actions->getStandardSubPresetLoadFunction (nodeId), kind, true);
    return picked;
}

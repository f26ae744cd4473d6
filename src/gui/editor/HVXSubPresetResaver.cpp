/*
 * Runs each sub-preset file of a kind through a live node: read, load into the node, write the
 * node's state to the output folder. Because the node itself is the converter, resaveAll first
 * captures its state and name, fades the sound out, and restores both before fading in again. A
 * file that fails is noted by its relative path and the loop goes on, so one bad file does not end
 * the run.
 */
#include "gui/editor/HVXSubPresetResaver.h"

#include "foundation/HVXActionableIssueManagerInterface.h"
#include "foundation/HVXDataFolders.h"
#include "foundation/HVXFolderRevealer.h"
#include "foundation/HVXIssueNotification.h"
#include "foundation/HVXMessageManagerInterface.h"
#include "foundation/HVXProcessorInterface.h"
#include "foundation/HVXSharedVocabulary.h"
#include "graph/HVXAudioGraphManagerInterface.h"
#include "graph/HVXProcessorNodeBase.h"
#include "plugin/HVXPresetManagerInterface.h"
#include "plugin/HVXSubPresetActions.h"
#include "plugin/HVXSubPresetFiles.h"

#include <memory>

namespace
{
const juce::String userFolderName { "User" };
const juce::String outputFolderPrefix { "Resaved SubPresets - " };
constexpr int maxListedFailures = 10;

const juce::Identifier& subPresetNameKey() { return CommonNodePropertyIds[1]; }
} // namespace

juce::File HVXSubPresetResaver::getDesktopOutputFolder (const juce::String& kind)
{
    return juce::File::getSpecialLocation (juce::File::userDesktopDirectory).getChildFile (outputFolderPrefix + kind);
}

HVXSubPresetResaver::Result HVXSubPresetResaver::resaveAll (HVXProcessorInterface* processor, const juce::String& kind,
                                                            int nodeId, const juce::File& outputFolder)
{
    Result result;
    auto* actions = processor->getPresetManager()->getSubPresetActions();
    const auto load = actions->getStandardSubPresetLoadFunction (nodeId);
    const auto kindFolder = hvx::getSubPresetKindFolder (kind);

    auto* graph = processor->getAudioGraphManager();
    auto* node = graph != nullptr ? graph->getNode (nodeId) : nullptr;

    // Leaves before the fade and before any folder is created, so there is nothing to undo.
    if (node == nullptr)
        return result;

    // The name is read before any write or load can change it. It is kept as a var, so that a
    // missing name can be told from an empty one at the end.
    const auto previousName = node->getNodeState().getProperty (subPresetNameKey());
    auto captured = actions->writeSubPresetState (nodeId, previousName.toString());

    outputFolder.createDirectory();
    // From here to resumeWithFadeIn there is no early return; one would leave the processor faded
    // out.
    processor->fadeOutAndWait();

    for (const auto& folder : hvx::listSubPresetFolders (kind))
    {
        if (folder.getFileName().equalsIgnoreCase (userFolderName))
            continue;

        for (const auto& file : hvx::listSubPresetFiles (folder))
        {
            const auto relativePath = file.getRelativePathFrom (kindFolder);
            auto subPreset = HVXSubPresetActions::readSubPresetFile (file);

            // Tested before load, so an unreadable file never reaches the node.
            if (! subPreset.isValid())
            {
                result.failed.add (relativePath);
                continue;
            }

            load (subPreset);
            // The relative path keeps the subfolders: "Bass/Warm.xml" lands in "Bass" below the
            // output folder.
            const auto target = hvx::withSubPresetExtension (outputFolder.getChildFile (relativePath));

            if (hvx::writeSubPresetFile (actions->writeSubPresetState (nodeId, file.getFileNameWithoutExtension()), target))
                result.written.add (target);
            else
                result.failed.add (relativePath);
        }
    }

    load (captured);

    // The capture was written with an empty name when the node had none, so the property is
    // removed to leave the node as it was.
    if (previousName.isVoid())
        node->getNodeState().removeProperty (subPresetNameKey(), nullptr);

    processor->resumeWithFadeIn();

    // Sent once, after the node's own state is back, so listeners don't react to the files loaded
    // in between.
    if (auto* bus = processor->getMessageManager())
        bus->postMessage (MessageNames::subPresetLoadFinished, kind);

    reportFailures (processor, result.failed);
    HVXFolderRevealer::reveal (outputFolder);
    return result;
}

void HVXSubPresetResaver::reportFailures (HVXProcessorInterface* processor, const juce::StringArray& failed)
{
    auto* issues = processor->getActionableIssueManager();

    if (failed.isEmpty() || issues == nullptr)
        return;

    juce::StringArray listed;

    for (int i = 0; i < juce::jmin (failed.size(), maxListedFailures); ++i)
        listed.add (failed[i]);

    // With 13 failures the list shows ten paths and "and 3 more"; with exactly ten nothing is
    // added.
    if (failed.size() > maxListedFailures)
        listed.add ("and " + juce::String (failed.size() - maxListedFailures) + " more");

    issues->addIssue (std::make_shared<HVXIssues::Notification> (processor, "Some subpresets were not resaved",
                                                                 listed.joinIntoString (", "), juce::String(),
                                                                 HVXIssues::IssueBase::warningIcon()),
                      true, true);
}

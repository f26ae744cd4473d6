#pragma once

#include "foundation/HVXActionableIssueManagerInterface.h"
#include "foundation/HVXDataFolders.h"
#include "foundation/HVXGlobalInfoInterface.h"
#include "foundation/HVXMessageManagerInterface.h"
#include "foundation/HVXTextHelpers.h"
#include "foundation/HVXMessageListener.h"
#include "foundation/HVXSharedVocabulary.h"
#include "graph/HVXAudioGraphManagerInterface.h"
#include "graph/HVXProcessorNodeBase.h"
#include "support/JuceTestEnvironment.h"
#include "support/TestProcessor.h"

#include <gtest/gtest.h>

namespace varnel::test
{
// The plug-in's own processor over a temporary data root, with a recorder of the bus messages the
// editor's parts post, and helpers for the sub-preset files of the product's kind.
class EditorFixture : public ::testing::Test
{
protected:
    static constexpr int filterNodeId = 3;
    inline static const juce::String kind { "Varnel Filter" };

    EditorFixture()
    {
        for (const auto& name : { MessageNames::subPresetSaved, MessageNames::subPresetLoadFinished,
                                  MessageNames::editorScaleFactorChanged, MessageNames::enableOpenGLChanged,
                                  MessageNames::takeUiScreenshot, MessageNames::processorProfilingChanged,
                                  MessageNames::tooltipStateChanged })
            recorder.subscribe (name);

        // clang-format off
        recorder.onMessage = [this] (const HVXMessage* message)
        { posted.add (message->name + (message->args[0].isVoid() ? juce::String() : " " + message->args[0].toString())); };
        // clang-format on
    }

    juce::ValueTree& nodeState() { return processor.getAudioGraphManager()->getNode (filterNodeId)->getNodeState(); }
    juce::String subPresetName() { return nodeState()[CommonNodePropertyIds[1]].toString(); }

    juce::File kindFolder() { return hvx::getSubPresetKindFolder (kind); }

    // A file below the kind folder holding a sub-preset of the filter node named after the file.
    juce::File writeSubPreset (const juce::String& relativePath, int filterMode = 7)
    {
        const auto file = kindFolder().getChildFile (relativePath);
        file.getParentDirectory().createDirectory();
        file.replaceWithText ("<HVXVarnelFilterNode><Meta/><Node_Properties FilterMode=\"" + juce::String (filterMode)
                              + "\" SubPresetName=\"" + file.getFileNameWithoutExtension()
                              + "\"/><Parameters/></HVXVarnelFilterNode>");
        return file;
    }

    juce::StringArray issueTitles()
    {
        juce::StringArray titles;
        for (const auto& issue : processor.getActionableIssueManager()->getIssues())
            titles.add (issue->getTitle());
        return titles;
    }

    TestProcessor processor;
    HVXMessageListener recorder { &processor };
    juce::StringArray posted;
};
} // namespace varnel::test

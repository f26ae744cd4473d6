/*
 * Feeds XML documents built to hang or crash a parser to the loaders of presets, host states,
 * sub-presets and settings. The first three tests record the state, load the hostile documents and
 * check that nothing changed. They then load a good document, which shows that the loader works
 * and does not simply refuse everything. The settings test instead plants a value in the hostile
 * file and checks that the default comes back.
 */
#include "foundation/HVXActionableIssueManager.h"
#include "foundation/HVXDataFolders.h"
#include "foundation/HVXGlobalInfo.h"
#include "graph/HVXAudioGraphManagerInterface.h"
#include "graph/HVXProcessorNodeBase.h"
#include "params/HVXParameter.h"
#include "params/HVXParameterManagerInterface.h"
#include "plugin/HVXPresetActions.h"
#include "plugin/HVXPresetManagerInterface.h"
#include "plugin/HVXSubPresetActions.h"
#include "plugin/HVXSubPresetFiles.h"
#include "support/FakeProcessorInterface.h"
#include "support/HostileDocuments.h"
#include "support/JuceTestEnvironment.h"
#include "support/TestProcessor.h"

#include <gtest/gtest.h>

using namespace varnel::test;

namespace
{
constexpr int filterNodeId = 3;
// Has the same value as the node id but goes to getParameter, not getNode, so the two can't stand
// in for each other.
constexpr int cutoffIndex = 3;
const juce::String kind { "Varnel Filter" };

struct Hostile
{
    const char* name;
    juce::String text;
};

// The measured attacks: the entity bomb, a document deep enough to overflow JUCE's recursive parser
// and one deep enough to take ValueTree::fromXml half a minute.
std::vector<Hostile> hostileDocuments (const juce::String& rootTag)
{
    auto entity = HostileDocuments::entityExpansionPreset();

    // The root has to be the tag the loader looks for; otherwise a document could be refused for
    // its name and the test would pass without trying the parser. Matching on "Preset>" catches
    // both the opening and the closing tag, so they stay a pair.
    if (rootTag != "Preset")
        entity = entity.replace ("Preset>", rootTag + ">");

    return { { "entity expansion", entity },
             { "100,000 levels", HostileDocuments::deeplyNested (100000, rootTag) },
             { "20,000 levels", HostileDocuments::deeplyNested (20000, rootTag) } };
}

juce::MemoryBlock stateOf (juce::AudioProcessor& processor)
{
    // The tests compare these bytes directly, so they rely on an unchanged processor writing the
    // same state twice.
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    return state;
}

juce::File writePreset (const juce::String& name, const juce::String& text)
{
    const auto file = hvx::getPresetsFolder().getChildFile ("Pack").getChildFile (name);
    EXPECT_TRUE (file.getParentDirectory().createDirectory());
    EXPECT_TRUE (file.replaceWithText (text));
    return file;
}

juce::String goodPreset()
{
    return R"(<Preset><Meta TAGS="Warm" VERSION="1.4.0"/><App_State><Parameters>)"
           R"(<HVXVarnelFilterNode_Main_Cutoff mapped_value="2500.0"/></Parameters></App_State></Preset>)";
}

juce::StringArray issueTitles (TestProcessor& processor)
{
    // Lets pending messages run first, so that an issue reported through the message queue is in
    // the list when it is read.
    pumpMessages (20);
    juce::StringArray titles;

    for (const auto& issue : processor.getActionableIssueManagerObject().getIssues())
        titles.add (issue->getTitle());

    return titles;
}
} // namespace

TEST (HostileDocuments, PresetsThatWouldHangOrCrashTheParserAreLeftOutAndTheGoodOneBesideThemLoads)
{
    // The root and the files come before the processor, which is given the same root and so finds
    // the presets already there when it is constructed.
    TempDataRoot root;
    std::vector<juce::File> hostileFiles;

    for (const auto& hostile : hostileDocuments ("Preset"))
        hostileFiles.push_back (writePreset (juce::String (hostile.name) + ".xml", hostile.text));

    const auto good = writePreset ("good.xml", goodPreset());

    // Construction reads every preset's tags: it completes, and only the good preset has any.
    TestProcessor processor (root);
    auto* tagIndex = processor.getPresetManager()->getPresetTagIndex();
    // The wait has a limit, so a parser stuck on one of the hostile files shows up as a failure
    // here.
    ASSERT_TRUE (tagIndex->waitUntilReady (60000));
    const auto tags = tagIndex->getSnapshot();
    // The file says "Warm"; the index answers in upper case.
    EXPECT_EQ (tags.at (good), juce::StringArray { "WARM" });

    // The hostile files are looked up in the index as well: they are expected to have an entry,
    // only without tags.
    for (const auto& file : hostileFiles)
        EXPECT_TRUE (tags.at (file).isEmpty()) << file.getFileName();

    auto& actions = *processor.getPresetManager()->getPresetActions();
    const auto before = stateOf (processor);

    for (const auto& file : hostileFiles)
    {
        actions.loadDiskBasedPresetFile (file, "Pack");
        EXPECT_EQ (stateOf (processor), before) << file.getFileName();
    }

    // Asked once after the loop, so it shows that at least one refusal was reported, not that each
    // one was.
    EXPECT_TRUE (issueTitles (processor).contains ("Error loading preset"));

    actions.loadDiskBasedPresetFile (good, "Pack");
    EXPECT_EQ (processor.getPresetManager()->getLoadedPresetInfo()->name, "good");
    EXPECT_NEAR (processor.getParameterManager()->getParameter (cutoffIndex)->getPlainValue(), 2500.0f, 0.5f);
}

TEST (HostileDocuments, HostStatesThatWouldHangOrCrashTheParserChangeNothingAndAGoodStateStillLoads)
{
    TestProcessor source;
    source.getParameterManager()->getParameter (cutoffIndex)->setValueNotifyingHost (0.25f);
    const auto goodState = stateOf (source);

    // Built on the first processor's data root but never given its state, so the snapshot below is
    // that of a fresh processor.
    TestProcessor processor (source.getTempDataRoot());
    const auto before = stateOf (processor);

    for (const auto& hostile : hostileDocuments ("VarnelFilter"))
    {
        // A host state is a binary chunk, so the text is framed as one; bare text could be turned
        // down before it got to the parser.
        const auto chunk = HostileDocuments::inBinaryFrame (hostile.text);
        processor.setStateInformation (chunk.getData(), (int) chunk.getSize());
        EXPECT_EQ (stateOf (processor), before) << hostile.name;
    }

    processor.setStateInformation (goodState.getData(), (int) goodState.getSize());
    // 0.25 is exact in binary floating point, so the value can be compared without a tolerance.
    EXPECT_EQ (processor.getParameterManager()->getParameter (cutoffIndex)->getValue(), 0.25f);
}

TEST (HostileDocuments, SubPresetsThatWouldHangOrCrashTheParserLeaveTheNodeAsItWas)
{
    TestProcessor processor;
    auto& actions = *processor.getPresetManager()->getSubPresetActions();
    auto& node = *processor.getAudioGraphManager()->getNode (filterNodeId);
    // 7 goes into the good file and the node is then moved to 3. The hostile loads have to leave
    // the 3 alone, and the last check can only find 7 if the good file was really read.
    node.getNodeState().setProperty ("FilterMode", 7, nullptr);

    const auto goodFile = hvx::getUserSubPresetFolder (kind).getChildFile ("Good.xml");
    ASSERT_TRUE (hvx::writeSubPresetFile (actions.writeSubPresetState (filterNodeId, "Good"), goodFile));
    node.getNodeState().setProperty ("FilterMode", 3, nullptr);

    const auto before = node.getNodeState().toXmlString();

    for (const auto& hostile : hostileDocuments ("HVXVarnelFilterNode"))
    {
        const auto file = hvx::getUserSubPresetFolder (kind).getChildFile (juce::String (hostile.name) + ".xml");
        ASSERT_TRUE (file.replaceWithText (hostile.text));

        actions.loadSubPreset (file, actions.getStandardSubPresetLoadFunction (filterNodeId), kind, true);
        EXPECT_EQ (node.getNodeState().toXmlString(), before) << hostile.name;
    }

    EXPECT_TRUE (issueTitles (processor).contains ("Error loading preset"));

    actions.loadSubPreset (goodFile, actions.getStandardSubPresetLoadFunction (filterNodeId), kind, true);
    EXPECT_EQ ((int) node.getNodeState()["FilterMode"], 7);
}

TEST (HostileDocuments, ASettingsFileThatWouldHangOrCrashTheParserGivesTheDefaults)
{
    // The settings store alone: a test processor's set-up rewrites the settings file before the
    // store reads it.
    FakeProcessorInterface processor;

    for (const auto& hostile : hostileDocuments ("GLOBAL_INFO"))
    {
        // A new root in each round, so that no settings file from the round before is found.
        TempDataRoot root;
        // This store is a temporary that only tells the path. The one under test is built after
        // the hostile text is in place.
        const auto settingsFile = HVXGlobalInfo (&processor).getSettingsFile();
        ASSERT_TRUE (settingsFile.getParentDirectory().createDirectory());
        ASSERT_TRUE (settingsFile.replaceWithText (hostile.text.replace ("<GLOBAL_INFO>", "<GLOBAL_INFO FRAME_RATE_INDEX=\"0\">")));

        const HVXGlobalInfo settings (&processor);
        // 2 is the default. 0 would mean that the planted value was read from the file, and -1
        // that the property had no value at all.
        EXPECT_EQ ((int) settings.getProperty ("FRAME_RATE_INDEX", -1), 2) << hostile.name;
    }
}

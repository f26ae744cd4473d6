/*
 * Saves and loads presets on one running plug-in instance and checks what each load leaves behind.
 * State goes out through writeAppState() into a tree or an XML file and comes back through
 * loadPresetState() or loadDiskBasedPresetFile(). The tests then read it from the node state, the
 * parameters, the settings tree and the loaded-preset record. The usual pattern is to set state A,
 * capture it, move to state B so that the load has something to change, load, and compare.
 * Googletest builds the fixture anew for each test, so no processor is shared between tests.
 */
#include "foundation/HVXActionableIssueManager.h"
#include "foundation/HVXDataFolders.h"
#include "foundation/HVXMessageListener.h"
#include "foundation/HVXSessionInfo.h"
#include "foundation/HVXSharedVocabulary.h"
#include "graph/HVXAudioGraphManagerInterface.h"
#include "graph/HVXProcessorNodeBase.h"
#include "online/HVXAnalyticsManager.h"
#include "online/HVXNewSessionFunnel.h"
#include "params/HVXParameter.h"
#include "params/HVXParameterManagerInterface.h"
#include "plugin/HVXProcessorServices.h"
#include "plugin/HVXPresetActions.h"
#include "plugin/HVXPresetManagerInterface.h"
#include "plugin/HVXProcessorSettings.h"
#include "support/JuceTestEnvironment.h"
#include "support/TestProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <thread>

namespace
{
using varnel::test::TestProcessor;

// The connection checks further down name this node by the literal 3, so the two have to change
// together.
constexpr int filterNodeId = 3;
const juce::Identifier filterMode { "FilterMode" };
// These ids are also the element names under "Parameters", which is how the tests find a parameter
// in a preset's XML. Their common prefix is the name of the filter node's own section.
const juce::String cutoffId { "HVXVarnelFilterNode_Main_Cutoff" };
const juce::String morphId { "HVXVarnelFilterNode_Main_Morph" };

// A plug-in instance with direct ways to its preset-relevant state.
class PresetLoadingTest : public ::testing::Test
{
protected:
    // A restore writes every node's bypass state; start from one that holds it.
    PresetLoadingTest() { processor.getAudioGraphManager()->setNodeBypassed (filterNodeId, false); }

    // This and the accessors below return references into the running processor, so what is read
    // through them is the current state. They dereference without a check: the node and the
    // parameter ids have to exist.
    HVXProcessorNodeBase& node() { return *processor.getAudioGraphManager()->getNode (filterNodeId); }
    juce::ValueTree& nodeState() { return node().getNodeState(); }
    HVXParameter& parameter (const juce::String& id) { return *processor.getParameterManager()->getParameter (id); }
    HVXProcessorSettings& settings() { return *processor.getProcessorSettings(); }
    HVXPresetActions& actions() { return *processor.getPresetManager()->getPresetActions(); }
    // The record changes in the course of a load, its version above all, so it is read at the
    // moment that matters and not kept as a copy.
    HVXPresetManagerInterface::LoadedPresetInfo& record() { return *processor.getPresetManager()->getLoadedPresetInfo(); }

    // The whole preset tree of the running state, with its sections in the plug-in state's order.
    juce::ValueTree presetTree (const juce::String& version = "1.4.0")
    {
        // The tree is a snapshot: tests take it, change the processor and load it afterwards, and
        // still expect the old values.
        juce::ValueTree preset ("VarnelFilter");
        juce::ValueTree meta ("Meta");
        // loadDiskBasedPresetFile() is given no uid, so the "uid-7" that the file tests find in
        // the record has to come from this property.
        meta.setProperty ("UUID", "uid-7", nullptr);
        meta.setProperty ("PRODUCT_ID", "varnel-filter", nullptr);
        // The version decides whether a preset is accepted: "1.3.2" and "1.4.0" load, "2.0.0" is
        // refused.
        meta.setProperty ("VERSION", version, nullptr);
        preset.appendChild (meta, nullptr);

        // A ValueTree can have only one parent, so the sections in here have to be copies.
        // Appending a live tree would tie the processor's own state to the preset.
        const auto appState = actions().writeAppState();
        preset.appendChild (appState, nullptr);
        return preset;
    }

    // The preset tree's text: equal texts mean an equal sound-relevant state. A parameter is
    // compared by its normalised value alone: its plain value is that value mapped, which a round
    // trip through the plain value may move by a rounding step.
    juce::String stateText()
    {
        // A fresh tree with the default version has the same "Meta" each time, so two texts can
        // differ only through the app state.
        auto preset = presetTree();
        // The loop variable is a handle to the same underlying node, not a deep copy, so removing
        // the property through it changes the preset itself.
        for (auto parameterState : preset.getChildWithName ("App_State").getChildWithName ("Parameters"))
            parameterState.removeProperty ("mapped_value", nullptr);
        // Unlike a comparison of values, the text also takes in the order of sections and
        // properties, so a change of order shows up as a difference.
        return preset.toXmlString();
    }

    // A state to save: filter type 25, cutoff and morph moved, 2x oversampling, block size index 3.
    void setStateA()
    {
        nodeState().setProperty (filterMode, 25, nullptr);
        nodeState().setProperty ("FollowAttack", 0.02, nullptr);
        // These are normalised values from 0 to 1, not plain ones: 0.25 is a position in the
        // parameter's range. The tests compare getValue() with the same numbers.
        parameter (cutoffId).setValueNotifyingHost (0.25f);
        parameter (morphId).setValueNotifyingHost (0.75f);
        settings().settingsTree.setProperty ("OversamplingFactor", 1, nullptr);
        settings().settingsTree.setProperty ("InternalBlockSize", 3, nullptr);
    }

    // Another state, so that a load has something to change.
    void setStateB()
    {
        // Each value here differs from its counterpart in state A, so anything a load fails to
        // write is found still holding state B's value.
        nodeState().setProperty (filterMode, 4, nullptr);
        nodeState().setProperty ("FollowAttack", 0.3, nullptr);
        parameter (cutoffId).setValueNotifyingHost (0.9f);
        parameter (morphId).setValueNotifyingHost (0.1f);
        settings().settingsTree.setProperty ("OversamplingFactor", 0, nullptr);
        settings().settingsTree.setProperty ("InternalBlockSize", 5, nullptr);
        // The flags are lowered last, whatever the writes above did to them. A flag found raised
        // after a load then comes from that load and not from this set-up.
        settings().needsFullPrepare = false;
        settings().needsGraphPrepare = false;
    }

    // Counts the children of a tree made just for this purpose, one per connection. The tree is
    // dropped at once, so its name does not matter.
    int numConnections() { return processor.getAudioGraphManager()->saveConnections ("C").getNumChildren(); }

    // The fixture's constructor can already use the processor, because members are built before
    // the constructor's body runs.
    TestProcessor processor;
};

// The listener notes the processor's state as each message arrives, which pins what a subscriber
// may read at that point. At the start message the old state is still in place and the output
// plays. At the validation message the new values are in and the record carries the preset's
// version. At the finish message the record is back at 1.4.0.
TEST_F (PresetLoadingTest, ALoadRunsItsStepsInTheOrderListenersRelyOn)
{
    setStateA();
    // A version other than the record's 1.4.0 makes it visible when the record takes on the
    // preset's version and when it gives it up again.
    const auto preset = presetTree ("1.3.2");
    setStateB();

    juce::StringArray seen;
    HVXMessageListener listener (&processor);

    for (const auto& name : { MessageNames::presetLoadStarted, MessageNames::performPresetLoadStateValidations,
                              MessageNames::presetLoadFinished })
        listener.subscribe (name);

    listener.onMessage = [&] (const HVXMessage* message) {
        // The text says "faded" for any state other than playing, so it does not tell a fade still
        // under way from a finished one.
        const auto fade = processor.getServices().getOutputFade().getState();
        // A void argument turns into empty text and a false one into "0", which is why the start
        // message reads "(, )".
        seen.add (message->name + " (" + message->args[0].toString() + ", " + message->args[1].toString()
                  + ") record " + record().version + ", mode " + nodeState()[filterMode].toString()
                  + ", oversampling " + settings().settingsTree["OversamplingFactor"].toString()
                  + (fade == HVXFunctionalFadeOut::State::playing ? ", playing" : ", faded"));
    };

    // After the preset come the flag for a session restore, false for a user's load, and then the
    // path, name, uid and pack that the record has to hold afterwards.
    ASSERT_TRUE (actions().loadPresetState (preset, false, "/p/A.xml", "A", "uid-7", "Pack"));

    // Nothing pumps the message queue between the load and this check, so all three messages have
    // to arrive synchronously, inside loadPresetState().
    EXPECT_EQ (seen, juce::StringArray ({ "PRESET_LOAD_STARTED (, ) record 1.4.0, mode 4, oversampling 0, playing",
                                          "PERFORM_PRESET_LOAD_STATE_VALIDATIONS (0, 1.3.2) record 1.3.2, mode 25, oversampling 1, faded",
                                          "PRESET_LOAD_FINISHED (0, ) record 1.4.0, mode 25, oversampling 1, faded" }));

    // The strings above cannot show the direction of the fade, so it is checked by itself: when
    // the call returns, the output is on its way back but not yet playing.
    EXPECT_EQ (processor.getServices().getOutputFade().getState(), HVXFunctionalFadeOut::State::fadingIn);
    EXPECT_EQ (record().path, "/p/A.xml");
    EXPECT_EQ (record().name, "A");
    EXPECT_EQ (record().uid, "uid-7");
    EXPECT_EQ (record().pack, "Pack");
    EXPECT_TRUE (record().isLoaded);
}

// The caller passes only the file and the pack. The record's name is the file name without its
// extension, and the uid comes from the file's "Meta".
TEST_F (PresetLoadingTest, APresetRoundTripsThroughAFile)
{
    setStateA();
    const auto saved = stateText();
    const auto file = hvx::getPresetsFolder().getChildFile ("Pack/Warm Sweep.xml");
    ASSERT_TRUE (file.getParentDirectory().createDirectory().wasOk());
    ASSERT_TRUE (presetTree().createXml()->writeTo (file));

    setStateB();
    // Guards the comparison after the load: if both states gave the same text, a load that did
    // nothing would pass.
    ASSERT_NE (stateText(), saved);

    actions().loadDiskBasedPresetFile (file, "Pack");

    EXPECT_EQ (stateText(), saved);
    // States A and B differ in both the oversampling factor (1 against 0) and the block-size index
    // (3 against 5), so the load has to raise both flags.
    EXPECT_TRUE (settings().needsFullPrepare.load());
    EXPECT_TRUE (settings().needsGraphPrepare.load());
    EXPECT_EQ (record().path, file.getFullPathName());
    EXPECT_EQ (record().name, "Warm Sweep");
    EXPECT_EQ (record().uid, "uid-7");
    EXPECT_EQ (record().pack, "Pack");
    EXPECT_EQ (record().version, "1.4.0");
    // The message loop gets a turn before the count, so that an issue which is posted instead of
    // added at once would be counted too.
    varnel::test::pumpMessages (20);
    EXPECT_EQ (processor.getActionableIssueManager()->getNumIssues(), 0);
}

TEST_F (PresetLoadingTest, APresetWithAByteOrderMarkLoadsAsWithoutOne)
{
    setStateA();
    const auto saved = stateText();
    const auto text = presetTree().createXml()->toString();
    const auto file = hvx::getPresetsFolder().getChildFile ("Pack/Marked.xml");
    ASSERT_TRUE (file.getParentDirectory().createDirectory().wasOk());

    // The file is put together as raw bytes, the three-byte UTF-8 mark first, so that exactly
    // these bytes reach the disk and no text writer has a say in them.
    juce::MemoryBlock bytes ("\xef\xbb\xbf", 3);
    // The byte count leaves out the terminating zero, so none ends up in the file.
    bytes.append (text.toRawUTF8(), text.getNumBytesAsUTF8());
    ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));

    setStateB();
    actions().loadDiskBasedPresetFile (file, "Pack");

    // If the mark kept the file from being parsed, the processor would still hold state B here and
    // the texts would differ.
    EXPECT_EQ (stateText(), saved);
    EXPECT_EQ (record().uid, "uid-7");
    varnel::test::pumpMessages (20);
    EXPECT_EQ (processor.getActionableIssueManager()->getNumIssues(), 0);
}

TEST_F (PresetLoadingTest, HandEditedNumbersInAFileReadAsJuceReadsThem)
{
    // The preset is taken from the state that is running, so only the three edited attributes can
    // change anything.
    setStateB();
    auto xml = presetTree().createXml();
    auto* appState = xml->getChildByName ("App_State");
    // The element still holds state B's normalised value of 0.9. That the result is 632 shows that
    // the load goes by "mapped_value" when both are there.
    appState->getChildByName ("Parameters")->getChildByName (cutoffId)->setAttribute ("mapped_value", "632abc");
    appState->getChildByName ("Global_Properties")->setAttribute ("OversamplingFactor", "7");
    appState->getChildByName ("Global_Properties")->setAttribute ("InternalBlockSize", "abc");

    const auto file = hvx::getPresetsFolder().getChildFile ("Pack/Edited.xml");
    ASSERT_TRUE (file.getParentDirectory().createDirectory().wasOk());
    ASSERT_TRUE (xml->writeTo (file));

    actions().loadDiskBasedPresetFile (file, "Pack");
    // The plain value has been through the normalised one and back, hence the small tolerance.
    EXPECT_NEAR (parameter (cutoffId).getPlainValue(), 632.0f, 0.01f);
    // 7 is clamped to the highest factor, 2. The text "abc" has no leading digits and reads as 0,
    // which differs from the 5 that was running.
    EXPECT_EQ ((int) settings().settingsTree["OversamplingFactor"], 2);
    EXPECT_EQ ((int) settings().settingsTree["InternalBlockSize"], 0);
}

TEST_F (PresetLoadingTest, ARepeatedParameterTakesItsLastValueARepeatedAttributeOrSectionItsFirst)
{
    // Each of the three is written twice, the first time with state A's value, the second with
    // state B's. The parameters are applied child by child, so the repeated one ends at B's value;
    // the attribute and the node's section are what JUCE's reading makes of them, A's.
    setStateB();
    // State B's file is captured first because both files are written from the same processor. It
    // only lends the second copies; the preset itself is state A's.
    const auto fileB = presetTree().createXml();
    setStateA();
    const auto saved = stateText();
    auto xml = presetTree().createXml();

    auto* appState = xml->getChildByName ("App_State");
    auto* nodes = appState->getChildByName ("Node_Properties");
    // addChildElement() takes ownership and an element can have only one parent, so a new copy is
    // handed over while fileB keeps its own.
    nodes->addChildElement (new juce::XmlElement (*fileB->getChildByName ("App_State")->getChildByName ("Node_Properties")->getChildElement (0)));

    auto* parameters = appState->getChildByName ("Parameters");
    // The copy goes to the end of the list, behind state A's cutoff, so applying the children in
    // order sets 0.25 first and 0.9 last.
    parameters->addChildElement (new juce::XmlElement (*fileB->getChildByName ("App_State")->getChildByName ("Parameters")->getChildByName (cutoffId)));

    // JUCE's XML writer writes no attribute twice: the morph parameter's element is written by
    // hand, state A's attributes followed by state B's.
    const auto singleLine = juce::XmlElement::TextFormat().singleLine().withoutHeader();
    // The element is written on a single line, as the whole document is below. With another format
    // its text would not be found there.
    const auto morphA = parameters->getChildByName (morphId)->toString (singleLine);
    const auto morphB = fileB->getChildByName ("App_State")->getChildByName ("Parameters")->getChildByName (morphId)->toString (singleLine);
    // Cuts away the element's name in front and the closing characters behind. What is left starts
    // with the space before the first attribute, so it can be joined to state A's attributes as it
    // is.
    const auto attributesOfB = morphB.fromFirstOccurrenceOf (morphId, false, false).upToLastOccurrenceOf ("/>", false, false);
    const auto repeated = morphA.upToLastOccurrenceOf ("/>", false, false) + attributesOfB + "/>";

    auto text = xml->toString (juce::XmlElement::TextFormat().singleLine());
    // replace() does nothing when it finds no match, and the test would then go on with a file
    // that has no repeated attribute.
    ASSERT_TRUE (text.contains (morphA));
    text = text.replace (morphA, repeated);

    const auto file = hvx::getPresetsFolder().getChildFile ("Pack/Repeated.xml");
    ASSERT_TRUE (file.getParentDirectory().createDirectory().wasOk());
    ASSERT_TRUE (file.replaceWithText (text));

    setStateB();
    actions().loadDiskBasedPresetFile (file, "Pack");
    EXPECT_FLOAT_EQ (parameter (cutoffId).getValue(), 0.9f);
    EXPECT_EQ ((int) nodeState()[filterMode], 25);
    EXPECT_FLOAT_EQ (parameter (morphId).getValue(), 0.75f);

    // Everything else is state A's.
    parameter (cutoffId).setValueNotifyingHost (0.25f);
    // The cutoff was set back to 0.25 by hand just above, since it alone ended at state B's value.
    // After that the whole text has to match.
    EXPECT_EQ (stateText(), saved);
}

// One thread runs audio blocks without pause while the test thread loads presets in turn. The two
// share the processor and, for the test's own bookkeeping, three atomics.
TEST_F (PresetLoadingTest, LoadsWhileAudioRunsSwapTheStateAndTheOutputStaysFinite)
{
    setStateA();
    const auto presetA = presetTree();
    setStateB();
    const auto presetB = presetTree();

    constexpr int blockSize = 512;
    processor.prepareToPlay (44100.0, blockSize);

    std::atomic<bool> stop { false };
    // The audio thread can only lower this flag, so one bad sample in any block is remembered to
    // the end.
    std::atomic<bool> allFinite { true };
    std::atomic<int> blocks { 0 };

    std::thread audio ([&] {
        while (! stop.load())
        {
            processor.runConstantBlocks (1, blockSize, [&] (const juce::AudioBuffer<float>& buffer) {
                for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
                    for (int i = 0; i < buffer.getNumSamples(); ++i)
                        if (! std::isfinite (buffer.getSample (channel, i)))
                            allFinite = false;
            });

            // Counted after the block has run, so the waiting loops below see finished blocks
            // only.
            ++blocks;
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }
    });

    // The first load must not come before the audio thread is really at work, or it would meet an
    // idle processor.
    while (blocks.load() < 4)
        std::this_thread::yield();

    for (int i = 0; i < 6; ++i)
    {
        // Even rounds load A and odd rounds B. Since the processor starts in state B, each of the
        // six loads changes the state, and the last one leaves it at B.
        const auto& preset = i % 2 == 0 ? presetA : presetB;
        // Each load gets its own deep copy, so nothing done to one tree can reach a later round
        // that uses the same preset.
        ASSERT_TRUE (actions().loadPresetState (preset.createCopy(), false, {}, "Default", "NA", "User"));
        EXPECT_EQ ((int) nodeState()[filterMode], i % 2 == 0 ? 25 : 4);
    }

    // Four more blocks give the last load's fade time to move on before the processor's state is
    // checked.
    const auto blocksBefore = blocks.load();
    while (blocks.load() < blocksBefore + 4)
        std::this_thread::yield();

    // The thread has to end before the results are read and before the fixture destroys the
    // processor it uses.
    stop = true;
    audio.join();

    EXPECT_TRUE (allFinite.load());
    // The last load faded back in: the processor runs again.
    EXPECT_FALSE (processor.isSuspended());
}

TEST_F (PresetLoadingTest, OnlyTheUsersLoadsAreCounted)
{
    // A cast to a reference throws std::bad_cast when the type does not match, so the test cannot
    // go on with a null pointer.
    auto& analytics = dynamic_cast<HVXAnalyticsManager&> (*processor.getAnalyticsManager());
    // The funnel is looked up on each call, and having none counts as zero loads. It need not
    // exist before the first user's load.
    const auto presetsLoaded = [&] { return analytics.getSessionFunnel() != nullptr ? analytics.getSessionFunnel()->presetsLoaded : 0; };
    const auto file = hvx::getPresetsFolder().getChildFile ("Pack/A.xml");
    ASSERT_TRUE (file.getParentDirectory().createDirectory().wasOk());
    ASSERT_TRUE (presetTree().createXml()->writeTo (file));

    // The second argument marks a session restore, which has to leave the count at 0.
    actions().loadPresetState (presetTree(), true, {}, "Default", "NA", "User");
    EXPECT_EQ (presetsLoaded(), 0);

    actions().loadDiskBasedPresetFile (file, "Pack");
    EXPECT_EQ (presetsLoaded(), 1);

    // A refused preset is no load.
    actions().loadPresetState (presetTree ("2.0.0"), false, {}, "Default", "NA", "User");
    // The version 2.0.0 gets the preset refused, so the count stays at the 1 of the disk load.
    EXPECT_EQ (presetsLoaded(), 1);
}

// Loads state A over state B with one part cut out each time. A missing node section gives mode
// 18, which is neither A's 25 nor B's 4. Missing parameters keep their running value, so the
// cutoff stays at 0.9. Missing settings end at 0 and 5. The parts that are present still load as
// usual.
TEST_F (PresetLoadingTest, MissingPartsOfATreeTakeTheirDefaults)
{
    setStateA();
    const auto full = presetTree();
    const auto sectionsOfA = full.getChildWithName ("App_State");

    struct Case
    {
        juce::String removedSection; // empty: the whole "App_State" is missing
        int mode, oversampling, blockSize;
        float cutoff; // value after the load
    };

    const float cutoffA = 0.25f, cutoffB = 0.9f;
    const Case cases[] {
        { {}, 18, 0, 5, cutoffB },
        { "Node_Properties", 18, 1, 3, cutoffA },
        { "Parameters", 25, 1, 3, cutoffB },
        { "Global_Properties", 25, 0, 5, cutoffA },
        { "Connections", 25, 1, 3, cutoffA },
    };

    for (const auto& c : cases)
    {
        // Copying a ValueTree handle would share the data, and the sections removed for one case
        // would then be missing in the next. createCopy() is deep.
        auto preset = full.createCopy();
        auto appState = preset.getChildWithName ("App_State");

        if (c.removedSection.isEmpty())
            preset.removeChild (appState, nullptr);
        else
            appState.removeChild (appState.getChildWithName (c.removedSection), nullptr);

        // Each case starts from state B again, so its result does not depend on the case before.
        setStateB();
        juce::StringArray messages;
        HVXMessageListener listener (&processor);
        for (const auto& name : { MessageNames::presetLoadStarted, MessageNames::performPresetLoadStateValidations,
                                  MessageNames::presetLoadFinished })
            listener.subscribe (name);
        listener.onMessage = [&] (const HVXMessage* message) { messages.add (message->name); };

        ASSERT_TRUE (actions().loadPresetState (preset, false, {}, "Default", "NA", "User"));

        const auto label = "without " + (c.removedSection.isEmpty() ? juce::String ("App_State") : c.removedSection);
        // A preset with parts missing still goes through the full sequence of a load, with all
        // three messages.
        EXPECT_EQ (messages.size(), 3) << label;
        EXPECT_EQ ((int) nodeState()[filterMode], c.mode) << label;
        EXPECT_EQ ((int) settings().settingsTree["OversamplingFactor"], c.oversampling) << label;
        EXPECT_EQ ((int) settings().settingsTree["InternalBlockSize"], c.blockSize) << label;
        EXPECT_FLOAT_EQ (parameter (cutoffId).getValue(), c.cutoff) << label;
        // Without the section (or without any) the audio path stays as it was.
        EXPECT_EQ (numConnections(), 4) << label;
        EXPECT_TRUE (processor.getAudioGraphManager()->isConnected (1, 0, 3, 0)) << label;
        EXPECT_TRUE (processor.getAudioGraphManager()->isConnected (3, 1, 4, 1)) << label;
    }
}

// Gives the two settings odd values and checks three things: the number they are read as, the
// range the factor is held to, and which prepare flags go up.
TEST_F (PresetLoadingTest, ProcessorSettingsAreClampedAndRaiseTheirFlagOnlyWhenTheyChange)
{
    struct Case
    {
        // juce::var lets a case store a number, a text or nothing at all, as a preset's property
        // might.
        juce::var oversampling, blockSize;
        // The factor is held to 0 to 2, so 7 gives 2 and -3 gives 0. The index has no such range,
        // but 1.0e300 ends at the largest int: a plain cast of a double that large would be
        // undefined in C++.
        int expectedOversampling, expectedBlockSize;
        // The full-prepare flag follows the factor and the graph-prepare flag the index. What
        // counts is the final value against the running one: -3 becomes 0, equals the running 0
        // and raises nothing.
        bool fullPrepare, graphPrepare;
    };

    // The running settings are factor 0 and index 5.
    const Case cases[] {
        { 7, 5, 2, 5, true, false },
        { -3, 5, 0, 5, false, false },
        { 0, 5, 0, 5, false, false },
        { 1, 9, 1, 9, true, true }, // the block-size index is not clamped here
        // Text reads as JUCE reads a number: the digits it starts with, else 0; never the default.
        { "abc", "2", 0, 2, false, true },
        { "2abc", "3x", 2, 3, true, true },
        { "0x2", "", 0, 0, false, true },
        { "7", " 4", 2, 4, true, true },
        { "2", "3", 2, 3, true, true },
        { juce::var(), juce::var(), 0, 5, false, false },
        { std::numeric_limits<double>::quiet_NaN(), 5, 0, 5, false, false },
        { 1, 1.0e300, 1, std::numeric_limits<int>::max(), true, true },
    };

    for (const auto& c : cases)
    {
        setStateB();
        auto preset = presetTree();
        auto section = preset.getChildWithName ("App_State").getChildWithName ("Global_Properties");
        // The section stays but is emptied, so the load sees only the properties the case puts in.
        section.removeAllProperties (nullptr);
        // A void value means that the property is absent, not that it is written empty. The result
        // is then 0 and 5.
        if (! c.oversampling.isVoid())
            section.setProperty ("OversamplingFactor", c.oversampling, nullptr);
        if (! c.blockSize.isVoid())
            section.setProperty ("InternalBlockSize", c.blockSize, nullptr);

        // Loaded as a session restore, so the clamping is shown to hold on that path too.
        actions().loadPresetState (preset, true, {}, "Default", "NA", "User");

        const auto label = c.oversampling.toString() + " / " + c.blockSize.toString();
        EXPECT_EQ ((int) settings().settingsTree["OversamplingFactor"], c.expectedOversampling) << label;
        EXPECT_EQ ((int) settings().settingsTree["InternalBlockSize"], c.expectedBlockSize) << label;
        EXPECT_EQ (settings().needsFullPrepare.load(), c.fullPrepare) << label;
        EXPECT_EQ (settings().needsGraphPrepare.load(), c.graphPrepare) << label;
    }
}

TEST_F (PresetLoadingTest, LockedValuesHoldForAUsersLoadButNotForASessionRestore)
{
    setStateA();
    const auto preset = presetTree();

    // Runs the user's load first, then the restore. The locks and the starting state are set anew
    // in each round.
    for (const auto isSessionRestore : { false, true })
    {
        setStateB();
        // There are two kinds of lock: a node property is locked by node id and name, a parameter
        // by a key in the session tree. Both are needed to cover both kinds of value.
        processor.getSessionInfo()->setPropertyLocked (filterNodeId, filterMode, true);
        processor.getSessionInfo()->tree.setProperty (HVXSessionInfo::getParameterLockKey (cutoffId), true, nullptr);

        actions().loadPresetState (preset.createCopy(), isSessionRestore, {}, "Default", "NA", "User");

        // In a user's load the locked mode stays at state B's 4; a session restore writes state
        // A's 25 in spite of the lock.
        EXPECT_EQ ((int) nodeState()[filterMode], isSessionRestore ? 25 : 4);
        EXPECT_FLOAT_EQ (parameter (cutoffId).getValue(), isSessionRestore ? 0.25f : 0.9f);
        // Unlocked values follow the preset either way.
        EXPECT_FLOAT_EQ (parameter (morphId).getValue(), 0.75f);
        EXPECT_DOUBLE_EQ ((double) nodeState()["FollowAttack"], 0.02);
    }
}

TEST_F (PresetLoadingTest, TheAppStateHoldsItsSectionsInTheWritersOrderAndTheNodeSectionEachNode)
{
    setStateA();

    const auto appState = actions().writeAppState();
    juce::StringArray sections;
    for (const auto& section : appState)
        sections.add (section.getType().toString());

    // The order is part of the check: a section moved within the writer's output fails here even
    // if its content is right.
    EXPECT_EQ (sections, juce::StringArray ({ "Parameters", "Node_Properties", "Connections", "Processor_Group_States",
                                              "Processor_Group_Bank_States", "Global_Properties" }));
    EXPECT_EQ (appState.getChildWithName ("Parameters").getNumChildren(), 11);
    EXPECT_EQ (appState.getChildWithName ("Connections").getNumChildren(), 4);
    EXPECT_EQ ((int) appState.getChildWithName ("Global_Properties")["OversamplingFactor"], 1);
    EXPECT_EQ ((int) appState.getChildWithName ("Global_Properties")["InternalBlockSize"], 3);
    // The live settings tree is copied, not moved.
    EXPECT_FALSE (settings().settingsTree.getParent().isValid());

    // The index is no position in the list above: 1 and 2 select the two group sections, while the
    // others tried here, even 9, give the node section.
    for (const auto index : { 0, 3, 4, 5, 9 })
    {
        const auto section = actions().writeAppStateSection (index);
        EXPECT_EQ (section.getType().toString(), "Node_Properties");
        ASSERT_EQ (section.getNumChildren(), 1);
        EXPECT_EQ (section.getChild (0).getType().toString(), "HVXVarnelFilterNode_Main");
        EXPECT_EQ ((int) section.getChild (0)[filterMode], 25);
        // Comparing the number of properties with the live state shows that the node is written
        // whole and not just with its filter mode.
        EXPECT_EQ (section.getChild (0).getNumProperties(), nodeState().getNumProperties());
    }

    // The group sections are written even when they have nothing to hold; the result equals a bare
    // tree of that name.
    EXPECT_EQ (actions().writeAppStateSection (1).toXmlString(), juce::ValueTree ("Processor_Group_States").toXmlString());
    EXPECT_EQ (actions().writeAppStateSection (2).toXmlString(), juce::ValueTree ("Processor_Group_Bank_States").toXmlString());
}
} // namespace

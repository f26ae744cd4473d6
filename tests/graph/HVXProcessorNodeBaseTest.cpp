/*
 * Tests a probe node built on HVXProcessorNodeBase, together with the processor that owns its
 * parameters and session data. The fixture constructs the processor, then the node on it, and
 * registers the parameters with the node, which also writes the first mapping properties into the
 * node's state tree. Each test then drives the node through that tree, its parameter handler, its
 * marks or the static helpers, and reads the outcome back from the node, the parameter or the
 * session. The last two tests do without the fixture, as they need nodes with ids of their own.
 */
#include "GraphTestSupport.h"

#include "graph/HVXProcessorGroup.h"
#include "foundation/HVXSessionInfo.h"
#include "foundation/HVXSharedVocabulary.h"
#include "params/HVXParameter.h"
#include "params/HVXParameterManager.h"

#include <gtest/gtest.h>

using namespace varnel::test;

namespace
{
// These are positions in the processor's parameter manager and have to follow its order; a
// parameter inserted before them would make the tests address another one.
constexpr int dryWet = 2;
constexpr int cutoff = 3;
constexpr int lowCrossover = 8;

const juce::Identifier filterMode { "FilterMode" };
const juce::Identifier followAttack { "FollowAttack" };
const juce::Identifier lowBandBypass { "LowBandBypass" };

class NodeBaseTest : public ::testing::Test
{
protected:
    // Registration writes mapping properties into the node's state, so even a test that does
    // nothing first finds more than the preset name there.
    NodeBaseTest() { node.registerHostParameters (processor); }

    HVXParameter& parameter (int index) { return *processor.getParameterManagerObject().getParameter (index); }

    // Declared before the node because the node is given its address: members are built in this
    // order and destroyed in reverse, so the processor outlives the node.
    GraphTestProcessor processor;
    ProbeNode node { &processor };
};

// Counts the property changes a tree reports.
struct ChangeCounter : juce::ValueTree::Listener
{
    // The map creates a missing entry with 0 before the increment, so a property that was never
    // reported also reads as 0.
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& property) override { ++changes[property.toString()]; }
    std::map<juce::String, int> changes;
};
} // namespace

TEST_F (NodeBaseTest, ANewNodeHasItsGraphNameStateLinksAndMarks)
{
    EXPECT_EQ (node.getNodeState().getType().toString(), "HVXVarnelFilterNode_Main");
    EXPECT_EQ (node.getNodeState()[CommonNodePropertyIds[1]].toString(), "DEFAULT");
    EXPECT_EQ (node.getInputChannelLinks().size(), 2u);
    EXPECT_EQ (node.getOutputChannelLinks().size(), 2u);
    EXPECT_FALSE (node.isNodePrepared());

    // The first block performs the started work.
    EXPECT_TRUE (node.isMarked (HVXProcessorNodeBase::Mark::playbackStarted));
    EXPECT_FALSE (node.isMarked (HVXProcessorNodeBase::Mark::playbackStopped));
    EXPECT_TRUE (node.acceptsMidi());
    EXPECT_TRUE (node.producesMidi());
    EXPECT_EQ (node.getNumPrograms(), 1);
}

TEST_F (NodeBaseTest, RegisteringWritesTheCurrentMappingOnlyForParametersWithSeveral)
{
    const auto& state = node.getNodeState();
    EXPECT_TRUE (state.hasProperty ("CutoffCurrentMapping"));
    EXPECT_TRUE (state.hasProperty ("NormResonanceCurrentMapping"));
    EXPECT_TRUE (state.hasProperty ("MorphCurrentMapping"));
    EXPECT_EQ ((int) state["CutoffCurrentMapping"], parameter (cutoff).getCurrentMappingIndex());

    // Low Band is in Hz but has one mapping: it writes nothing.
    EXPECT_EQ (parameter (lowCrossover).getNumMappings(), 1);
    // The exact total catches an unexpected extra property, which the checks by name above would
    // not notice.
    EXPECT_EQ (state.getNumProperties(), 4); // SubPresetName and the three mappings
}

TEST_F (NodeBaseTest, AMappingPropertyChangeSwitchesTheParameter)
{
    // A value tree calls its listeners inside setProperty, so the parameter can be checked on the
    // next line without running the message loop.
    node.getNodeState().setProperty ("CutoffCurrentMapping", 1, nullptr);
    EXPECT_EQ (parameter (cutoff).getCurrentMappingIndex(), 1);

    // Going back to 0 shows that the parameter follows the value in both directions, and gives the
    // child check below a start from which a wrong switch to 1 would show.
    node.getNodeState().setProperty ("CutoffCurrentMapping", 0, nullptr);
    EXPECT_EQ (parameter (cutoff).getCurrentMappingIndex(), 0);

    // A child's property of the same name is not a node property.
    juce::ValueTree child { "Child" };
    // Once appended, the child's changes also reach listeners on the parent tree, so a listener
    // has to compare the tree it is told about and not just the property name.
    node.getNodeState().appendChild (child, nullptr);
    child.setProperty ("CutoffCurrentMapping", 1, nullptr);
    EXPECT_EQ (parameter (cutoff).getCurrentMappingIndex(), 0);
}

TEST_F (NodeBaseTest, RampsLastOneHostBlockAtTheNodesRateFromASinglePrecisionQuotient)
{
    struct Case
    {
        double nodeRate;
        int expectedSteps;
    };

    // A host block of 512 samples at 44100 Hz lasts 512 / 44100 s. Held in single precision this
    // lies slightly below the exact value, so multiplying by the node's rate gives just under 512
    // steps, cut to 511. At 88200 Hz the same duration gives just under 1024, cut to 1023.
    for (const auto& c : { Case { 44100.0, 511 }, Case { 88200.0, 1023 } })
    {
        // The host's rate stays at 44100 in both cases; only the rate passed to the node's
        // prepareToPlay differs, which separates the two in the step count.
        processor.setRateAndBufferSizeDetails (44100.0, 512);
        // Gives one ramp a target before the prepare, so the checks below also cover a ramp that
        // has to drop it and settle on its parameter's value.
        parameter (dryWet).getRamp().setTargetValue (0.3f);
        node.prepareToPlay (c.nodeRate, 512);

        for (int index = 0; index < 11; ++index)
        {
            auto& ramp = parameter (index).getRamp();
            ramp.skip (0); // the audio thread's first read takes what the prepare asked for
            EXPECT_EQ (ramp.getStepsToTarget(), c.expectedSteps) << "parameter " << index << " at " << c.nodeRate;
            EXPECT_FALSE (ramp.isSmoothing());
            EXPECT_FLOAT_EQ (ramp.getCurrentValue(), parameter (index).getValue());
        }
    }
}

TEST_F (NodeBaseTest, PrepareSizesScratchBuffersToOneSecond)
{
    auto& scratch = node.addScratchBuffer();
    // Non-zero positions make the later checks for 0 meaningful: they can only pass if the prepare
    // rewinds both.
    scratch.writePosition = 17;
    scratch.readPosition = 3;

    node.prepareToPlay (48000.0, 256);

    // The length follows the sample rate of 48000, not the block size of 256.
    EXPECT_EQ (scratch.length, 48000);
    EXPECT_EQ (scratch.numChannels, 1);
    EXPECT_EQ (scratch.writePosition.load(), 0);
    EXPECT_EQ (scratch.readPosition, 0);
    EXPECT_EQ (scratch.audio.getNumChannels(), 1);
    EXPECT_EQ (scratch.audio.getNumSamples(), 48000);
}

TEST_F (NodeBaseTest, NextSmoothedValueAdvancesClampsStoresAndMaps)
{
    auto& handler = node.getParameterHandler();
    auto& p = parameter (dryWet);
    auto& ramp = p.getRamp();
    const auto& mapping = p.getCurrentMapping();
    // Builds the expected plain value from the parameter's own mapping, including the snap to a
    // legal value, so the checks do not depend on the mapping's range.
    const auto plain = [&] (float normalised) { return mapping.snapToLegalValue (mapping.convertFrom0to1 (normalised)); };

    ramp.reset (44100.0, 100.0 / 44100.0);
    ramp.setCurrentAndTargetValue (0.2f);
    // The way from 0.2 to 0.6 takes 100 steps of 0.004. After 25 of them the value is 0.2 + 25 *
    // 0.004 = 0.3, with 75 steps left.
    ramp.setTargetValue (0.6f);

    // 0 samples: the present value, unchanged and not stored.
    EXPECT_FLOAT_EQ (handler.nextSmoothedValue (dryWet, p, false, 0), plain (0.2f));
    EXPECT_EQ (ramp.getCountdown(), 100);
    EXPECT_FLOAT_EQ (handler.getNormalisedCopy (dryWet), 0.0f);

    // Part of the way: one multiply-add over the block, stored.
    EXPECT_NEAR (handler.nextSmoothedValue (dryWet, p, true, 25), plain (0.3f), 1.0e-5f);
    EXPECT_EQ (ramp.getCountdown(), 75);
    EXPECT_NEAR (handler.getNormalisedCopy (dryWet), 0.3f, 1.0e-6f);
    EXPECT_EQ (handler.getCounter (dryWet), 0);

    // At least the samples left: the target, and the ramp ends.
    EXPECT_FLOAT_EQ (handler.nextSmoothedValue (dryWet, p, true, 500), plain (0.6f));
    EXPECT_FALSE (ramp.isSmoothing());

    // A value outside 0..1 converts as its bound.
    ramp.setCurrentAndTargetValue (1.2f);
    // This call also passes 0 samples, yet stores its value, unlike the first call, which passed
    // false. What is stored is the bounded 1.0, not the ramp's 1.2.
    EXPECT_FLOAT_EQ (handler.nextSmoothedValue (dryWet, p, true, 0), plain (1.0f));
    EXPECT_FLOAT_EQ (handler.getNormalisedCopy (dryWet), 1.0f);
}

TEST_F (NodeBaseTest, ApplyNodeStateHonoursTheSessionsPropertyLocks)
{
    auto& session = *processor.getSessionInfo();
    // The 3 selects this node's set of locks, the same number that ends the child name
    // LOCKED_PROPS_3 in the next test.
    session.setPropertyLocked (3, filterMode, true);

    // The lock stays set for both passes. The first keeps the node's 5 against the given 18, the
    // second lets the 18 through.
    for (const auto ignoreLocks : { false, true })
    {
        auto& nodeState = node.getNodeState();
        // Set again in each pass, because applying a state replaces the value and removes the
        // bypass property.
        nodeState.setProperty (filterMode, 5, nullptr);
        nodeState.setProperty (lowBandBypass, true, nullptr);

        juce::ValueTree callersTree { "HVXVarnelFilterNode_Main" };
        callersTree.setProperty (filterMode, 18, nullptr);
        callersTree.setProperty (followAttack, 0.01, nullptr);
        juce::ValueTree savedChild { "Child" };
        callersTree.appendChild (savedChild, nullptr);

        HVXProcessorNodeBase::applyNodeState (node, callersTree, ignoreLocks);

        const auto expectedMode = ignoreLocks ? 18 : 5;
        EXPECT_EQ ((int) nodeState[filterMode], expectedMode) << ignoreLocks;
        // The locked value is written back into the caller's tree, which shares its data.
        EXPECT_EQ ((int) callersTree[filterMode], expectedMode) << ignoreLocks;
        EXPECT_DOUBLE_EQ ((double) nodeState[followAttack], 0.01);
        // What the given state lacks is removed, even the mapping properties.
        EXPECT_FALSE (nodeState.hasProperty (lowBandBypass));
        EXPECT_FALSE (nodeState.hasProperty ("CutoffCurrentMapping"));
        // The given tree has a child, but only its properties are taken over.
        EXPECT_EQ (nodeState.getNumChildren(), 0);
    }
}

TEST_F (NodeBaseTest, ApplyNodeStateCreatesAMissingLockChildAndTellsListenersOfChanges)
{
    auto& sessionTree = processor.getSessionInfo()->tree;
    // An assertion that ends the test, since the later check for the child proves nothing if it
    // exists already.
    ASSERT_FALSE (sessionTree.getChildWithName ("LOCKED_PROPS_3").isValid());

    // The probe does not know "FilterMode": it is kept as its text, as a state from a file holds it.
    node.getNodeState().setProperty (filterMode, "18", nullptr);
    ChangeCounter counter;
    // Added after the setup write, so that only changes made by applyNodeState are counted.
    node.getNodeState().addListener (&counter);

    juce::ValueTree given { "HVXVarnelFilterNode_Main" };
    given.setProperty (filterMode, "18", nullptr);
    // The node does not have this property yet, so even writing false adds it and counts as a
    // change.
    given.setProperty (lowBandBypass, false, nullptr);
    HVXProcessorNodeBase::applyNodeState (node, given, false);
    // The counter is a local and is destroyed before the node, so the tree must not keep a pointer
    // to it.
    node.getNodeState().removeListener (&counter);

    EXPECT_TRUE (sessionTree.getChildWithName ("LOCKED_PROPS_3").isValid());
    EXPECT_EQ (counter.changes["FilterMode"], 0); // same value: no notification
    EXPECT_EQ (counter.changes["LowBandBypass"], 1);
    EXPECT_EQ (counter.changes["SubPresetName"], 1); // removed
}

TEST_F (NodeBaseTest, TransportEventsAndResetSetTheirMarks)
{
    using Mark = HVXProcessorNodeBase::Mark;
    // A new node already carries this mark. It is taken away first, or the check after the events
    // would pass without them.
    EXPECT_TRUE (node.takeMark (Mark::playbackStarted));

    node.handleTransportEvent (1);
    node.handleTransportEvent (0);
    node.handleTransportEvent (7);
    // Both marks stand after the three events, so setting one does not clear the other. isMarked
    // only looks, while takeMark also clears.
    EXPECT_TRUE (node.isMarked (Mark::playbackStarted));
    EXPECT_TRUE (node.isMarked (Mark::playbackStopped));

    EXPECT_FALSE (node.isMarked (Mark::resetRequested));
    node.reset();
    EXPECT_TRUE (node.takeMark (Mark::resetRequested));
    EXPECT_FALSE (node.isMarked (Mark::resetRequested));
}

TEST_F (NodeBaseTest, ChannelLinksFollowAddedAndRemovedEnds)
{
    auto& handler = node.getParameterHandler();
    handler.setModulated (dryWet, true);

    // The first flag selects outputs (true) or inputs (false), the second removes the end (true)
    // or adds it (false). Then come the node's own channel and the other end.
    HVXProcessorNodeBase::updateChannelLink (node, false, false, 0, { 1, 0 });
    HVXProcessorNodeBase::updateChannelLink (node, false, false, 0, { 2, 0 });
    // Linking an input also clears the modulated state set above.
    EXPECT_FALSE (handler.isModulated (dryWet));
    EXPECT_TRUE (node.isInputChannelLinked (0));
    EXPECT_EQ (node.getInputChannelLinks()[0].otherEnds.size(), 2u);

    HVXProcessorNodeBase::updateChannelLink (node, false, true, 0, { 1, 0 });
    // Two ends were added to channel 0, so removing one leaves it linked; it becomes unlinked with
    // the last.
    EXPECT_TRUE (node.isInputChannelLinked (0));
    HVXProcessorNodeBase::updateChannelLink (node, false, true, 0, { 2, 0 });
    EXPECT_FALSE (node.isInputChannelLinked (0));

    // Outputs are kept apart; channels the node lacks are ignored.
    HVXProcessorNodeBase::updateChannelLink (node, true, false, 1, { 4, 1 });
    HVXProcessorNodeBase::updateChannelLink (node, true, false, 2, { 4, 2 });
    HVXProcessorNodeBase::updateChannelLink (node, false, false, -1, { 4, 2 });
    EXPECT_TRUE (node.getOutputChannelLinks()[1].connected);
    EXPECT_FALSE (node.isInputChannelLinked (1));
    // The node has two input channels, so 2 is out of range: the query answers false for it.
    EXPECT_FALSE (node.isInputChannelLinked (2));
}

TEST_F (NodeBaseTest, LevelsAreReadByNameAndUnknownNamesReadZero)
{
    node.registerLevel ("OUTPUT_AMP_LEFT");
    node.setLevel ("OUTPUT_AMP_LEFT", 0.5f);
    // Setting a level does not register its name, so this value is dropped.
    node.setLevel ("UNKNOWN", 0.7f);

    EXPECT_FLOAT_EQ (node.getLevel ("OUTPUT_AMP_LEFT"), 0.5f);
    EXPECT_FLOAT_EQ (node.getLevel ("UNKNOWN"), 0.0f);
    EXPECT_FALSE (node.hasLevel ("UNKNOWN"));
    EXPECT_EQ (node.getLevelNames(), juce::StringArray ("OUTPUT_AMP_LEFT"));
}

TEST (NodeTypeName, IsTheNodesOwnTableByNodeId)
{
    GraphTestProcessor processor;
    struct Case
    {
        int nodeId;
        const char* name;
    };

    // The names cover ids 1 to 5; the ids just outside, 0 and 6, and a negative one answer ERROR.
    for (const auto& c : { Case { 1, "AudioInputNode" }, Case { 2, "MidiInputNode" }, Case { 3, "" },
                           Case { 4, "AudioOutputNode" }, Case { 5, "MidiOutputNode" }, Case { 0, "ERROR" },
                           Case { 6, "ERROR" }, Case { -1, "ERROR" } })
    {
        ProbeNode node (&processor, c.nodeId, 0);
        EXPECT_EQ (node.getNodeTypeName(), juce::String (c.name)) << c.nodeId;
    }
}

TEST (ProcessorGroup, AnswersTheActiveMembersNodeIdOrMinusOne)
{
    GraphTestProcessor processor;
    // The ids 3 and 7 differ from the members' positions 0 and 1, so an answer that mixed up
    // position and id would show.
    ProbeNode first (&processor, 3, 0);
    ProbeNode second (&processor, 7, 0);

    HVXProcessorGroup group ("Filters", juce::ValueTree ("GroupState"));
    group.memberNodes.add (&first, &second);

    struct Case
    {
        juce::var index;
        int nodeId;
    };

    // The property named after the group holds the active member's position: 1 gives the second
    // node, id 7. Positions 2 and -1 match no member and give -1, while a missing property counts
    // as position 0, id 3.
    for (const auto& c : { Case { 1, 7 }, Case { 0, 3 }, Case { 2, -1 }, Case { -1, -1 }, Case { juce::var(), 3 } })
    {
        if (c.index.isVoid())
            group.groupState.removeProperty ("Filters", nullptr);
        else
            group.groupState.setProperty ("Filters", c.index, nullptr);

        EXPECT_EQ (group.getActiveNodeType(), c.nodeId) << c.index.toString();
    }
}

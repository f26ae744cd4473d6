/*
 * Tests the graph manager on the plug-in's five-node graph: how connections are saved under names
 * and restored from them, how channel links and bypass follow the graph, and when rebuilds and
 * releases happen. The fixture wires the start-up layout, and most tests change it and compare the
 * result with startUpConnections. Rebuild counts are read from CountingManager, while calls made
 * to the filter node are read from ProbeNode's counters. Listener calls and requested releases
 * come later than their cause, so those tests pump messages or ask for the release themselves.
 */
#include "GraphFixtures.h"

#include "graph/HVXAudioGraphManager.h"
#include "graph/HVXNodeTypeNames.h"
#include "foundation/HVXAudioThreadScope.h"
#include "foundation/HVXSharedVocabulary.h"
#include "params/HVXParameter.h"
#include "params/HVXParameterManager.h"
#include "support/JuceTestEnvironment.h"

#include <thread>

using namespace varnel::test;

namespace
{
using Connection = Graph::Connection;

class CountingManager : public HVXAudioGraphManager
{
public:
    using HVXAudioGraphManager::HVXAudioGraphManager;

    // Counts and then passes the call on, so that the manager still does its own work after a
    // rebuild.
    void renderingSequenceRebuilt() override
    {
        ++rebuilds;
        HVXAudioGraphManager::renderingSequenceRebuilt();
    }

    int rebuilds = 0;
};

struct RebuildListener : HVXAudioGraphManagerInterface::GraphListener
{
    void graphRebuilt() override { ++calls; }
    int calls = 0;
};

// Each entry is source node, source channel, destination node, destination channel. The tests
// compare this list with getConnections() element by element, so its order has to be the graph's
// own.
const std::vector<Connection> startUpConnections { { 1, 0, 3, 0 }, { 1, 1, 3, 1 }, { 3, 0, 4, 0 }, { 3, 1, 4, 1 } };

// Channels are passed as text because a saved channel is either a number, such as "0", or a name,
// such as "AudioIn0".
juce::ValueTree connectionChild (const juce::String& sourceNode, const juce::String& sourceChannel,
                                 const juce::String& destinationNode, const juce::String& destinationChannel)
{
    juce::ValueTree child ("Connection");
    child.setProperty ("SourceNode", sourceNode, nullptr);
    child.setProperty ("SourceChannel", sourceChannel, nullptr);
    child.setProperty ("DestinationNode", destinationNode, nullptr);
    child.setProperty ("DestinationChannel", destinationChannel, nullptr);
    return child;
}

// The processor base's graph: the five nodes, the filter node's parameters registered, and the
// paired audio connections 1 > 3 > 4 made with rebuilds off.
class GraphManagerTest : public ::testing::Test
{
protected:
    GraphManagerTest()
    {
        processor.graphManager = &manager;
        manager.setPlayConfigDetails (2, 2, 44100.0, 512);
        processor.setRateAndBufferSizeDetails (44100.0, 512);

        add<IOProcessor> (manager, 1, IOProcessor::audioInputNode);
        add<IOProcessor> (manager, 2, IOProcessor::midiInputNode);
        node = add<ProbeNode> (manager, 3, &processor);
        add<IOProcessor> (manager, 4, IOProcessor::audioOutputNode);
        add<IOProcessor> (manager, 5, IOProcessor::midiOutputNode);
        node->registerHostParameters (processor);

        manager.setRebuildsEnabled (false);
        // The last argument asks for the pair: this one call connects channel 0 to 0 and channel 1
        // to 1.
        manager.connect (1, 0, 3, 0, true);
        manager.connect (3, 0, 4, 0, true);
        manager.setRebuildsEnabled (true);
    }

    ~GraphManagerTest() override
    {
        // The manager is destroyed before the processor, so a lookup that a test installed must be
        // taken out first, or the parameter manager would be left pointing at a destroyed object.
        processor.getParameterManagerObject().setNodeLookup (nullptr);
    }

    std::vector<Connection> connections() const { return manager.getConnections(); }

    GraphTestProcessor processor;
    // Declared after the processor it points to, so it is built later and destroyed earlier. It
    // owns the nodes, which is why `node` is a plain pointer.
    CountingManager manager { &processor };
    ProbeNode* node = nullptr;
};
} // namespace

TEST_F (GraphManagerTest, SavesTheStartUpGraphAsFourConnectionChildren)
{
    const auto saved = manager.saveConnections ("Connections");
    EXPECT_EQ (saved.getType().toString(), "Connections");
    ASSERT_EQ (saved.getNumChildren(), 4);

    // The rows follow the order of startUpConnections. The filter node's channels are saved by
    // name and the boundary nodes' channels as plain numbers.
    const juce::StringArray expected[] = {
        { "AudioInputNode", "0", "HVXVarnelFilterNode_Main", "AudioIn0" },
        { "AudioInputNode", "1", "HVXVarnelFilterNode_Main", "AudioIn1" },
        { "HVXVarnelFilterNode_Main", "AudioOut0", "AudioOutputNode", "0" },
        { "HVXVarnelFilterNode_Main", "AudioOut1", "AudioOutputNode", "1" },
    };

    for (int i = 0; i < 4; ++i)
    {
        const auto child = saved.getChild (i);
        EXPECT_EQ (child.getType().toString(), "Connection");
        ASSERT_EQ (child.getNumProperties(), 4);
        const juce::StringArray names { "SourceNode", "SourceChannel", "DestinationNode", "DestinationChannel" };

        for (int p = 0; p < 4; ++p)
        {
            EXPECT_EQ (child.getPropertyName (p).toString(), names[p]);
            EXPECT_EQ (child.getProperty (names[p]).toString(), expected[i][p]) << i << " " << names[p];
        }
    }
}

TEST_F (GraphManagerTest, NamesChannelsAndNodesItCannotSaveAsError)
{
    // A MIDI connection through the filter node, and a node outside the five.
    add<ProbeProcessor> (manager, 6, 2, 2, true, true);
    manager.connect (2, midi, 3, midi, false);
    manager.connect (3, 0, 6, 1, false);

    const auto saved = manager.saveConnections ("Connections");
    // Four start-up connections and the two new ones. They are ordered by source node and then
    // destination node, before channels: the MIDI connection from node 2 comes at index 2, and 3 >
    // 6 comes last, behind both 3 > 4 connections, although it leaves from channel 0.
    ASSERT_EQ (saved.getNumChildren(), 6);
    EXPECT_EQ (saved.getChild (2)[GraphConnectionKeys::sourceChannel].toString(), "4096");
    EXPECT_EQ (saved.getChild (2)[GraphConnectionKeys::destinationChannel].toString(), "MidiChannelIndex");
    EXPECT_EQ (saved.getChild (5)[GraphConnectionKeys::destinationNode].toString(), "ERROR");
    EXPECT_EQ (saved.getChild (5)[GraphConnectionKeys::destinationChannel].toString(), "ERROR");
}

TEST_F (GraphManagerTest, RestoringTheSameLayoutRebuildsOnce)
{
    manager.prepareToPlay (44100.0, 512);
    // Preparing causes a rebuild of its own, so the count is taken after it and compared as a
    // difference.
    const auto before = manager.rebuilds;
    const auto saved = manager.saveConnections ("Connections");

    manager.restoreConnections (saved);

    EXPECT_EQ (connections(), startUpConnections);
    // Four saved connections cost one rebuild together, not one each.
    EXPECT_EQ (manager.rebuilds, before + 1);

    // Inside an outer suspension the restore leaves the rebuild to whoever ends it.
    manager.setRebuildsEnabled (false);
    manager.restoreConnections (saved);
    EXPECT_EQ (manager.rebuilds, before + 1);
    manager.setRebuildsEnabled (true);
    EXPECT_EQ (manager.rebuilds, before + 2);
}

TEST_F (GraphManagerTest, RestoreSkipsWhatItCannotRead)
{
    struct Case
    {
        juce::ValueTree child;
        // The connections the extra child must bring on top of the start-up ones; an empty list
        // means that the child is skipped.
        std::vector<Connection> added;
        const char* what;
    };

    // Channel text is read as a leading number: "abc" gives 0 and " +1xyz" gives 1. 4294967296 is
    // 2 to the power of 32, which would wrap to channel 0 and add 1.0 > 4.0; the empty list shows
    // that it does not.
    const Case cases[] = {
        { juce::ValueTree ("Connexion").setProperty ("SourceNode", "AudioInputNode", nullptr), {}, "another type" },
        { connectionChild ("ERROR", "0", "AudioOutputNode", "0"), {}, "unknown source node" },
        { connectionChild ("AudioInputNode", "0", "audioOutputNode", "0"), {}, "names are case-sensitive" },
        { connectionChild ("HVXVarnelFilterNode_Main", "AudioOut7", "AudioOutputNode", "0"), {}, "unknown filter output" },
        { connectionChild ("AudioInputNode", "0", "HVXVarnelFilterNode_Main", "AudioOut0"), {}, "an output name as input" },
        { connectionChild ("AudioInputNode", "abc", "HVXVarnelFilterNode_Main", "AudioIn1"), { { 1, 0, 3, 1 } }, "no digits read 0" },
        { connectionChild ("AudioInputNode", " +1xyz", "AudioOutputNode", "0"), { { 1, 1, 4, 0 } }, "leading number" },
        { connectionChild ("AudioInputNode", "4294967296", "AudioOutputNode", "0"), {}, "too large: held, not wrapped" },
        { connectionChild ("AudioInputNode", "-1", "AudioOutputNode", "0"), {}, "minus one" },
        { juce::ValueTree ("Connection"), {}, "no properties" },
    };

    // Saved once before the loop, so each case restores the start-up layout plus one child. A
    // connection added by the case before must therefore be gone again.
    const auto startUpTree = manager.saveConnections ("Connections");

    for (const auto& c : cases)
    {
        auto tree = startUpTree.createCopy();
        // The child is copied because a ValueTree can have only one parent at a time.
        tree.appendChild (c.child.createCopy(), nullptr);
        manager.restoreConnections (tree);

        auto expected = startUpConnections;
        expected.insert (expected.end(), c.added.begin(), c.added.end());
        // The added connections were put at the end, while getConnections() answers in sorted
        // order.
        std::sort (expected.begin(), expected.end());
        EXPECT_EQ (connections(), expected) << c.what;
    }
}

TEST_F (GraphManagerTest, AMissingOrUnreadableSectionKeepsThePresentConnections)
{
    juce::ValueTree garbage ("Connections");
    garbage.appendChild (connectionChild ("ERROR", "0", "ERROR", "0"), nullptr);

    // An invalid tree, a section without children and a section whose only child names unknown
    // nodes: none of them holds a readable connection, so none may clear the layout.
    for (const auto& tree : { juce::ValueTree(), juce::ValueTree ("Connections"), garbage })
    {
        manager.restoreConnections (tree);
        EXPECT_EQ (connections(), startUpConnections) << tree.toXmlString();
    }
}

TEST_F (GraphManagerTest, ALayoutWithoutTheAudioPathGetsTheDefaultConnectionsBack)
{
    // Input straight to output, and a MIDI path through the filter node: no audio through it.
    juce::ValueTree tree ("Connections");
    tree.appendChild (connectionChild ("AudioInputNode", "0", "AudioOutputNode", "0"), nullptr);
    tree.appendChild (connectionChild ("MidiInputNode", "4096", "HVXVarnelFilterNode_Main", "MidiChannelIndex"), nullptr);
    tree.appendChild (connectionChild ("HVXVarnelFilterNode_Main", "MidiChannelIndex", "MidiOutputNode", "4096"), nullptr);

    manager.restoreConnections (tree);

    // Three connections from the tree and the four default ones make seven. The defaults are added
    // beside what the tree holds, so the direct 1.0 > 4.0 stays.
    std::vector<Connection> expected { { 1, 0, 4, 0 }, { 2, midi, 3, midi }, { 3, midi, 5, midi } };
    expected.insert (expected.end(), startUpConnections.begin(), startUpConnections.end());
    std::sort (expected.begin(), expected.end());
    EXPECT_EQ (connections(), expected);
    EXPECT_TRUE (manager.isInputChannelConnected (3, 0));
}

TEST_F (GraphManagerTest, ChannelLinksFollowOnlyConnectionsTheGraphReallyMade)
{
    EXPECT_TRUE (manager.isInputChannelConnected (3, 0));
    EXPECT_TRUE (node->getOutputChannelLinks()[1].connected);

    // A repeated connection and a refused one record nothing.
    manager.connect (1, 0, 3, 0, true);
    // The audio input node has channels 0 and 1 only, so channel 5 is refused; the next call is
    // refused because it would connect the node to itself.
    manager.connect (1, 5, 3, 0, false);
    manager.connect (3, 0, 3, 1, false);
    EXPECT_EQ (connections(), startUpConnections);
    // One other end, although the same connection was asked for twice: a link is recorded only
    // when the graph adds the connection.
    EXPECT_EQ (node->getInputChannelLinks()[0].otherEnds.size(), 1u);

    // The paired form removes both channels, so input 1 loses its link as well.
    manager.disconnect (1, 0, 3, 0, true);
    EXPECT_FALSE (manager.isInputChannelConnected (3, 0));
    EXPECT_FALSE (manager.isInputChannelConnected (3, 1));

    // Removing what is not there forgets nothing.
    manager.connect (1, 0, 3, 0, false);
    // Only 1.0 > 3.0 exists at this point. A disconnect that cleared the link by destination alone
    // would wrongly forget it.
    manager.disconnect (1, 1, 3, 0, false);
    EXPECT_TRUE (manager.isInputChannelConnected (3, 0));

    manager.disconnectInput (3, 0);
    EXPECT_FALSE (manager.isInputChannelConnected (3, 0));
    EXPECT_EQ (manager.getInputSource (3, 0), -1);
}

TEST_F (GraphManagerTest, AnswersQueriesAboutNodesAndConnections)
{
    EXPECT_EQ (manager.getNode (3), node);
    // Only nodes of the plug-in's own kind are answered, so boundary node 1 gives null just like
    // the unused ids 0 and 6.
    EXPECT_EQ (manager.getNode (1), nullptr);
    EXPECT_EQ (manager.getNode (0), nullptr);
    EXPECT_EQ (manager.getNode (6), nullptr);
    const auto nodes = manager.getProcessorNodes();
    ASSERT_EQ (nodes.size(), 1);
    EXPECT_EQ (nodes[0], node);

    EXPECT_TRUE (manager.isConnected (1, 3));
    // Direction counts: 1 > 3 is connected, 3 > 1 is not.
    EXPECT_FALSE (manager.isConnected (3, 1));
    EXPECT_FALSE (manager.isConnected (1, 9));
    EXPECT_TRUE (manager.isConnected (1, 1, 3, 1));
    EXPECT_FALSE (manager.isConnected (1, 1, 3, 0));
    EXPECT_EQ (manager.getInputSource (3, 0), 1);
    EXPECT_EQ (manager.getInputSource (3, 5), -1);

    EXPECT_EQ (manager.getPrimaryGroup (0), nullptr);
    EXPECT_EQ (manager.getSecondaryGroup (-1), nullptr);
    manager.addPrimaryGroup (std::make_unique<HVXProcessorGroup> ("Group", juce::ValueTree ("State")));
    EXPECT_NE (manager.getPrimaryGroup (0), nullptr);
    EXPECT_EQ (manager.getPrimaryGroup (-1), nullptr);
}

TEST (GraphManager, PairedConnectMakesTwoConnectionsOnce)
{
    GraphTestProcessor processor;
    HVXAudioGraphManager manager (&processor);
    manager.setPlayConfigDetails (2, 2, 44100.0, 512);
    add<IOProcessor> (manager, 1, IOProcessor::audioInputNode);
    add<IOProcessor> (manager, 2, IOProcessor::midiInputNode);
    add<ProbeNode> (manager, 3, &processor, 3, 0);

    manager.connect (1, 0, 3, 0, true);
    // The second call finds both connections in place and adds nothing.
    manager.connect (1, 0, 3, 0, true);
    EXPECT_EQ (manager.getConnections(), (std::vector<Connection> { { 1, 0, 3, 0 }, { 1, 1, 3, 1 } }));

    // The node base takes MIDI, the audio input node makes none.
    manager.connect (1, midi, 3, midi, false);
    EXPECT_FALSE (manager.isConnected (1, midi, 3, midi));
}

TEST_F (GraphManagerTest, BypassingTwiceSwitchesTheGraphOnce)
{
    // The node has to be prepared first, so that there is something for the bypass to release.
    manager.prepareToPlay (44100.0, 512);
    ASSERT_TRUE (node->isNodePrepared());
    auto* graphNode = manager.getNodeForId (3);
    using Mark = HVXProcessorNodeBase::Mark;

    for (int call = 0; call < 2; ++call)
    {
        manager.setNodeBypassed (3, true);
        EXPECT_TRUE (manager.isNodeBypassed (3));
        EXPECT_TRUE (graphNode->getBypassedFlag());
        // Stays at 1 in the second round: a node that is already bypassed is not released again.
        EXPECT_EQ (node->releaseCalls, 1) << call;
        EXPECT_FALSE (node->isNodePrepared());
        EXPECT_TRUE (node->isMarked (Mark::bypassed));
        EXPECT_FALSE (node->isMarked (Mark::resyncAfterUnbypass));
    }

    manager.setNodeBypassed (3, false);
    EXPECT_FALSE (manager.isNodeBypassed (3));
    // One call from prepareToPlay and one from the un-bypass, which has to prepare the node again
    // because the bypass released it.
    EXPECT_EQ (node->prepareCalls, 2);
    EXPECT_TRUE (node->isMarked (Mark::resyncAfterUnbypass));
    EXPECT_FALSE (graphNode->getBypassedFlag());
}

TEST_F (GraphManagerTest, RestoreMakesTheGraphFollowTheRestoredBypassState)
{
    manager.prepareToPlay (44100.0, 512);
    // Written straight into the node's state, as a state restore would leave it, so bringing the
    // graph into line is left to restoreConnections.
    node->getNodeState().setProperty ("Bypassed", true, nullptr);

    manager.restoreConnections (manager.saveConnections ("Connections"));

    EXPECT_TRUE (manager.getNodeForId (3)->getBypassedFlag());
    EXPECT_FALSE (node->isNodePrepared());
}

// A node that runs bypassed while still prepared asks for its release from the block, where no
// release may run (the guard hears of one that does); the message thread makes it, once, and only
// while the node is still bypassed.
TEST_F (GraphManagerTest, ANodeRunBypassedWhilePreparedIsReleasedOnTheMessageThreadNotInTheBlock)
{
    manager.prepareToPlay (44100.0, 64);
    ASSERT_TRUE (node->isNodePrepared());
    auto* graphNode = manager.getNodeForId (3);
    // Sets the graph's flag directly. setNodeBypassed would release the node at once, and the test
    // needs it bypassed but still prepared.
    graphNode->setBypassedFlag (true);

    auto audio = constantBlock (64, 0.5f);
    juce::MidiBuffer none;
    // The count may already be above zero from earlier work, so only its change is checked.
    const auto forbiddenBefore = HVXAudioThreadScope::getForbiddenWorkCount();

    // A thread of its own with the scope object plays the audio thread, so forbidden work done in
    // the blocks is counted. It is joined before the results are read.
    std::thread ([&] {
        const HVXAudioThreadScope audioThread;

        for (int block = 0; block < 3; ++block)
            manager.processBlock (audio, none);
    }).join();

    EXPECT_EQ (HVXAudioThreadScope::getForbiddenWorkCount(), forbiddenBefore);
    EXPECT_EQ (node->releaseCalls, 0);
    EXPECT_TRUE (graphNode->isPrepared());
    // This is what shows that the bypass worked: ProbeNode's processBlock leaves the audio alone,
    // so the 0.5 checked below would come out either way.
    EXPECT_EQ (node->processCalls, 0);
    EXPECT_FLOAT_EQ (audio.getSample (0, 3), 0.5f);

    // The first round carries out the request; the second finds none left, and the count stays at
    // 1.
    for (int round = 0; round < 2; ++round)
    {
        manager.releaseRequestedNodes();
        EXPECT_EQ (node->releaseCalls, 1) << round;
        EXPECT_FALSE (graphNode->isPrepared());
        EXPECT_FALSE (node->isNodePrepared());
    }

    // A node the filter node asks to prepare again is prepared for the graph's settings.
    manager.prepareNode (3);
    EXPECT_EQ (node->prepareCalls, 2);
    EXPECT_TRUE (graphNode->isPrepared());

    // Un-bypassed before the message thread came to its request: it stays prepared and runs.
    manager.processBlock (audio, none);
    graphNode->setBypassedFlag (false);
    manager.releaseRequestedNodes();
    EXPECT_EQ (node->releaseCalls, 1);
    EXPECT_TRUE (graphNode->isPrepared());
    manager.processBlock (audio, none);
    // Four blocks ran while the node was bypassed and did not reach it; only this last one did.
    EXPECT_EQ (node->processCalls, 1);
}

TEST_F (GraphManagerTest, RebuildSwitchesNestAndListenersHearLater)
{
    RebuildListener listener;
    manager.addGraphListener (&listener);
    // Added twice on purpose: the total of three calls below shows that it is registered once.
    manager.addGraphListener (&listener);
    EXPECT_FALSE (manager.hasBeenPrepared());
    manager.prepareToPlay (44100.0, 512);
    EXPECT_TRUE (manager.hasBeenPrepared());
    EXPECT_EQ (listener.calls, 0);

    manager.setRebuildsEnabled (false);
    manager.setRebuildsEnabled (false);
    // Two suspensions are open. Ending the first leaves the count at 1, the rebuild from
    // prepareToPlay; ending the second makes the rebuild that was held back.
    manager.triggerRebuild();
    manager.setRebuildsEnabled (true);
    EXPECT_EQ (manager.rebuilds, 1);
    manager.setRebuildsEnabled (true);
    EXPECT_EQ (manager.rebuilds, 2);

    // The answer is whether a rebuild was pending before the call: false the first time, true the
    // second. The rebuild then clears the mark.
    EXPECT_FALSE (manager.markRebuildPending());
    EXPECT_TRUE (manager.markRebuildPending());
    manager.triggerRebuild();
    EXPECT_FALSE (manager.isRebuildPending());

    EXPECT_EQ (listener.calls, 0);
    // One call for each rebuild: prepareToPlay, the end of the suspension and the last trigger.
    // They arrive only once messages are pumped.
    EXPECT_TRUE (pumpMessagesUntil ([&] { return listener.calls == 3; }, 2000));
    // The listener is local to the test and the manager outlives it, so it has to be removed here.
    manager.removeGraphListener (&listener);
}

TEST_F (GraphManagerTest, IsTheParameterManagersWayToTheNodes)
{
    auto& parameters = processor.getParameterManagerObject();
    // GraphTestProcessor starts without a node lookup, so there is no tree to find until the
    // manager installs itself.
    EXPECT_FALSE (parameters.getNodeValueTree (3).isValid());

    EXPECT_TRUE (manager.installParameterNodeLookup());
    // Compares addresses: what is handed out is the node's own state, not a copy of it.
    EXPECT_EQ (&parameters.getNodeValueTree (3), &node->getNodeState());
    EXPECT_EQ (manager.findNodeValueTree (1), nullptr);

    constexpr int dryWet = 2;
    const auto value = parameters.getParameter (dryWet)->getValue();
    node->getParameterHandler().setModulationOffset (dryWet, -0.25f);
    // The modulated value is the host value plus the offset, held to 0..1: 0.75 would give 0.5,
    // and 0.1 would give 0.
    EXPECT_FLOAT_EQ (parameters.getModulatedValue (dryWet), juce::jlimit (0.0f, 1.0f, value - 0.25f));
    EXPECT_FLOAT_EQ (manager.getModulationOffset (3, dryWet), -0.25f);
    // An unknown node, or a parameter beyond the eleven slots, answers 0, which means no
    // modulation.
    EXPECT_FLOAT_EQ (manager.getModulationOffset (9, dryWet), 0.0f);
    EXPECT_FLOAT_EQ (manager.getModulationOffset (3, 99), 0.0f);
}

TEST (NodeTypeIndex, TurnsSavedNamesIntoNodeIdsExactly)
{
    struct Case
    {
        const char* name;
        int index;
    };

    // Names must match exactly: other case or a trailing space gives -1. "ERROR", which saving
    // writes for a node it cannot name, gives -1 too, so such a connection is skipped when it is
    // restored.
    for (const auto& c : { Case { "AudioInputNode", 1 }, Case { "MidiInputNode", 2 }, Case { "HVXVarnelFilterNode_Main", 3 },
                           Case { "AudioOutputNode", 4 }, Case { "MidiOutputNode", 5 }, Case { "audioinputnode", -1 },
                           Case { "AudioInputNode ", -1 }, Case { "ERROR", -1 }, Case { "", -1 } })
    {
        EXPECT_EQ (nodeTypeIndexFromName (c.name), c.index) << c.name;

        if (c.index > 0)
        {
            EXPECT_EQ (nodeTypeNameFromIndex (c.index), c.name);
        }
    }

    // 0 and 6 lie just outside the valid ids 1 to 5.
    EXPECT_EQ (nodeTypeNameFromIndex (0), "ERROR");
    EXPECT_EQ (nodeTypeNameFromIndex (6), "ERROR");
}

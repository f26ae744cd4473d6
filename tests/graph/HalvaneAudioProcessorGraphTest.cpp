/*
 * Tests the processor graph from outside: which nodes and connections it accepts, when it builds
 * its render sequence, and what a block yields when it cannot render. A prepare builds the
 * sequence and prepares the nodes; after that, a change of topology rebuilds at once on the
 * message thread and through a posted update from other threads. The test body plays the message
 * thread, while a separate thread stands in for the host's audio thread. The probe nodes count
 * their calls, so the expected numbers depend on the order of steps within each test.
 */
#include "GraphFixtures.h"

#include "support/JuceTestEnvironment.h"

#include <thread>

using namespace varnel::test;

namespace
{
// Runs `work` on a thread of its own (neither the message thread nor the audio thread of a host)
// and waits for it.
void onOtherThread (const std::function<void()>& work)
{
    // Joining straight away keeps the references captured by the work valid and makes its results
    // visible to the caller. The message thread is blocked meanwhile, so updates posted by the
    // work stay queued until messages are pumped.
    std::thread thread (work);
    thread.join();
}
} // namespace

TEST (Graph, AcceptsCallerGivenIdsAndRefusesDuplicates)
{
    CountingGraph graph;
    EXPECT_EQ (graph.getName(), "Audio Graph");

    // Id 0 is an ordinary id here, not a marker for "none".
    auto* zero = add<ProbeProcessor> (graph, 0, 1, 1);
    ASSERT_NE (zero, nullptr);
    EXPECT_EQ (graph.getNodeForId (0)->getProcessor(), zero);

    auto* seven = add<ProbeProcessor> (graph, 7, 1, 1);
    ASSERT_NE (seven, nullptr);
    EXPECT_EQ (graph.getLastNodeId(), 7u);

    // A used id: refused, the new processor deleted.
    EXPECT_EQ (add<ProbeProcessor> (graph, 7, 1, 1), nullptr);

    // The same processor again, or the graph itself: refused, and neither is deleted.
    EXPECT_EQ (graph.addNode (std::unique_ptr<juce::AudioProcessor> (seven), 8), nullptr);
    // The graph lives on the stack but arrives in a unique_ptr, so the refusal has to release the
    // pointer instead of letting it delete the graph.
    EXPECT_EQ (graph.addNode (std::unique_ptr<juce::AudioProcessor> (&graph), 9), nullptr);
    EXPECT_EQ (graph.addNode (nullptr, 10), nullptr);

    EXPECT_EQ (graph.getNodes().size(), 2);
    // Calling into the processor after the refusals also shows that it is still alive.
    EXPECT_EQ (seven->getName(), "Probe");
    // The refused ids 8, 9 and 10 do not raise the last id.
    EXPECT_EQ (graph.getLastNodeId(), 7u);
}

TEST (Graph, RefusesConnectionsThatBreakTheRules)
{
    CountingGraph graph;
    addBoundaryNodes (graph);
    add<ProbeProcessor> (graph, 6, 2, 2, true, false); // takes MIDI
    add<ProbeProcessor> (graph, 7, 1, 1, false, true); // makes MIDI

    struct Case
    {
        Graph::Connection connection;
        bool accepted;
        const char* what;
    };

    // The cases run in order on one graph, so they build on each other: "twice" is only refused
    // because "audio" was accepted just before it.
    const Case cases[] = {
        { { 6, 0, 6, 1 }, false, "to itself" },
        { { 6, 0, 7, midi }, false, "audio to MIDI" },
        { { 7, midi, 6, 0 }, false, "MIDI to audio" },
        { { 6, -1, 7, 0 }, false, "negative source channel" },
        { { 6, 0, 7, -1 }, false, "negative destination channel" },
        { { 6, 2, 7, 0 }, false, "beyond the source's outputs" },
        { { 6, 0, 7, 1 }, false, "beyond the destination's inputs" },
        { { 6, midi, 7, midi }, false, "from a node that makes no MIDI" },
        { { 7, midi, 7 + 100, midi }, false, "to a missing node" },
        { { 6, 0, 7, 0 }, true, "audio" },
        { { 6, 0, 7, 0 }, false, "twice" },
        { { 7, midi, 6, midi }, true, "MIDI" },
        { { 7, midi, NodeIds::midiInput, midi }, false, "to a node that takes no MIDI" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (graph.addConnection (c.connection), c.accepted) << c.what;

    EXPECT_EQ (graph.getConnectionList().size(), 2u);
    EXPECT_TRUE (graph.isConnected (6, 0, 7, 0));
    EXPECT_FALSE (graph.isConnected (7, 0, 6, 0));

    // Removing a connection that does not exist reports false and leaves the others alone.
    EXPECT_FALSE (graph.removeConnection ({ 6, 1, 7, 0 }));
    EXPECT_TRUE (graph.removeConnection ({ 6, 0, 7, 0 }));
    EXPECT_FALSE (graph.isConnected (6, 0, 7, 0));
    // Both ends keep a record of a connection, so a removal has to clear the source's outputs as
    // well as the destination's inputs.
    EXPECT_TRUE (graph.getNodeForId (6)->getOutputs().empty());
    EXPECT_TRUE (graph.getNodeForId (7)->getInputs().size() == 0);
}

TEST (Graph, ListsConnectionsSortedWithoutDuplicates)
{
    CountingGraph graph;
    addBoundaryNodes (graph);
    add<ProbeProcessor> (graph, 3, 2, 2);
    // Connected in mixed order, so the sorted list below cannot come from the order of insertion.
    connect (graph, 3, 1, NodeIds::audioOutput, 1);
    connect (graph, NodeIds::audioInput, 1, 3, 1);
    connect (graph, 3, 0, NodeIds::audioOutput, 0);
    connect (graph, NodeIds::audioInput, 0, 3, 0);

    const std::vector<Graph::Connection> expected { { 1, 0, 3, 0 }, { 1, 1, 3, 1 }, { 3, 0, 4, 0 }, { 3, 1, 4, 1 } };
    EXPECT_EQ (graph.getConnections(), expected);
}

TEST (Graph, BuildsNothingBeforeTheFirstPrepareAndOnceAtIt)
{
    ProductGraph product;
    auto& graph = product.graph;
    // The fixture has added its nodes already, but an unprepared graph does not build for that.
    EXPECT_EQ (graph.rebuilds, 0);
    EXPECT_EQ (graph.getRenderSequence(), nullptr);
    EXPECT_EQ (product.filter->prepareCalls, 0);

    // The prepare takes care of this pending request too, so one build results and not two.
    graph.markRebuildPending();
    graph.prepareToPlay (48000.0, 256);

    EXPECT_EQ (graph.rebuilds, 1);
    EXPECT_TRUE (graph.isPrepared());
    EXPECT_TRUE (graph.isSequenceRebuilt());
    EXPECT_FALSE (graph.isRebuildPending());
    EXPECT_EQ (product.filter->prepareCalls, 1);
    EXPECT_EQ (product.filter->lastSampleRate, 48000.0);
    EXPECT_EQ (product.filter->lastBlockSize, 256);
    // Taking the flag clears it, so a rebuild is reported to one taker only.
    EXPECT_TRUE (graph.takeSequenceRebuilt());
    EXPECT_FALSE (graph.isSequenceRebuilt());
}

TEST (Graph, PreparingAgainKeepsNodesPreparedUnlessTheSettingsChange)
{
    ProductGraph product;
    auto& graph = product.graph;
    graph.prepareToPlay (44100.0, 512);

    // Same settings: the sequence is replaced, the nodes stay prepared.
    graph.prepareToPlay (44100.0, 512);
    EXPECT_EQ (graph.rebuilds, 2);
    EXPECT_EQ (product.filter->prepareCalls, 1);
    EXPECT_EQ (product.filter->releaseCalls, 0);

    // A changed block size releases the node once before preparing it again, which makes one
    // release and two prepares in total.
    graph.prepareToPlay (44100.0, 256);
    EXPECT_EQ (product.filter->releaseCalls, 1);
    EXPECT_EQ (product.filter->prepareCalls, 2);
    EXPECT_EQ (product.filter->lastBlockSize, 256);
}

TEST (Graph, TopologyChangesRebuildOnTheMessageThreadOrLaterFromOthers)
{
    ProductGraph product;
    auto& graph = product.graph;

    // An empty graph's clear requests nothing.
    CountingGraph empty;
    empty.prepareToPlay (44100.0, 64);
    empty.clear();
    EXPECT_EQ (empty.rebuilds, 1);

    graph.prepareToPlay (44100.0, 512);
    // On the message thread the rebuild is done before the call returns, so the count goes from 1
    // to 2 without pumping.
    connect (graph, NodeIds::midiInput, midi, NodeIds::filter, midi);
    EXPECT_EQ (graph.rebuilds, 2);

    onOtherThread ([&] { graph.removeConnection ({ NodeIds::midiInput, midi, NodeIds::filter, midi }); });
    // The connection is gone already, but the posted rebuild waits for the message loop, which has
    // not run yet.
    EXPECT_EQ (graph.rebuilds, 2);
    EXPECT_TRUE (pumpMessagesUntil ([&] { return graph.rebuilds == 3; }, 2000));

    // Suspended: nothing until the suspension ends (which the graph manager turns into a rebuild).
    graph.suspendRebuilds();
    connect (graph, NodeIds::midiInput, midi, NodeIds::filter, midi);
    // Runs the update handler directly, to show that a posted update arriving during a suspension
    // builds nothing either.
    graph.handleAsyncUpdate();
    EXPECT_EQ (graph.rebuilds, 3);
    graph.resumeRebuilds();
    // Ending the suspension and asking once gives one rebuild, which covers the connection made in
    // the meantime.
    graph.requestRebuild();
    EXPECT_EQ (graph.rebuilds, 4);
}

TEST (Graph, BypassedNodesAreNotPreparedAndAreReleasedByTheNextRebuild)
{
    ProductGraph product;
    auto& graph = product.graph;
    auto& bypass = product.filter->addBypassParameter();
    auto* node = graph.getNodeForId (NodeIds::filter);

    // Set before the first prepare, so the node starts out bypassed and is left out of the
    // preparation.
    bypass.setValueNotifyingHost (1.0f);
    graph.prepareToPlay (44100.0, 64);
    EXPECT_FALSE (node->isPrepared());
    EXPECT_EQ (product.filter->prepareCalls, 0);

    auto audio = constantBlock (64, 0.5f);
    juce::MidiBuffer none;
    graph.processBlock (audio, none);
    // The bypassed node still takes part in the block, but through its bypassed call, although it
    // was never prepared.
    EXPECT_EQ (product.filter->bypassedCalls, 1);
    EXPECT_EQ (product.filter->processCalls, 0);

    bypass.setValueNotifyingHost (0.0f);
    // The bypass value alone does not prepare the node; the next rebuild brings its preparation
    // into line with it.
    graph.requestRebuild();
    EXPECT_TRUE (node->isPrepared());
    graph.processBlock (audio, none);
    EXPECT_EQ (product.filter->processCalls, 1);

    bypass.setValueNotifyingHost (1.0f);
    graph.requestRebuild();
    EXPECT_FALSE (node->isPrepared());
    EXPECT_EQ (product.filter->releaseCalls, 1);

    // NaN counts as bypassed; without a bypass parameter the node's own flag decides.
    bypass.setValueNotifyingHost (std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE (node->isBypassed());

    auto* input = graph.getNodeForId (NodeIds::audioInput);
    EXPECT_FALSE (input->isBypassed());
    input->setBypassedFlag (true);
    EXPECT_TRUE (input->isBypassed());
}

TEST (Graph, AnUnpreparedRealtimeBlockIsSilentButTheMessageThreadRebuildsFirst)
{
    ProductGraph product;
    auto& graph = product.graph;
    graph.prepareToPlay (44100.0, 64);
    graph.releaseResources();
    EXPECT_FALSE (graph.isPrepared());
    EXPECT_EQ (product.filter->releaseCalls, 1);

    auto audio = constantBlock (64, 0.5f);
    auto events = notesAt ({ 3 });
    // A realtime block off the message thread may not rebuild, so it clears both audio and MIDI
    // and leaves the graph unprepared.
    onOtherThread ([&] { graph.processBlock (audio, events); });
    EXPECT_EQ (audio.getMagnitude (0, 64), 0.0f);
    EXPECT_TRUE (events.isEmpty());
    EXPECT_FALSE (graph.isPrepared());

    // The first block that renders fades in from the silence (2 ms, 88 samples at 44.1 kHz).
    audio = constantBlock (64, 0.5f);
    // This call comes from the message thread, so the graph prepares itself before rendering.
    graph.processBlock (audio, events);
    EXPECT_TRUE (graph.isPrepared());
    EXPECT_EQ (audio.getSample (1, 0), 0.0f);
    // Halfway through the fade: 44 / 88 * 0.5 = 0.25.
    EXPECT_FLOAT_EQ (audio.getSample (1, 44), 0.25f);

    audio = constantBlock (64, 0.5f);
    graph.processBlock (audio, events);
    // The first block used 64 of the 88 fade samples, so the remaining 24 end well before sample
    // 63, which has the full level.
    EXPECT_FLOAT_EQ (audio.getSample (1, 63), 0.5f);
}

TEST (Graph, ANonRealtimeBlockRebuildsOnItsOwnThread)
{
    ProductGraph product;
    auto& graph = product.graph;
    graph.setNonRealtime (true);
    EXPECT_TRUE (product.filter->isNonRealtime());

    auto audio = constantBlock (64, 0.5f);
    juce::MidiBuffer none;
    // The graph has never been prepared; in non-realtime mode the block does this itself, even on
    // a thread that is not the message thread.
    onOtherThread ([&] { graph.processBlock (audio, none); });

    EXPECT_TRUE (graph.isPrepared());
    // Full level already at sample 10: no silent block came before, so there is nothing to fade in
    // from.
    EXPECT_FLOAT_EQ (audio.getSample (0, 10), 0.5f);
}

TEST (Graph, ANonRealtimeBlockWaitsBoundedlyWhileRebuildsAreSuspended)
{
    ProductGraph product;
    auto& graph = product.graph;
    graph.setNonRealtime (true);
    // Kept short because nobody ends the suspension during this block: it has to give up and
    // return silence.
    graph.setNonRealtimeWaitLimit (20);
    graph.suspendRebuilds();

    auto audio = constantBlock (64, 0.5f);
    auto events = notesAt ({ 1, 2 });
    onOtherThread ([&] { graph.processBlock (audio, events); });

    EXPECT_FALSE (graph.isPrepared());
    EXPECT_EQ (audio.getMagnitude (0, 64), 0.0f);
    EXPECT_TRUE (events.isEmpty());

    // Once another thread prepares the graph, the waiting block renders.
    graph.setNonRealtimeWaitLimit (60000);
    audio = constantBlock (64, 0.5f);
    std::thread block ([&] { graph.processBlock (audio, events); });
    // Makes it likely that the block is already waiting when the graph gets prepared.
    juce::Thread::sleep (5);
    graph.resumeRebuilds();
    graph.prepareToPlay (44100.0, 64);
    // The block's thread writes to the buffer until it ends, so the samples may only be read after
    // the join.
    block.join();

    // It fades in from the silence of the block before it.
    EXPECT_FLOAT_EQ (audio.getSample (0, 22), 0.125f);
    // Sample 63 is at 63 / 88 of the fade: 0.5 * 63 / 88 is about 0.358, just above the bound.
    EXPECT_GT (audio.getSample (0, 63), 0.35f);
}

// The audio thread never waits for a change in progress: a block that finds the graph's render lock
// or a node's processor lock taken renders that part by the rule for a block that cannot run (from
// silence here, as nothing sounded before) and returns; what runs again fades back in.
TEST (Graph, ABlockThatFindsALockTakenRendersSilenceInsteadOfWaiting)
{
    ProductGraph product;
    auto& graph = product.graph;
    graph.prepareToPlay (44100.0, 64);

    struct Case
    {
        const char* name;
        const HVXRenderLock& lock;
    };

    for (const auto& heldLock : { Case { "render lock", graph.getRenderLock() },
                                  Case { "filter's processor lock", graph.getNodeForId (NodeIds::filter)->getProcessorLock() } })
    {
        const auto callsBefore = product.filter->processCalls.load();
        auto audio = constantBlock (64, 0.5f);
        auto events = notesAt ({ 3 });
        {
            // The test thread holds the lock while it waits for the block's thread to finish. A
            // block that waited for the lock would therefore never return and the test would hang.
            const HVXRenderLock::ScopedLockType held (heldLock.lock);
            onOtherThread ([&] { graph.processBlock (audio, events); });
        }

        EXPECT_EQ (audio.getMagnitude (0, 64), 0.0f) << heldLock.name;
        EXPECT_EQ (product.filter->processCalls.load(), callsBefore) << heldLock.name;
    }

    auto audio = constantBlock (64, 0.5f);
    juce::MidiBuffer none;
    onOtherThread ([&] { graph.processBlock (audio, none); });
    EXPECT_EQ (audio.getSample (1, 0), 0.0f);
    EXPECT_GT (audio.getSample (1, 63), 0.0f);
    // Both passes above were silent, but only one of them counts as a fallback block of the graph.
    EXPECT_EQ (graph.getNumFallbackBlocks(), 1u);

    audio = constantBlock (64, 0.5f);
    onOtherThread ([&] { graph.processBlock (audio, none); });
    // The fade of 88 samples ends within this second block, as 64 of them have passed.
    EXPECT_FLOAT_EQ (audio.getSample (1, 63), 0.5f);
}

TEST (Graph, AResetDuringABlockIsCarriedOutByTheNextBlock)
{
    ProductGraph product;
    auto& graph = product.graph;
    auto& node = *add<ProbeNode> (graph, 6, nullptr, 6, 0);
    graph.prepareToPlay (44100.0, 64);
    // Clears the mark first, so that the checks below show the effect of the reset alone.
    node.setMark (HVXProcessorNodeBase::Mark::resetRequested, false);

    {
        // A block in progress on the audio thread holds the render lock.
        const HVXRenderLock::ScopedLockType blockInProgress (graph.getRenderLock());
        // The reset finds the lock taken and returns without waiting. It leaves a request behind,
        // and the node stays unmarked until a block can carry it out.
        onOtherThread ([&] { graph.reset(); });
    }

    EXPECT_FALSE (node.isMarked (HVXProcessorNodeBase::Mark::resetRequested));

    auto audio = constantBlock (64, 0.5f);
    juce::MidiBuffer none;
    onOtherThread ([&] { graph.processBlock (audio, none); });
    EXPECT_TRUE (node.isMarked (HVXProcessorNodeBase::Mark::resetRequested));
}

TEST (Graph, ResetAndNonRealtimeReachEveryNode)
{
    ProductGraph product;
    auto& graph = product.graph;
    auto& node = *add<ProbeNode> (graph, 6, nullptr, 6, 0);

    graph.setNonRealtime (true);
    EXPECT_TRUE (node.isNonRealtime());
    graph.setNonRealtime (false);
    EXPECT_FALSE (product.filter->isNonRealtime());

    EXPECT_FALSE (node.isMarked (HVXProcessorNodeBase::Mark::resetRequested));
    // Nothing holds the render lock here, so the reset reaches the node before the call returns,
    // without a block.
    graph.reset();
    EXPECT_TRUE (node.isMarked (HVXProcessorNodeBase::Mark::resetRequested));
}

TEST (Graph, ClearRemovesEverythingAndNodesLiveOnWhileASequenceHoldsThem)
{
    ProductGraph product;
    auto& graph = product.graph;
    graph.prepareToPlay (44100.0, 64);

    graph.clear();
    EXPECT_EQ (graph.getNodes().size(), 0);
    EXPECT_TRUE (graph.getConnectionList().empty());
    // A cleared graph that was prepared still has a sequence, so the pointer can be used after the
    // clear.
    EXPECT_EQ (graph.getRenderSequence()->describe(), "");

    auto audio = constantBlock (64, 0.5f);
    juce::MidiBuffer none;
    graph.processBlock (audio, none);
    // With no nodes left nothing feeds the output, and the incoming 0.5 must not pass through.
    EXPECT_EQ (audio.getMagnitude (0, 64), 0.0f);
}

#include "GraphFixtures.h"

#include "support/AllocationCounter.h"

using namespace varnel::test;

namespace
{
juce::String operationsOf (const Graph& graph)
{
    auto* sequence = graph.getRenderSequence();
    return sequence != nullptr ? sequence->describe() : juce::String ("<none>");
}

// An impulse of 1 at `position` of channel 0 (and 1).
juce::AudioBuffer<float> impulseAt (int position, int numSamples)
{
    juce::AudioBuffer<float> buffer (2, numSamples);
    buffer.clear();
    buffer.setSample (0, position, 1.0f);
    buffer.setSample (1, position, 1.0f);
    return buffer;
}
} // namespace

TEST (RenderSequence, CompilesTheProductGraphIntoItsKnownOperations)
{
    ProductGraph product (37);
    product.graph.prepareToPlay (44100.0, 512);

    const auto* sequence = product.graph.getRenderSequence();
    ASSERT_NE (sequence, nullptr);
    EXPECT_EQ (sequence->describe(), "P1(1,2) CM1 P2(0,M1) CM1 P3(1,2,M1) P4(1,2) CM1 P5(0,M1)");
    EXPECT_EQ (sequence->audioSlotsNeeded, 3);
    EXPECT_EQ (sequence->midiSlotsNeeded, 2);
    EXPECT_EQ (product.graph.getLatencySamples(), 37);
}

TEST (RenderSequence, AlignsTwoPathsWhoseLatenciesDiffer)
{
    // A diamond: the input feeds an early and a late path that meet in one mixer channel.
    CountingGraph graph;
    addBoundaryNodes (graph);
    auto* early = add<ProbeProcessor> (graph, 6, 1, 1);
    auto* late = add<ProbeProcessor> (graph, 7, 1, 1);
    auto* mixer = add<ProbeProcessor> (graph, 8, 1, 1);
    makeDelay (*late, 64);
    juce::ignoreUnused (early, mixer);

    connect (graph, NodeIds::audioInput, 0, 6, 0);
    connect (graph, NodeIds::audioInput, 0, 7, 0);
    connect (graph, 6, 0, 8, 0);
    connect (graph, 7, 0, 8, 0);
    connect (graph, 8, 0, NodeIds::audioOutput, 0);
    graph.prepareToPlay (44100.0, 512);

    EXPECT_TRUE (operationsOf (graph).contains (":64")) << operationsOf (graph);
    EXPECT_EQ (graph.getLatencySamples(), 64);

    // Both copies of the impulse arrive together, 64 samples late, also across a block boundary.
    constexpr int blockSize = 256, numBlocks = 4;

    for (const auto position : { 10, 230, 500 })
    {
        graph.prepareToPlay (44100.0, blockSize);
        std::vector<float> output;

        for (int block = 0; block < numBlocks; ++block)
        {
            auto buffer = constantBlock (blockSize, 0.0f);
            const auto offset = position - block * blockSize;

            if (offset >= 0 && offset < blockSize)
                buffer = impulseAt (offset, blockSize);

            juce::MidiBuffer none;
            graph.processBlock (buffer, none);
            output.insert (output.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + blockSize);
        }

        for (size_t i = 0; i < output.size(); ++i)
            EXPECT_FLOAT_EQ (output[i], (int) i == position + 64 ? 2.0f : 0.0f) << "sample " << i << " impulse at " << position;
    }
}

TEST (RenderSequence, DelaysMidiThatArrivesEarlierThanTheAudioBesideIt)
{
    struct Case
    {
        int audioLatency;
        int block;
        int position;
    };

    // A note at 10 meets audio delayed by d: d = 100 puts it at 110 of the same 512-sample block,
    // d = 600 at 98 of the next one.
    for (const auto& c : { Case { 100, 0, 110 }, Case { 600, 1, 98 } })
    {
        CountingGraph graph;
        addBoundaryNodes (graph);
        auto* latent = add<ProbeProcessor> (graph, 6, 2, 2);
        add<ProbeProcessor> (graph, 7, 2, 2, true, true);
        latent->setLatencySamples (c.audioLatency);

        for (int channel = 0; channel < 2; ++channel)
        {
            connect (graph, NodeIds::audioInput, channel, 6, channel);
            connect (graph, 6, channel, 7, channel);
            connect (graph, 7, channel, NodeIds::audioOutput, channel);
        }

        connect (graph, NodeIds::midiInput, midi, 7, midi);
        connect (graph, 7, midi, NodeIds::midiOutput, midi);
        graph.prepareToPlay (44100.0, 512);

        for (int block = 0; block < 3; ++block)
        {
            auto audio = constantBlock (512, 0.0f);
            auto events = block == 0 ? notesAt ({ 10 }) : juce::MidiBuffer();
            graph.processBlock (audio, events);

            const auto expected = block == c.block ? std::vector<int> { c.position } : std::vector<int> {};
            EXPECT_EQ (eventPositions (events), expected) << "latency " << c.audioLatency << " block " << block;
        }
    }
}

TEST (RenderSequence, RendersLongBlocksInChunksAndKeepsMidiPositions)
{
    CountingGraph graph;
    addBoundaryNodes (graph);
    auto* filter = add<ProbeProcessor> (graph, NodeIds::filter, 2, 2, true, true);
    std::vector<int> pieces;
    filter->process = [&pieces] (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) { pieces.push_back (buffer.getNumSamples()); };

    for (int channel = 0; channel < 2; ++channel)
    {
        connect (graph, NodeIds::audioInput, channel, NodeIds::filter, channel);
        connect (graph, NodeIds::filter, channel, NodeIds::audioOutput, channel);
    }

    connect (graph, NodeIds::midiInput, midi, NodeIds::filter, midi);
    connect (graph, NodeIds::filter, midi, NodeIds::midiOutput, midi);
    graph.prepareToPlay (44100.0, 512);

    juce::AudioBuffer<float> audio (2, 1000);

    for (int i = 0; i < 1000; ++i)
    {
        audio.setSample (0, i, (float) i);
        audio.setSample (1, i, (float) -i);
    }

    auto events = notesAt ({ 0, 511, 512, 999 });
    graph.processBlock (audio, events);

    EXPECT_EQ (pieces, (std::vector<int> { 512, 488 }));
    EXPECT_EQ (eventPositions (events), (std::vector<int> { 0, 511, 512, 999 }));

    for (int i = 0; i < 1000; ++i)
    {
        ASSERT_EQ (audio.getSample (0, i), (float) i) << i;
        ASSERT_EQ (audio.getSample (1, i), (float) -i) << i;
    }
}

TEST (RenderSequence, ReadsAFeedbackLoopAsSilenceAndKeepsTheSilentSlotSilent)
{
    // Two nodes feed each other; the one that runs first reads its loop input as silence. It writes
    // an offset into that channel, which must not leak into the output's unconnected channel.
    CountingGraph graph;
    addBoundaryNodes (graph);
    auto* first = add<ProbeProcessor> (graph, 6, 1, 1);
    auto* second = add<ProbeProcessor> (graph, 7, 1, 1);
    makeOffset (*first, 0.5f);
    makeOffset (*second, 0.25f);

    connect (graph, 6, 0, 7, 0);
    connect (graph, 7, 0, 6, 0);
    connect (graph, NodeIds::audioInput, 0, NodeIds::audioOutput, 0);
    connect (graph, 6, 0, NodeIds::audioOutput, 1);
    graph.prepareToPlay (44100.0, 64);

    for (int block = 0; block < 3; ++block)
    {
        auto audio = constantBlock (64, 0.125f);
        juce::MidiBuffer none;
        graph.processBlock (audio, none);

        EXPECT_FLOAT_EQ (audio.getSample (0, 0), 0.125f) << block;
        // Node 7 runs first (it feeds 6): it reads silence and adds 0.25; node 6 adds 0.5.
        EXPECT_FLOAT_EQ (audio.getSample (1, 63), 0.75f) << block;
    }

    // The same loop with nothing connected to the second output channel: it stays silent.
    graph.removeConnection ({ 6, 0, NodeIds::audioOutput, 1 });

    for (int block = 0; block < 3; ++block)
    {
        auto audio = constantBlock (64, 0.125f);
        juce::MidiBuffer none;
        graph.processBlock (audio, none);
        EXPECT_FLOAT_EQ (audio.getMagnitude (1, 0, 64), 0.0f) << block;
    }
}

TEST (RenderSequence, CopiesASourceReadByManyInputOnlyChannelsOnceAndDelaysItOnce)
{
    // Node 8 only reads channels 1 and 2 (it has one output); both come from node 6, which node 9
    // also reads later. Channel 0 comes from a path 64 samples late, so node 6 must be delayed.
    CountingGraph graph;
    addBoundaryNodes (graph);
    add<ProbeProcessor> (graph, 6, 1, 1);
    auto* late = add<ProbeProcessor> (graph, 7, 1, 1);
    add<ProbeProcessor> (graph, 8, 3, 1);
    add<ProbeProcessor> (graph, 9, 1, 1);
    late->setLatencySamples (64);

    connect (graph, NodeIds::audioInput, 0, 6, 0);
    connect (graph, NodeIds::audioInput, 0, 7, 0);
    connect (graph, 7, 0, 8, 0);
    connect (graph, 6, 0, 8, 1);
    connect (graph, 6, 0, 8, 2);
    connect (graph, 6, 0, 9, 0);
    connect (graph, 8, 0, NodeIds::audioOutput, 0);
    connect (graph, 9, 0, NodeIds::audioOutput, 1);
    graph.prepareToPlay (44100.0, 64);

    // Everything up to node 8's process operation.
    auto operations = juce::StringArray::fromTokens (operationsOf (graph), " ", "");
    const auto processEight = [&] {
        for (int i = 0; i < operations.size(); ++i)
            if (operations[i].startsWith ("P8("))
                return operations[i];

        return juce::String();
    }();
    operations.removeRange (operations.indexOf (processEight), operations.size());

    // Node 8 reads channels 1 and 2 from one slot, which node 6's output was copied into once and
    // delayed once; channel 0 (the late path) is not delayed.
    const auto slots = juce::StringArray::fromTokens (processEight.fromFirstOccurrenceOf ("(", false, false)
                                                          .upToFirstOccurrenceOf (")", false, false),
                                                      ",", "");
    ASSERT_EQ (slots.size(), 3) << processEight;
    EXPECT_EQ (slots[1], slots[2]);

    auto copiesInto = 0, delaysOf = 0, delaysOfLatePath = 0;

    for (const auto& op : operations)
    {
        copiesInto += op.startsWith ("XA") && op.endsWith (">" + slots[1]) ? 1 : 0;
        delaysOf += op == "DA" + slots[1] + ":64" ? 1 : 0;
        delaysOfLatePath += op.startsWith ("DA" + slots[0] + ":") ? 1 : 0;
    }

    EXPECT_EQ (copiesInto, 1) << operationsOf (graph);
    EXPECT_EQ (delaysOf, 1) << operationsOf (graph);
    EXPECT_EQ (delaysOfLatePath, 0) << operationsOf (graph);
}

TEST (RenderSequence, GraphLatencyComesFromNodesWithoutAudioOutputs)
{
    // The latency is the latest path into an end point (a node without audio outputs) plus that
    // end point's own: a latent node with outputs that lead nowhere adds nothing.
    CountingGraph graph;
    addBoundaryNodes (graph);
    auto* through = add<ProbeProcessor> (graph, 6, 2, 2);
    auto* deadEnd = add<ProbeProcessor> (graph, 7, 2, 2);
    through->setLatencySamples (20);
    deadEnd->setLatencySamples (500);

    connect (graph, NodeIds::audioInput, 0, 6, 0);
    connect (graph, 6, 0, NodeIds::audioOutput, 0);
    connect (graph, NodeIds::audioInput, 0, 7, 0);
    graph.prepareToPlay (44100.0, 64);
    EXPECT_EQ (graph.getLatencySamples(), 20);

    auto* sink = add<ProbeProcessor> (graph, 8, 2, 0);
    sink->setLatencySamples (30);
    connect (graph, 6, 1, 8, 0);
    EXPECT_EQ (graph.getLatencySamples(), 50);
}

TEST (RenderSequence, RunsNodesWithoutAudioChannelsOverOneSilentChannel)
{
    CountingGraph graph;
    addBoundaryNodes (graph);
    auto* midiOnly = add<ProbeProcessor> (graph, 6, 0, 0, true, true);
    graph.prepareToPlay (44100.0, 64);

    auto audio = constantBlock (64, 0.5f);
    juce::MidiBuffer none;
    graph.processBlock (audio, none);

    EXPECT_EQ (midiOnly->lastNumChannels, 1);
    EXPECT_TRUE (operationsOf (graph).contains ("P6(0,M"));
}

TEST (RenderSequence, ASteadyBlockAllocatesNothing)
{
    ProductGraph product;
    auto& graph = product.graph;
    connect (graph, NodeIds::midiInput, midi, NodeIds::filter, midi);
    connect (graph, NodeIds::filter, midi, NodeIds::midiOutput, midi);
    graph.prepareToPlay (48000.0, 512);

    auto audio = constantBlock (512, 0.25f);
    auto events = notesAt ({ 1, 100, 300 });
    juce::MidiBuffer work;
    work.ensureSize (1024);

    // The first block may settle the buffers; the next ones must not allocate.
    graph.processBlock (audio, work);

    for (int block = 0; block < 3; ++block)
    {
        work.clear();
        work.addEvents (events, 0, -1, 0);
        ScopedAllocationCounter counter;
        graph.processBlock (audio, work);
        EXPECT_EQ (counter.getCount(), 0u) << block;
    }

    EXPECT_EQ (eventPositions (work), (std::vector<int> { 1, 100, 300 }));
    EXPECT_FLOAT_EQ (audio.getSample (1, 511), 0.25f);
}

TEST (RenderSequence, MixesMidiFromAnEarlyAndALatePathWithoutLosingEither)
{
    // Node 8 takes MIDI from a late path (node 6, first) and an early one (node 7); node 9 reads
    // both later, so neither slot can take the mix and the early events are copied to be delayed.
    CountingGraph graph;
    addBoundaryNodes (graph);
    auto* late = add<ProbeProcessor> (graph, 6, 0, 0, true, true);
    add<ProbeProcessor> (graph, 7, 0, 0, true, true);
    add<ProbeProcessor> (graph, 8, 0, 0, true, true);
    add<ProbeProcessor> (graph, 9, 0, 0, true, false);
    late->setLatencySamples (100);

    connect (graph, NodeIds::midiInput, midi, 6, midi);
    connect (graph, NodeIds::midiInput, midi, 7, midi);
    connect (graph, 6, midi, 8, midi);
    connect (graph, 7, midi, 8, midi);
    connect (graph, 6, midi, 9, midi);
    connect (graph, 7, midi, 9, midi);
    connect (graph, 8, midi, NodeIds::midiOutput, midi);
    graph.prepareToPlay (44100.0, 512);

    auto audio = constantBlock (512, 0.0f);
    auto events = notesAt ({ 10 });
    graph.processBlock (audio, events);

    // The late path's note passes as it is (the stand-in reports latency without delaying); the
    // early path's note is delayed by the difference.
    EXPECT_EQ (eventPositions (events), (std::vector<int> { 10, 110 })) << operationsOf (graph);
}

TEST (RenderSequence, AMidiFeedbackLoopReadsNoEventsLeftByEarlierNodes)
{
    // Node 6 takes the MIDI input and sends it nowhere; nodes 7 and 8 feed each other, and node 7
    // feeds the MIDI output. The loop's silent input must not hand on node 6's events.
    CountingGraph graph;
    add<IOProcessor> (graph, NodeIds::audioInput, IOProcessor::audioInputNode);
    add<IOProcessor> (graph, NodeIds::midiInput, IOProcessor::midiInputNode);
    add<IOProcessor> (graph, NodeIds::audioOutput, IOProcessor::audioOutputNode);
    add<ProbeProcessor> (graph, 6, 0, 0, true, true);
    add<ProbeProcessor> (graph, 7, 0, 0, true, true);
    add<ProbeProcessor> (graph, 8, 0, 0, true, true);
    add<IOProcessor> (graph, NodeIds::midiOutput, IOProcessor::midiOutputNode);

    connect (graph, NodeIds::midiInput, midi, 6, midi);
    connect (graph, 7, midi, 8, midi);
    connect (graph, 8, midi, 7, midi);
    connect (graph, 7, midi, NodeIds::midiOutput, midi);
    graph.prepareToPlay (44100.0, 512);

    for (int block = 0; block < 2; ++block)
    {
        auto audio = constantBlock (512, 0.0f);
        auto events = notesAt ({ 10 });
        graph.processBlock (audio, events);
        EXPECT_TRUE (events.isEmpty()) << operationsOf (graph);
    }
}

TEST (RenderSequence, TheProductGraphProcessesTheCallersChannelsInPlace)
{
    ProductGraph product;
    std::vector<const float*> seen;
    product.filter->process = [&seen] (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) {
        seen = { buffer.getReadPointer (0), buffer.getReadPointer (1) };
        juce::FloatVectorOperations::multiply (buffer.getWritePointer (0), 2.0f, buffer.getNumSamples());
        juce::FloatVectorOperations::multiply (buffer.getWritePointer (1), 3.0f, buffer.getNumSamples());
    };
    product.graph.prepareToPlay (44100.0, 64);

    auto audio = constantBlock (64, 0.5f);
    juce::MidiBuffer none;
    product.graph.processBlock (audio, none);

    EXPECT_EQ (seen, (std::vector<const float*> { audio.getReadPointer (0), audio.getReadPointer (1) }));
    EXPECT_FLOAT_EQ (audio.getSample (0, 63), 1.0f);
    EXPECT_FLOAT_EQ (audio.getSample (1, 0), 1.5f);

    // A caller with more channels than the graph gets silence on the others; one with fewer gets
    // its own channel processed.
    auto wide = constantBlock (64, 0.5f, 3);
    product.graph.processBlock (wide, none);
    EXPECT_FLOAT_EQ (wide.getSample (1, 5), 1.5f);
    EXPECT_EQ (wide.getMagnitude (2, 0, 64), 0.0f);

    auto mono = constantBlock (64, 0.5f, 1);
    product.graph.processBlock (mono, none);
    EXPECT_FLOAT_EQ (mono.getSample (0, 5), 1.0f);
}

TEST (RenderSequence, SilencedBoundaryNodesSilenceTheirSide)
{
    // The filter stand-in adds 0.25: a silenced input leaves only that, a silenced output nothing.
    struct Case
    {
        juce::uint32 nodeId;
        bool suspend;
        float expected;
    };

    for (const auto& c : { Case { NodeIds::audioInput, false, 0.25f }, Case { NodeIds::audioInput, true, 0.25f },
                           Case { NodeIds::audioOutput, false, 0.0f }, Case { NodeIds::audioOutput, true, 0.0f } })
    {
        ProductGraph product;
        makeOffset (*product.filter, 0.25f);
        product.graph.prepareToPlay (44100.0, 64);
        auto* node = product.graph.getNodeForId (c.nodeId);

        if (c.suspend)
            node->getProcessor()->suspendProcessing (true);
        else
            node->setBypassedFlag (true);

        auto audio = constantBlock (64, 1.0f);
        juce::MidiBuffer none;
        product.graph.processBlock (audio, none);

        for (int channel = 0; channel < 2; ++channel)
        {
            EXPECT_FLOAT_EQ (audio.getSample (channel, 0), c.expected) << c.nodeId << " " << c.suspend;
            EXPECT_FLOAT_EQ (audio.getSample (channel, 63), c.expected) << c.nodeId << " " << c.suspend;
        }
    }
}

TEST (RenderSequence, AnOutputThatRunsBeforeTheInputLeavesTheInputIntact)
{
    // The output node comes first: it is fed by a generator that nothing feeds, while the input
    // node feeds a sink that runs after the output has been written.
    CountingGraph graph;
    add<IOProcessor> (graph, NodeIds::audioOutput, IOProcessor::audioOutputNode);
    auto* generator = add<ProbeProcessor> (graph, 6, 0, 1);
    add<IOProcessor> (graph, NodeIds::audioInput, IOProcessor::audioInputNode);
    auto* sink = add<ProbeProcessor> (graph, 7, 1, 0);
    generator->process = [] (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) {
        juce::FloatVectorOperations::fill (buffer.getWritePointer (0), 0.5f, buffer.getNumSamples());
    };
    float sinkSaw = -1.0f;
    sink->process = [&sinkSaw] (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) { sinkSaw = buffer.getSample (0, 10); };
    connect (graph, 6, 0, NodeIds::audioOutput, 0);
    connect (graph, NodeIds::audioInput, 0, 7, 0);
    graph.prepareToPlay (44100.0, 64);
    ASSERT_TRUE (operationsOf (graph).startsWith ("P6")) << operationsOf (graph);

    auto audio = constantBlock (64, 1.0f);
    juce::MidiBuffer none;
    graph.processBlock (audio, none);

    EXPECT_FLOAT_EQ (sinkSaw, 1.0f);
    EXPECT_FLOAT_EQ (audio.getSample (0, 10), 0.5f);
    EXPECT_EQ (audio.getMagnitude (1, 0, 64), 0.0f);
}

TEST (RenderSequence, ASlotReusedAfterTheOutputNeverReachesTheCallersBuffer)
{
    // After the output node, a generator takes a slot that the input-to-output path has freed and
    // fills it for a sink: the caller's output stays what the path gave it.
    ProductGraph product;
    makeOffset (*product.filter, 0.25f);
    auto* generator = add<ProbeProcessor> (product.graph, 6, 0, 2);
    add<ProbeProcessor> (product.graph, 7, 2, 0);
    generator->process = [] (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) {
        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (channel), 9.0f, buffer.getNumSamples());
    };
    connect (product.graph, 6, 0, 7, 0);
    connect (product.graph, 6, 1, 7, 1);
    product.graph.prepareToPlay (44100.0, 64);
    ASSERT_TRUE (operationsOf (product.graph).contains ("P4(1,2)")) << operationsOf (product.graph);
    ASSERT_TRUE (operationsOf (product.graph).contains ("P6(1,2)")) << operationsOf (product.graph);

    auto audio = constantBlock (64, 1.0f);
    juce::MidiBuffer none;
    product.graph.processBlock (audio, none);

    EXPECT_FLOAT_EQ (audio.getSample (0, 3), 1.25f);
    EXPECT_FLOAT_EQ (audio.getSample (1, 60), 1.25f);
}

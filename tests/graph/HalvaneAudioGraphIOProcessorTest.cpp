/*
 * Checks the graph's four boundary processors, first for what they report about themselves, then
 * for what they pass on in a block. They are fetched from nodes inside a graph, because their
 * channel counts follow from the graph they belong to. The second test puts offset nodes between
 * them, prepares the graph and compares the rendered audio and MIDI.
 */
#include "GraphFixtures.h"

using namespace varnel::test;

TEST (GraphIOProcessor, TakesItsChannelsFromTheGraphAndItsNameFromItsType)
{
    CountingGraph graph;
    addBoundaryNodes (graph);

    struct Case
    {
        juce::uint32 nodeId;
        const char* name;
        int inputs;
        int outputs;
        bool takesMidi;
        bool makesMidi;
    };

    // The directions look reversed from outside: the graph's two inputs leave the Audio Input node
    // as its outputs, and the graph's outputs arrive at Audio Output as its inputs.
    for (const auto& c : { Case { NodeIds::audioInput, "Audio Input", 0, 2, false, false },
                           Case { NodeIds::audioOutput, "Audio Output", 2, 0, false, false },
                           Case { NodeIds::midiInput, "MIDI Input", 0, 0, false, true },
                           Case { NodeIds::midiOutput, "MIDI Output", 0, 0, true, false } })
    {
        auto& processor = *dynamic_cast<IOProcessor*> (graph.getNodeForId (c.nodeId)->getProcessor());
        EXPECT_EQ (processor.getName(), c.name);
        EXPECT_EQ (processor.getTotalNumInputChannels(), c.inputs) << c.name;
        EXPECT_EQ (processor.getTotalNumOutputChannels(), c.outputs) << c.name;
        EXPECT_EQ (processor.acceptsMidi(), c.takesMidi) << c.name;
        EXPECT_EQ (processor.producesMidi(), c.makesMidi) << c.name;
        EXPECT_EQ (processor.getParentGraph(), &graph);

        juce::PluginDescription description;
        processor.fillInPluginDescription (description);
        EXPECT_EQ (description.name, c.name);
        EXPECT_EQ (description.category, "I/O devices");
        EXPECT_EQ (description.pluginFormatName, "Internal");
        EXPECT_EQ (description.manufacturerName, "JUCE");
        EXPECT_EQ (description.version, "1.0");
        EXPECT_FALSE (description.isInstrument);
        // The id is the hash of the name, so it stays the same for a type across graphs and runs.
        EXPECT_EQ (description.uniqueId, juce::String (c.name).hashCode());
        EXPECT_EQ (description.deprecatedUid, description.uniqueId);
        EXPECT_EQ (description.numInputChannels, c.inputs);
        EXPECT_EQ (description.numOutputChannels, c.outputs);
    }

    EXPECT_EQ (IOProcessor (7).getName(), "");
}

TEST (GraphIOProcessor, PassesOnlyTheBlocksMidiAndMixesWhatReachesTheOutput)
{
    // Two nodes feed the same output channel: the output holds their mix once.
    CountingGraph graph;
    addBoundaryNodes (graph);
    makeOffset (*add<ProbeProcessor> (graph, 6, 1, 1), 0.25f);
    makeOffset (*add<ProbeProcessor> (graph, 7, 1, 1), 0.5f);
    connect (graph, NodeIds::audioInput, 0, 6, 0);
    connect (graph, NodeIds::audioInput, 1, 7, 0);
    connect (graph, 6, 0, NodeIds::audioOutput, 0);
    connect (graph, 7, 0, NodeIds::audioOutput, 0);
    connect (graph, NodeIds::midiInput, midi, NodeIds::midiOutput, midi);
    graph.prepareToPlay (44100.0, 64);

    auto audio = constantBlock (64, 1.0f);
    // In a block of 64 samples 63 is the last valid position, so the events at 64 and 100 are
    // dropped.
    auto events = notesAt ({ 0, 63, 64, 100 });
    graph.processBlock (audio, events);

    // Each node adds its offset to an input of 1.0: 1.25 + 1.5 = 2.75.
    EXPECT_FLOAT_EQ (audio.getSample (0, 17), 2.75f);
    // Nothing is connected to output channel 1, so it is silent even though the buffer came in
    // holding 1.0 there.
    EXPECT_EQ (audio.getMagnitude (1, 0, 64), 0.0f);
    EXPECT_EQ (eventPositions (events), (std::vector<int> { 0, 63 }));
}

/*
 * Building blocks for graph tests: helpers that add processors and connections, a ready five-node
 * graph, and makers of audio and MIDI input. The graph takes ownership of what is added, so a test
 * works with raw pointers that last as long as the graph keeps the node. CountingGraph opens up
 * the rebuild switch, so that a test can see how many rebuilds a run of changes costs.
 */
#pragma once

#include "GraphTestSupport.h"

#include "graph/HalvaneAudioGraphIOProcessor.h"
#include "graph/HalvaneAudioProcessorGraph.h"
#include "graph/HalvaneAudioProcessorGraphNode.h"
#include "graph/HalvaneGraphRenderSequence.h"

#include <gtest/gtest.h>

namespace varnel::test
{
using Graph = HalvaneAudio::AudioProcessorGraph;
using IOProcessor = Graph::AudioGraphIOProcessor;

// A graph that counts its rebuilds and lets a test suspend them.
class CountingGraph : public Graph
{
public:
    CountingGraph() { setPlayConfigDetails (2, 2, 44100.0, 512); }

    void renderingSequenceRebuilt() override { ++rebuilds; }
    // Suspension is a running count, not a flag: -1 takes one step into it and +1 one step back,
    // so each suspend needs its own resume.
    void suspendRebuilds() { adjustRebuildSuspension (-1); }
    void resumeRebuilds() { adjustRebuildSuspension (1); }
    void markRebuildPending() { rebuildPending = true; }
    bool isRebuildPending() const { return rebuildPending; }

    std::atomic<int> rebuilds { 0 };
};

// The node ids of the plug-in's graph.
namespace NodeIds
{
constexpr juce::uint32 audioInput = 1, midiInput = 2, filter = 3, audioOutput = 4, midiOutput = 5;
}

constexpr int midi = Graph::midiChannelIndex;

// Adds a processor and answers it (the graph owns it).
template <typename ProcessorType, typename... Args>
ProcessorType* add (Graph& graph, juce::uint32 nodeId, Args&&... args)
{
    auto processor = std::make_unique<ProcessorType> (std::forward<Args> (args)...);
    // Taken before the move, which empties the unique_ptr. When the graph refuses the node the
    // answer is null, so a test never holds a pointer the graph did not accept.
    auto* raw = processor.get();
    return graph.addNode (std::move (processor), nodeId) != nullptr ? raw : nullptr;
}

inline void connect (Graph& graph, juce::uint32 source, int sourceChannel, juce::uint32 destination, int destinationChannel)
{
    // A failed ASSERT leaves only this helper, not the test that called it, so the message names
    // both ends of the refused connection.
    ASSERT_TRUE (graph.addConnection ({ source, sourceChannel, destination, destinationChannel }))
        << source << "." << sourceChannel << " > " << destination << "." << destinationChannel;
}

// The four boundary nodes with the plug-in's ids.
inline void addBoundaryNodes (Graph& graph)
{
    add<IOProcessor> (graph, NodeIds::audioInput, IOProcessor::audioInputNode);
    add<IOProcessor> (graph, NodeIds::midiInput, IOProcessor::midiInputNode);
    add<IOProcessor> (graph, NodeIds::audioOutput, IOProcessor::audioOutputNode);
    add<IOProcessor> (graph, NodeIds::midiOutput, IOProcessor::midiOutputNode);
}

// The plug-in's five-node graph with a stereo stand-in for the filter node that takes and makes
// MIDI, as the filter node does.
struct ProductGraph
{
    explicit ProductGraph (int filterLatency = 0)
    {
        add<IOProcessor> (graph, NodeIds::audioInput, IOProcessor::audioInputNode);
        add<IOProcessor> (graph, NodeIds::midiInput, IOProcessor::midiInputNode);
        filter = add<ProbeProcessor> (graph, NodeIds::filter, 2, 2, true, true);
        add<IOProcessor> (graph, NodeIds::audioOutput, IOProcessor::audioOutputNode);
        add<IOProcessor> (graph, NodeIds::midiOutput, IOProcessor::midiOutputNode);
        filter->setLatencySamples (filterLatency);

        // Only the stereo audio path is wired, 1 > 3 > 4 on channels 0 and 1; the two MIDI nodes
        // stay unconnected until a test connects them.
        for (int channel = 0; channel < 2; ++channel)
        {
            connect (graph, NodeIds::audioInput, channel, NodeIds::filter, channel);
            connect (graph, NodeIds::filter, channel, NodeIds::audioOutput, channel);
        }
    }

    CountingGraph graph;
    ProbeProcessor* filter = nullptr;
};

// A stereo block with `value` in every sample.
inline juce::AudioBuffer<float> constantBlock (int numSamples, float value, int numChannels = 2)
{
    // A new AudioBuffer is not cleared, so each channel has to be filled before it is read.
    juce::AudioBuffer<float> buffer (numChannels, numSamples);

    for (int channel = 0; channel < numChannels; ++channel)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (channel), value, numSamples);

    return buffer;
}

inline std::vector<int> eventPositions (const juce::MidiBuffer& midiBuffer)
{
    std::vector<int> positions;

    for (const auto metadata : midiBuffer)
        positions.push_back (metadata.samplePosition);

    return positions;
}

inline juce::MidiBuffer notesAt (std::initializer_list<int> positions)
{
    juce::MidiBuffer buffer;
    // Pitches climb from 60 so that events can be told apart: notesAt ({ 0, 10 }) puts note 60 at
    // sample 0 and note 61 at sample 10.
    auto note = 60;

    for (auto position : positions)
        buffer.addEvent (juce::MidiMessage::noteOn (1, note++, (juce::uint8) 100), position);

    return buffer;
}
} // namespace varnel::test

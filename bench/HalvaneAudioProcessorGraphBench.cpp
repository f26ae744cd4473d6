#include "BenchSupport.h"

#include "graph/HalvaneAudioGraphIOProcessor.h"
#include "graph/HalvaneAudioProcessorGraph.h"
#include "support/FakeAudioProcessor.h"

#include <benchmark/benchmark.h>

namespace
{
using Graph = HalvaneAudio::AudioProcessorGraph;
using IOProcessor = Graph::AudioGraphIOProcessor;

constexpr double sampleRate = 48000.0;

// The trivial stand-in for the filter node: stereo in and out, takes and makes MIDI, passes
// everything through.
class PassThroughNode final : public varnel::test::FakeAudioProcessor
{
public:
    PassThroughNode()
        : FakeAudioProcessor ("Pass Through", stereoBuses ("Inputs", "Outputs"), true, true)
    {
    }

    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) override
    {
        benchmark::DoNotOptimize (buffer.getWritePointer (0));
    }
    using juce::AudioProcessor::processBlock;
};

// The plug-in's five-node graph (audio 1 > 3 > 4, both MIDI nodes unconnected) around the trivial
// node, prepared for `blockSize`.
std::unique_ptr<Graph> makeProductGraph (int blockSize)
{
    auto graph = std::make_unique<Graph>();
    graph->setPlayConfigDetails (2, 2, sampleRate, blockSize);
    graph->addNode (std::make_unique<IOProcessor> (IOProcessor::audioInputNode), 1);
    graph->addNode (std::make_unique<IOProcessor> (IOProcessor::midiInputNode), 2);
    graph->addNode (std::make_unique<PassThroughNode>(), 3);
    graph->addNode (std::make_unique<IOProcessor> (IOProcessor::audioOutputNode), 4);
    graph->addNode (std::make_unique<IOProcessor> (IOProcessor::midiOutputNode), 5);

    for (int channel = 0; channel < 2; ++channel)
    {
        graph->addConnection ({ 1, channel, 3, channel });
        graph->addConnection ({ 3, channel, 4, channel });
    }

    graph->prepareToPlay (sampleRate, blockSize);
    return graph;
}

void reportBlockBudget (benchmark::State& state, int blockSize)
{
    state.counters["ns_per_block"] = benchmark::Counter ((double) state.iterations(),
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["block_budget_ns"] = 1.0e9 * blockSize / sampleRate;
}
} // namespace

// One block through the five-node graph: the graph's own cost on top of the trivial node.
static void BM_GraphProductBlock (benchmark::State& state)
{
    const auto blockSize = (int) state.range (0);
    auto graph = makeProductGraph (blockSize);
    auto buffer = varnel::bench::noiseBlock (blockSize, 0.5f);
    juce::MidiBuffer midi;

    for (auto _ : state)
    {
        graph->processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    reportBlockBudget (state, blockSize);
}
BENCHMARK (BM_GraphProductBlock)->Arg (64)->Arg (512);

// The same block handed to the trivial node directly: the baseline the graph's overhead is measured
// against.
static void BM_GraphDirectCallBaseline (benchmark::State& state)
{
    const auto blockSize = (int) state.range (0);
    PassThroughNode node;
    auto buffer = varnel::bench::noiseBlock (blockSize, 0.5f);
    juce::MidiBuffer midi;

    for (auto _ : state)
    {
        node.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    reportBlockBudget (state, blockSize);
}
BENCHMARK (BM_GraphDirectCallBaseline)->Arg (64)->Arg (512);

// A 1000-sample block through a graph prepared for 512: rendered as 512 + 488 with MIDI moved per
// chunk.
static void BM_GraphChunkedBlock (benchmark::State& state)
{
    constexpr int hostBlock = 1000;
    auto graph = makeProductGraph (512);
    auto buffer = varnel::bench::noiseBlock (hostBlock, 0.5f);
    juce::MidiBuffer midi;
    midi.ensureSize (1024);

    for (auto _ : state)
    {
        midi.clear();
        midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 700);
        graph->processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    reportBlockBudget (state, hostBlock);
}
BENCHMARK (BM_GraphChunkedBlock);

#include "foundation/HVXDataFolders.h"
#include "foundation/HVXFilterMode.h"
#include "foundation/HVXSharedVocabulary.h"
#include "graph/HVXAudioGraphManager.h"
#include "plugin/HVXOversamplingHolder.h"
#include "plugin/HVXProcessorSettings.h"
#include "plugin/HVXVarnelFilterNode.h"
#include "plugin/VarnelFilterAudioProcessor.h"

#include "BenchProcessorSupport.h"
#include "BenchSupport.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <algorithm>
#include <atomic>
#include <ctime>
#include <memory>
#include <thread>
#include <vector>

// The whole processor per filter type at 48 kHz in 512-frame host blocks, with 0, 1 and 2
// oversampling stages, next to what it is made of, measured interleaved in the same run:
//
//   processor_ns   processBlock of the plug-in's processor, ns per stereo host frame;
//   node_ns        the filter node alone on the same audio, in the pieces the graph gives it;
//   overhead_pct   (processor - node) / node: what routing, the graph, the fade and the rest add
//                  (the target is 5 % or less without oversampling);
//   graph_ns       the internal graph alone on the oversampled block (its boundary nodes, the
//                  pieces, the node), so that graph_pct = (graph - node) / node and own_pct =
//                  (processor - graph) / node split the overhead between the graph and the
//                  processor's own steps (routing, prepares' checks, MIDI, clamp, fade, load scan);
//   resampling_ns  the processor's up- and down-sampling with its MIDI placement;
//   bare_os_ns     a bare juce::dsp::Oversampling round trip of the same configuration;
//   resampling_ratio  resampling / bare (the target is 1.1 or less).
// The last three are 0 without oversampling: the processor then runs no chain at all.
namespace
{
using varnel::bench::BackgroundMessageThread;
using varnel::bench::BenchProcessor;

constexpr double benchSampleRate = 48000.0;
constexpr int benchBlockSize = 512;
constexpr int blocksPerRound = 4;

double threadSeconds()
{
    timespec time {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &time);
    return (double) time.tv_sec + (double) time.tv_nsec * 1.0e-9;
}

double median (std::vector<double> values)
{
    if (values.empty())
        return 0.0;

    std::nth_element (values.begin(), values.begin() + (long) values.size() / 2, values.end());
    return values[values.size() / 2];
}
} // namespace

static void BM_Processor (benchmark::State& state)
{
    const auto mode = (int) state.range (0);
    const auto stages = (int) state.range (1);
    state.SetLabel (HVXFilterModes::getName (HVXFilterMode (mode)));

    BackgroundMessageThread messageThread;
    auto processor = BenchProcessor::create (stages, benchSampleRate, benchBlockSize);
    auto& node = *dynamic_cast<HVXVarnelFilterNode*> (processor->getAudioGraphManager()->getNode (HVXAudioGraphManager::filterNodeId));
    node.getNodeState().setProperty ("FilterMode", mode, nullptr);

    // The same chain the processor runs, and JUCE's own round trip of that configuration.
    HVXOversamplingHolder resampling (processor.get());
    resampling.prepare (benchSampleRate, benchBlockSize, stages);
    juce::dsp::Oversampling<float> bare (2, (size_t) stages, juce::dsp::Oversampling<float>::filterHalfBandFIREquiripple, false, false);
    bare.initProcessing (benchBlockSize);

    const auto input = varnel::bench::noiseBlock (benchBlockSize, 0.5f);
    const auto graphBlockSize = processor->getGraphBlockSize();
    const auto oversampledBlockSize = benchBlockSize << stages;
    juce::AudioBuffer<float> buffer (2, benchBlockSize), nodeBuffer (2, graphBlockSize), graphBuffer (2, oversampledBlockSize);
    auto& graph = *processor->getAudioGraphManagerObject();
    juce::MidiBuffer midi;
    const juce::ScopedNoDenormals noDenormals;

    // Settle: the first blocks set the engine up for the type.
    for (int block = 0; block < 4; ++block)
    {
        buffer.makeCopyOf (input, true);
        processor->processBlock (buffer, midi);
    }

    std::vector<double> processorTimes, nodeTimes, overheads, graphTimes, graphShares, ownShares, resamplingTimes, bareTimes, ratios;
    constexpr double framesPerRound = blocksPerRound * benchBlockSize;
    const auto nsPerFrame = [] (double seconds) { return seconds * 1.0e9 / framesPerRound; };

    for (auto _ : state)
    {
        const auto t0 = threadSeconds();

        for (int block = 0; block < blocksPerRound; ++block)
        {
            buffer.makeCopyOf (input, true);
            processor->processBlock (buffer, midi);
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
        }

        const auto t1 = threadSeconds();

        // The node gets what the graph gives it: the oversampled block in pieces of its block size.
        for (int block = 0; block < blocksPerRound; ++block)
        {
            for (int done = 0; done < oversampledBlockSize; done += graphBlockSize)
            {
                const auto length = std::min (graphBlockSize, oversampledBlockSize - done);
                nodeBuffer.setSize (2, length, false, false, true);
                for (int channel = 0; channel < 2; ++channel)
                    nodeBuffer.copyFrom (channel, 0, input, channel, 0, std::min (length, benchBlockSize));
                node.processBlock (nodeBuffer, midi);
                benchmark::DoNotOptimize (nodeBuffer.getReadPointer (0));
            }
        }

        const auto t2 = threadSeconds();

        for (int block = 0; block < blocksPerRound; ++block)
        {
            graphBuffer.setSize (2, oversampledBlockSize, false, false, true);
            for (int channel = 0; channel < 2; ++channel)
                graphBuffer.copyFrom (channel, 0, input, channel, 0, benchBlockSize);
            graph.processBlock (graphBuffer, midi);
            benchmark::DoNotOptimize (graphBuffer.getReadPointer (0));
        }

        const auto tGraph = threadSeconds();

        for (int block = 0; block < (stages > 0 ? blocksPerRound : 0); ++block)
        {
            buffer.makeCopyOf (input, true);
            auto oversampled = resampling.upsample (buffer, benchBlockSize);
            resampling.placeMidiUp (midi, oversampled.getNumSamples());
            resampling.downsample (buffer, benchBlockSize);
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
        }

        const auto t3 = threadSeconds();

        for (int block = 0; block < (stages > 0 ? blocksPerRound : 0); ++block)
        {
            buffer.makeCopyOf (input, true);
            juce::dsp::AudioBlock<float> hostBlock (buffer);
            bare.processSamplesUp (hostBlock);
            bare.processSamplesDown (hostBlock);
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
        }

        const auto t4 = threadSeconds();

        processorTimes.push_back (nsPerFrame (t1 - t0));
        nodeTimes.push_back (nsPerFrame (t2 - t1));
        overheads.push_back (100.0 * (processorTimes.back() - nodeTimes.back()) / nodeTimes.back());
        graphTimes.push_back (nsPerFrame (tGraph - t2));
        graphShares.push_back (100.0 * (graphTimes.back() - nodeTimes.back()) / nodeTimes.back());
        ownShares.push_back (100.0 * (processorTimes.back() - graphTimes.back()) / nodeTimes.back());
        resamplingTimes.push_back (nsPerFrame (t3 - tGraph));
        bareTimes.push_back (nsPerFrame (t4 - t3));
        ratios.push_back (resamplingTimes.back() / bareTimes.back());
    }

    state.counters["processor_ns"] = median (processorTimes);
    state.counters["node_ns"] = median (nodeTimes);
    state.counters["overhead_pct"] = median (overheads);
    state.counters["graph_ns"] = median (graphTimes);
    state.counters["graph_pct"] = median (graphShares);
    state.counters["own_pct"] = median (ownShares);
    // Every run reports the same counters (the CSV and JSON reporters want them); without
    // oversampling the three are 0.
    const auto withChain = stages > 0;
    state.counters["resampling_ns"] = withChain ? median (resamplingTimes) : 0.0;
    state.counters["bare_os_ns"] = withChain ? median (bareTimes) : 0.0;
    state.counters["resampling_ratio"] = withChain ? median (ratios) : 0.0;

    processor->releaseResources();
}

BENCHMARK (BM_Processor)
    ->ArgNames ({ "mode", "stages" })
    ->ArgsProduct ({ benchmark::CreateDenseRange (0, HVXFilterModes::numModes - 1, 1), { 0, 1, 2 } })
    ->Iterations (300);

#include "BackgroundMessageThread.h"
#include "dsp/HVXFilterTypeSetup.h"
#include "foundation/HVXProcessorInterface.h"
#include "foundation/HVXLogStream.h"
#include "foundation/HVXLogger.h"
#include "params/HVXParameter.h"
#include "params/HVXParameterManager.h"
#include "plugin/HVXVarnelFilterNode.h"
#include "support/FakeAudioProcessor.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <vector>
#include <cmath>
#include <memory>
#include <thread>

// Cost of the whole filter node per stereo frame for every filter type at 48 kHz in 512-frame
// blocks, next to the bare top filter driven through the same type set-up with the same values:
// the difference is what the node's own steps cost. "automated" moves cutoff and morph every
// block through the host parameters, so the engines' ramps never rest; "working" turns on the
// low-band split, the envelope follower, the amplitude modulator and the limiter.
namespace
{
constexpr double benchSampleRate = 48000.0;
constexpr int benchBlockSize = 512;
constexpr float staticCutoff = 1000.0f;
constexpr float resonance = 0.6f;
constexpr float spread = 0.2f;
constexpr float staticMorph = 0.4f;

// The host's automation: a cutoff sweep over five octaves and a morph ramp, one step per block.
float automatedCutoff (int block) { return 300.0f * std::exp2 ((float) (block % 64) / 12.0f); }
float automatedMorph (int block) { return (float) (block % 64) / 64.0f; }

using varnel::bench::BackgroundMessageThread;

// The least of a plug-in processor that a filter node needs: its host parameters.
class BenchProcessor : public varnel::test::FakeAudioProcessor,
                       public HVXProcessorInterface
{
public:
    BenchProcessor()
        : FakeAudioProcessor ("Bench")
    {
        parameterManager.createParameters();
        setRateAndBufferSizeDetails (benchSampleRate, benchBlockSize);
    }

    juce::AudioProcessor& getAudioProcessor() override { return *this; }
    HVXProcessorSettings* getProcessorSettings() override { return nullptr; }
    HVXActionableIssueManagerInterface* getActionableIssueManager() override { return nullptr; }
    HVXAudioGraphManagerInterface* getAudioGraphManager() override { return nullptr; }
    HVXGlobalInfoInterface* getGlobalInfo() override { return nullptr; }
    HVXMessageManagerInterface* getMessageManager() override { return nullptr; }
    HVXModulationManager* getModulationManager() override { return nullptr; }
    HVXParameterManagerInterface* getParameterManager() override { return &parameterManager; }
    HVXPresetManagerInterface* getPresetManager() override { return nullptr; }
    HVXRequestManagerInterface* getRequestManager() override { return nullptr; }
    HVXAnalyticsManagerInterface* getAnalyticsManager() override { return nullptr; }
    HVXSessionInfo* getSessionInfo() override { return nullptr; }
    HVXThreadPoolManagerInterface* getThreadPoolManager() override { return nullptr; }
    juce::AudioFormatManager* getAudioFormats() override { return nullptr; }
    HVXLogger* getLogger() override { return nullptr; }
    // Nothing on the node's path logs; a logger is made only if something does.
    HVXLogStream getOrCreateLogger() override
    {
        if (logger == nullptr)
            logger = std::make_unique<HVXLogger> (this);

        return HVXLogStream (*logger);
    }

    void resumeWithFadeIn() override {}
    void fadeOutAndWait() override {}
    float getCpuLoad() override { return 0.0f; }
    void setProfilingEnabled (bool) override {}
    float getHostBpm() override { return 120.0f; }
    bool didPlayPositionJump() override { return false; }
    void launchUpdateCheck() override {}
    void setClampOversampledOutput (bool) override {}
    void setMidiOutputFromGraph (bool) override {}

    HVXParameterManager parameterManager { this };

private:
    std::unique_ptr<HVXLogger> logger;
};

void setPlain (HVXParameter& parameter, float plainValue)
{
    parameter.setValue (parameter.getCurrentMapping().convertTo0to1 (plainValue));
}
} // namespace

// Per round, a few blocks through the node and then the same number through a bare top filter
// that gets, block by block, the type and values the node handed its own (cutoff and morph after
// note mapping and follow): interleaved, so that both see the same load of the machine. The
// counters are medians over the rounds, in ns per stereo frame: "ns_per_frame" the node,
// "engine_ns_per_frame" the bare top filter, "overhead_ns_per_frame" the node's own steps.
static void BM_VarnelFilterNode (benchmark::State& state)
{
    const auto mode = (int) state.range (0);
    const bool automated = state.range (1) != 0;
    const bool working = state.range (2) != 0;
    state.SetLabel (HVXFilterModes::getName (HVXFilterMode (mode)));

    BackgroundMessageThread messageThread;
    BenchProcessor processor;
    auto node = std::make_unique<HVXVarnelFilterNode> (&processor);
    auto& parameters = processor.parameterManager;

    for (int i = 0; i < HVXVarnelFilterNode::numParameters; ++i)
        node->getParameterHandler().registerParameter (i, parameters.getParameter (i));

    auto& nodeState = node->getNodeState();
    nodeState.setProperty ("FilterMode", mode, nullptr);
    nodeState.setProperty ("MorphCurrentMapping", mode >= 51 ? 1 : 0, nullptr);
    nodeState.setProperty ("NormResonanceCurrentMapping", mode >= 38 ? 1 : 0, nullptr);

    auto& cutoff = *parameters.getParameter (HVXVarnelFilterNode::cutoffIndex);
    auto& morph = *parameters.getParameter (HVXVarnelFilterNode::morphIndex);
    setPlain (cutoff, staticCutoff);
    setPlain (morph, staticMorph);
    setPlain (*parameters.getParameter (HVXVarnelFilterNode::resonanceIndex), resonance);
    setPlain (*parameters.getParameter (HVXVarnelFilterNode::spreadIndex), spread);

    if (working)
    {
        nodeState.setProperty ("LowBandBypass", false, nullptr);
        nodeState.setProperty ("OutputLimiterMode", 2, nullptr);
        setPlain (*parameters.getParameter (HVXVarnelFilterNode::lowCrossoverIndex), 200.0f);
        setPlain (*parameters.getParameter (HVXVarnelFilterNode::ampModIndex), 0.5f);
        setPlain (*parameters.getParameter (HVXVarnelFilterNode::cutoffFollowIndex), 0.3f);
        setPlain (*parameters.getParameter (HVXVarnelFilterNode::morphFollowIndex), 0.2f);
    }

    node->prepareToPlay (benchSampleRate, benchBlockSize);

    auto engine = std::make_unique<HVXVarnelFilter>();
    engine->prepare ((float) benchSampleRate, (float) benchBlockSize);

    const auto input = varnel::bench::noiseBlock (benchBlockSize, 0.5f);
    juce::AudioBuffer<float> buffer (2, benchBlockSize);
    juce::MidiBuffer midi;
    juce::ScopedNoDenormals noDenormals;

    constexpr int blocksPerRound = 8;
    struct Handed
    {
        float cutoff, resonance, spread, morph;
    };
    std::array<Handed, blocksPerRound> handed {};
    std::vector<double> nodeTimes, engineTimes, overheads;
    int block = 0;

    for (auto _ : state)
    {
        const double start = varnel::bench::threadSeconds();

        for (auto& values : handed)
        {
            buffer.makeCopyOf (input, true);

            if (automated)
            {
                setPlain (cutoff, automatedCutoff (block));
                setPlain (morph, automatedMorph (block));
                ++block;
            }

            node->processBlock (buffer, midi);
            benchmark::DoNotOptimize (buffer.getReadPointer (0));

            const auto& plain = node->plainValues;
            values = { plain.get (HVXVarnelFilterNode::cutoffIndex), plain.get (HVXVarnelFilterNode::resonanceIndex),
                       plain.get (HVXVarnelFilterNode::spreadIndex), plain.get (HVXVarnelFilterNode::morphIndex) };
        }

        const double middle = varnel::bench::threadSeconds();

        for (const auto& values : handed)
        {
            buffer.makeCopyOf (input, true);
            engine->configure (HVXFilterMode (mode), values.cutoff, values.resonance, values.spread, values.morph);
            engine->processBlock (buffer.getWritePointer (0), buffer.getWritePointer (1), benchBlockSize);
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
        }

        const double end = varnel::bench::threadSeconds();
        constexpr double framesPerRound = blocksPerRound * benchBlockSize;
        nodeTimes.push_back ((middle - start) * 1.0e9 / framesPerRound);
        engineTimes.push_back ((end - middle) * 1.0e9 / framesPerRound);
        overheads.push_back (nodeTimes.back() - engineTimes.back());
    }

    state.counters["ns_per_frame"] = varnel::bench::median (nodeTimes);
    state.counters["engine_ns_per_frame"] = varnel::bench::median (engineTimes);
    state.counters["overhead_ns_per_frame"] = varnel::bench::median (overheads);
}

BENCHMARK (BM_VarnelFilterNode)
    ->ArgNames ({ "mode", "automated", "working" })
    ->ArgsProduct ({ benchmark::CreateDenseRange (0, HVXFilterModes::numModes - 1, 1), { 0, 1 }, { 0, 1 } });

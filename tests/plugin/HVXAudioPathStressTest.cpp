#include "foundation/HVXDataFolders.h"
#include "foundation/HVXFilterMode.h"
#include "graph/HVXAudioGraphManager.h"
#include "params/HVXParameter.h"
#include "params/HVXParameterManager.h"
#include "plugin/HVXOversamplingHolder.h"
#include "plugin/HVXPresetActions.h"
#include "plugin/HVXPresetManagerInterface.h"
#include "plugin/HVXProcessorServices.h"
#include "plugin/HVXProcessorSettings.h"
#include "plugin/HVXSubPresetActions.h"
#include "plugin/HVXSubPresetFiles.h"
#include "plugin/HVXVarnelFilterNode.h"
#include "support/AudioTestHelpers.h"
#include "support/AudioThreadGuard.h"
#include "support/JuceTestEnvironment.h"
#include "support/TestProcessor.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <thread>

using namespace varnel::test;

namespace
{
constexpr double rate = 48000.0;
constexpr int maxBlock = 512;
constexpr int filterNodeId = HVXProcessorBase::filterNodeId;

// What the limiter lets out at most (its -0.5 dB trim after a clip at 1).
constexpr float limiterCeiling = 0.9440609f;

// Every group of types, its first and last type among them, visited in this order.
using HVXFilterModes::toStored;

constexpr std::array<int, 14> typeVisits { 0, 12, 18, 30, toStored (HVXFilterModes::firstCreative), 35,
                                           toStored (HVXFilterModes::firstFormant), 37, toStored (HVXFilterModes::firstComb), 47,
                                           toStored (HVXFilterModes::firstPhaser), 55, toStored (HVXFilterModes::lastMode), 5 };

// Host block sizes from 1 to the prepared size, in an order that mixes short and long ones.
constexpr std::array<int, 16> blockSizes { 1, 512, 2, 64, 3, 333, 7, 128, 16, 511, 31, 256, 100, 5, 200, 47 };

// The message thread's side of the filter view's type change: the type, then the morph and
// resonance mappings it needs, switched with their values as the view has the node do it.
void changeTypeAsTheViewDoes (HVXVarnelFilterNode& node, int type)
{
    node.getNodeState().setProperty ("FilterMode", type, nullptr);
    node.switchMappingsForFilterGroup (type >= toStored (HVXFilterModes::firstPhaser) ? 1 : 0,
                                       type >= toStored (HVXFilterModes::firstComb) ? 1 : 0);
}

void pressTune (HVXVarnelFilterNode& node)
{
    auto state = node.getNodeState();
    state.setProperty ("CutoffCurrentMapping", (int) state["CutoffCurrentMapping"] == 0 ? 1 : 0, nullptr);
}

// What the audio thread saw, counted without allocating.
struct AudioCounts
{
    std::atomic<int> blocks { 0 };
    std::atomic<int> bypassedBlocks { 0 };
    std::atomic<int> unprocessedBlocks { 0 };
    std::atomic<int> silentBlocks { 0 };
    std::atomic<int> blocksAboveCeiling { 0 };
    std::atomic<int> nonFiniteBlocks { 0 };
    std::atomic<int> blocksAtFactor[3] {};
    // Blocks inside which the processor built an oversampling chain or prepared its graph: each
    // such block takes tens of milliseconds, many times the time it lasts.
    std::atomic<int> blocksThatPrepared { 0 };
    // A bit for every filter type a processed block ran with.
    std::atomic<std::uint64_t> typesRun { 0 };
    std::atomic<float> highestPeak { 0.0f };
    std::atomic<float> highestOversampledPeak { 0.0f };
};

// The audio thread of a host: blocks of changing sizes, bypassed now and then, each checked
// against its own input until the message thread is done.
class HostAudioThread
{
public:
    HostAudioThread (TestProcessor& processorToRun, AudioCounts& countsToFill)
        : processor (processorToRun),
          node (*dynamic_cast<HVXVarnelFilterNode*> (processorToRun.getAudioGraphManagerObject()->getNode (filterNodeId))),
          counts (countsToFill),
          block (2, maxBlock),
          input (2, maxBlock)
    {
    }

    void run (const std::atomic<bool>& keepGoing)
    {
        for (int index = 0; keepGoing.load() || index < minimumBlocks; ++index)
        {
            runBlock (index);
            // Lets the message thread's waits (a fade, a suspension) see blocks go by.
            std::this_thread::yield();
        }
    }

private:
    static constexpr int minimumBlocks = 200;

    void runBlock (int index)
    {
        const int n = blockSizes[(size_t) index % blockSizes.size()];
        // The host bypasses a few blocks in every hundred.
        const bool bypassed = index % 100 >= 96;

        // Hot noise: the limiter has work to do.
        fillNoise (input.getWritePointer (0), n, index, 1.6f);
        fillNoise (input.getWritePointer (1), n, index + 100000, 1.6f);
        juce::AudioBuffer<float> piece (block.getArrayOfWritePointers(), 2, 0, n);

        for (int channel = 0; channel < 2; ++channel)
            piece.copyFrom (channel, 0, input, channel, 0, n);

        juce::MidiBuffer midi;
        int factor = 0;

        {
            // As a plug-in wrapper runs a block. The factor is read under the same lock: a load
            // prepares a new one only while processing is suspended.
            const juce::ScopedLock wrapperLock (processor.getCallbackLock());

            if (processor.isSuspended())
            {
                piece.clear();
            }
            else
            {
                auto& holder = processor.getOversamplingHolder();
                const auto* chainBefore = holder.oversampling.get();
                const auto graphBlockBefore = processor.getGraphBlockSize();

                if (bypassed)
                    processor.processBlockBypassed (piece, midi);
                else
                    processor.processBlock (piece, midi);

                factor = holder.oversamplingFactor;
                counts.blocksThatPrepared += holder.oversampling.get() != chainBefore || processor.getGraphBlockSize() != graphBlockBefore ? 1 : 0;
            }
        }

        if (factor > 0 && ! bypassed)
            noteTypeRun();

        inspect (piece, n, bypassed, factor);
    }

    void inspect (const juce::AudioBuffer<float>& out, int n, bool bypassed, int factor)
    {
        ++counts.blocks;

        if (bypassed)
        {
            // A bypassed block is the input, delayed by the latency: nothing to hold it against.
            ++counts.bypassedBlocks;
            return;
        }

        bool equalsInput = true, silent = true, finite = true;
        float peak = 0.0f;

        for (int channel = 0; channel < 2; ++channel)
        {
            const auto* o = out.getReadPointer (channel);
            const auto* in = input.getReadPointer (channel);

            for (int i = 0; i < n; ++i)
            {
                equalsInput = equalsInput && o[i] == in[i];
                silent = silent && o[i] == 0.0f;
                finite = finite && std::isfinite (o[i]);
                peak = juce::jmax (peak, std::abs (o[i]));
            }
        }

        counts.unprocessedBlocks += equalsInput ? 1 : 0;
        counts.silentBlocks += silent ? 1 : 0;
        counts.nonFiniteBlocks += finite ? 0 : 1;
        // 0: the wrapper found processing suspended and cleared the block.
        if (factor > 0)
            ++counts.blocksAtFactor[factor >= 4 ? 2 : factor - 1];

        // With oversampling the limiter works at the oversampled rate, before the filters that
        // bring the signal down to the host's rate: their ringing is not the limiter's to hold, so
        // only the peaks are recorded there.
        auto& highest = factor > 1 ? counts.highestOversampledPeak : counts.highestPeak;

        if (factor == 1)
            counts.blocksAboveCeiling += peak > limiterCeiling + 1.0e-6f ? 1 : 0;

        if (peak > highest.load())
            highest.store (peak);
    }

    void noteTypeRun()
    {
        HVXVarnelFilterNode::DisplaySnapshot snapshot;

        if (node.readDisplaySnapshot (snapshot) && snapshot.mode != HVXFilterModes::none)
            counts.typesRun.fetch_or (std::uint64_t { 1 } << HVXFilterModes::toStored (snapshot.mode));
    }

    TestProcessor& processor;
    HVXVarnelFilterNode& node;
    AudioCounts& counts;
    juce::AudioBuffer<float> block, input;
};

// The settings every loaded state shares: whatever the type, the output differs from the input
// (full wet, the output 3 dB down, the limiter on).
void setUpAudibleChange (TestProcessor& processor, HVXVarnelFilterNode& node)
{
    auto& parameters = processor.getParameterManagerObject();

    const auto setPlain = [&] (int index, float plainValue) {
        auto& parameter = *parameters.getParameter (index);
        parameter.setValueNotifyingHost (parameter.getCurrentMapping().convertTo0to1 (plainValue));
    };

    setPlain (HVXVarnelFilterNode::dryWetIndex, 1.0f);
    setPlain (HVXVarnelFilterNode::outputGainIndex, -3.0f);
    setPlain (HVXVarnelFilterNode::cutoffIndex, 900.0f);
    setPlain (HVXVarnelFilterNode::resonanceIndex, 0.4f);
    node.getNodeState().setProperty ("OutputLimiterMode", 1, nullptr);
}

// What the scripts load: for each filter type and number of oversampling stages asked for, a
// preset, a state and a sub-preset file of the processor set to them.
struct LoadMaterial
{
    std::vector<juce::ValueTree> presetTrees;
    std::vector<juce::MemoryBlock> states;
    juce::Array<juce::File> subPresetFiles;
};

const juce::String subPresetKind { "Varnel Filter" };

LoadMaterial makeLoadMaterial (TestProcessor& processor, HVXVarnelFilterNode& node, const std::vector<std::pair<int, int>>& typesAndStages)
{
    auto& settings = *processor.getProcessorSettings();
    auto& presets = *processor.getPresetManager()->getPresetActions();
    auto& subPresets = *processor.getPresetManager()->getSubPresetActions();
    LoadMaterial material;

    for (const auto& [type, stages] : typesAndStages)
    {
        changeTypeAsTheViewDoes (node, type);
        settings.settingsTree.setProperty (ProcessorSettingsKeys::oversamplingFactor, stages, nullptr);

        juce::ValueTree preset ("VarnelFilter");
        juce::ValueTree meta ("Meta");
        meta.setProperty ("UUID", "stress-" + juce::String (type), nullptr);
        meta.setProperty ("PRODUCT_ID", "varnel-filter", nullptr);
        meta.setProperty ("VERSION", "1.4.0", nullptr);
        preset.appendChild (meta, nullptr);
        preset.appendChild (presets.writeAppState(), nullptr);
        material.presetTrees.push_back (preset);

        juce::MemoryBlock state;
        processor.getStateInformation (state);
        material.states.push_back (state);

        const auto file = hvx::getUserSubPresetFolder (subPresetKind)
                              .getChildFile ("Stress " + juce::String (type) + " " + juce::String (stages) + ".xml");
        EXPECT_TRUE (hvx::writeSubPresetFile (subPresets.writeSubPresetState (filterNodeId, file.getFileNameWithoutExtension()), file));
        material.subPresetFiles.add (file);
    }

    return material;
}
} // namespace

// The audio path under everything the message thread does to it while audio runs on its own thread
// at block sizes from 1 to 512: Tune presses (cutoff mapping switches), type changes across all six
// groups (with the morph and resonance mapping switches and requests they bring), preset, sub-preset
// and state loads (the states switching oversampling between 1x, 2x and 4x), and the host bypassing
// blocks. Every setting keeps the filter's output different from its input (full wet, the output
// 3 dB down, the limiter on), so a processed block never equals its input: no block may. With the
// limiter on no sample at 1x passes its ceiling, and the audio thread makes no allocation, lock,
// wait, I/O or sleep call. The script is a fixed number of steps; the audio thread runs until it is done.
TEST (AudioPathStress, NoBlockLeavesUnprocessedWhileTheMessageThreadChangesEverything)
{
    TestProcessor processor;
    processor.setRateAndBufferSizeDetails (rate, maxBlock);
    processor.prepareToPlay (rate, maxBlock);
    auto& graph = *processor.getAudioGraphManagerObject();
    auto& node = *dynamic_cast<HVXVarnelFilterNode*> (graph.getNode (filterNodeId));
    auto& settings = *processor.getProcessorSettings();
    auto& presets = *processor.getPresetManager()->getPresetActions();
    // A load waits for the fade to silence at most 200 ms before it gives up and swaps the state
    // under a fade still running. On a busy machine the audio thread may not finish the fade that
    // soon: the wait's limit is the test's, long enough for any load.
    processor.getServices().setFadeOutWaiter ([] (std::atomic<bool>& finished, int) {
        return HVXProcessorServices::pollForCompletion (finished, 60000);
    });

    auto& subPresets = *processor.getPresetManager()->getSubPresetActions();
    setUpAudibleChange (processor, node);

    // The presets, states and sub-presets to load: other types, other oversampling factors.
    const auto [presetTrees, states, subPresetFiles] = makeLoadMaterial (processor, node, { { 40, 1 }, { 25, 2 }, { 3, 0 }, { 53, 1 } });
    ASSERT_FALSE (testing::Test::HasFailure());

    settings.settingsTree.setProperty (ProcessorSettingsKeys::oversamplingFactor, 0, nullptr);
    changeTypeAsTheViewDoes (node, 10);
    processor.prepareToPlay (rate, maxBlock);

    AudioCounts counts;
    std::atomic<bool> scriptRunning { true };
    const auto graphFallbacksBefore = graph.getNumFallbackBlocks();
    const auto nodeFallbacksBefore = node.getNumFallbackBlocks();
    int tunePresses = 0, typeChanges = 0, presetLoads = 0, subPresetLoads = 0, stateLoads = 0;

    ScopedAudioThreadGuard guard;
    HostAudioThread host (processor, counts);
    std::thread audio ([&] { host.run (scriptRunning); });

    // The message thread's script: a fixed number of steps, each followed by a short pump so that
    // listeners and timers run as they would between a user's clicks.
    for (int round = 0; round < 6; ++round)
    {
        for (const auto type : typeVisits)
        {
            changeTypeAsTheViewDoes (node, type);
            ++typeChanges;
            pumpMessages (1);

            for (int press = 0; press < 3; ++press)
            {
                pressTune (node);
                ++tunePresses;
                pumpMessages (1);
            }
        }

        const auto step = (size_t) round % presetTrees.size();
        ASSERT_TRUE (presets.loadPresetState (presetTrees[step].createCopy(), false, {}, "Stress", "NA", "User"));
        ++presetLoads;
        pumpMessages (2);

        subPresets.loadSubPreset (subPresetFiles[(int) step], subPresets.getStandardSubPresetLoadFunction (filterNodeId), subPresetKind, true);
        ++subPresetLoads;
        pumpMessages (2);

        const auto& state = states[(step + 1) % states.size()];
        processor.setStateInformation (state.getData(), (int) state.getSize());
        ++stateLoads;
        pumpMessages (2);
    }

    scriptRunning = false;
    audio.join();
    pumpMessages (10);

    const auto blocks = counts.blocks.load();
    std::cout << "[ stress   ] " << blocks << " host blocks (" << counts.bypassedBlocks.load() << " bypassed; at 1x/2x/4x: "
              << counts.blocksAtFactor[0].load() << "/" << counts.blocksAtFactor[1].load() << "/" << counts.blocksAtFactor[2].load()
              << "), " << counts.silentBlocks.load() << " silent (load fades), " << tunePresses << " Tune presses, "
              << typeChanges << " type changes, " << presetLoads << " preset, " << subPresetLoads << " sub-preset and "
              << stateLoads << " state loads; blocks rendered by the fallback: graph "
              << graph.getNumFallbackBlocks() - graphFallbacksBefore << ", node " << node.getNumFallbackBlocks() - nodeFallbacksBefore
              << "; highest peak at 1x " << counts.highestPeak.load() << ", oversampled " << counts.highestOversampledPeak.load() << "; guarded calls: " << guard.describe() << std::endl;

    EXPECT_GE (blocks, 200);
    EXPECT_EQ (counts.unprocessedBlocks.load(), 0) << "blocks let out as their own input";
    EXPECT_EQ (counts.blocksAboveCeiling.load(), 0) << "highest peak " << counts.highestPeak.load();
    EXPECT_EQ (counts.nonFiniteBlocks.load(), 0);
    EXPECT_EQ (guard.getTotal(), 0u) << guard.describe();

    // The script did reach every part of the audio path it names.
    for (const auto& factorBlocks : counts.blocksAtFactor)
        EXPECT_GT (factorBlocks.load(), 0);

    EXPECT_GT (counts.bypassedBlocks.load(), 0);
}

// A host's own thread loads while audio runs on another, as a Linux host does with the plug-in's
// window closed (its calls never come on the plug-in's message thread): a state every 4 to 8
// blocks, each with another oversampling factor than the one before (1x, 2x, 4x in turn), every
// one of the filter types in turn, and now and then a preset or a sub-preset. Everything a load
// needs prepared is prepared on the loading thread while processing is suspended: the audio thread
// makes no allocation, lock, wait, I/O or sleep call, no block runs a prepare (which would take
// many times the time the block lasts), none is let out as its own input or holds a non-finite
// sample, and every type is heard at some factor.
TEST (AudioPathStress, LoadsFromAHostThreadNeverPrepareOnTheAudioThread)
{
    TestProcessor processor;
    processor.setRateAndBufferSizeDetails (rate, maxBlock);
    processor.prepareToPlay (rate, maxBlock);
    auto& graph = *processor.getAudioGraphManagerObject();
    auto& node = *dynamic_cast<HVXVarnelFilterNode*> (graph.getNode (filterNodeId));
    auto& settings = *processor.getProcessorSettings();
    auto& presets = *processor.getPresetManager()->getPresetActions();
    auto& subPresets = *processor.getPresetManager()->getSubPresetActions();
    processor.getServices().setFadeOutWaiter ([] (std::atomic<bool>& finished, int) {
        return HVXProcessorServices::pollForCompletion (finished, 60000);
    });

    setUpAudibleChange (processor, node);

    // Type n with n mod 3 stages: every load changes the factor.
    std::vector<std::pair<int, int>> typesAndStages;

    for (int type = 0; type < HVXFilterModes::numModes; ++type)
        typesAndStages.emplace_back (type, type % 3);

    const auto material = makeLoadMaterial (processor, node, typesAndStages);
    ASSERT_FALSE (testing::Test::HasFailure());

    settings.settingsTree.setProperty (ProcessorSettingsKeys::oversamplingFactor, 2, nullptr);
    changeTypeAsTheViewDoes (node, 10);
    processor.prepareToPlay (rate, maxBlock);

    AudioCounts counts;
    std::atomic<bool> audioRunning { true }, loaderDone { false };
    int stateLoads = 0, presetLoads = 0, subPresetLoads = 0;

    ScopedAudioThreadGuard guard;
    HostAudioThread host (processor, counts);
    std::thread audio ([&] { host.run (audioRunning); });

    const auto waitForBlocks = [&] (int numBlocks) {
        const auto target = counts.blocks.load() + numBlocks;

        while (counts.blocks.load() < target)
            std::this_thread::yield();
    };

    std::thread loader ([&] {
        for (size_t index = 0; index < material.states.size(); ++index)
        {
            waitForBlocks (4 + (int) index % 5);
            const auto& state = material.states[index];
            processor.setStateInformation (state.getData(), (int) state.getSize());
            ++stateLoads;

            if (index % 6 == 5)
            {
                waitForBlocks (4);
                presets.loadPresetState (material.presetTrees[(index * 7) % material.presetTrees.size()].createCopy(), false, {},
                                         "Stress", "NA", "User");
                ++presetLoads;
            }

            if (index % 9 == 4)
            {
                waitForBlocks (4);
                subPresets.loadSubPreset (material.subPresetFiles[(int) ((index * 5) % material.states.size())],
                                          subPresets.getStandardSubPresetLoadFunction (filterNodeId), subPresetKind, true);
                ++subPresetLoads;
            }
        }

        // The last state again, to finish on a known type and factor.
        waitForBlocks (8);
        const auto& last = material.states.back();
        processor.setStateInformation (last.getData(), (int) last.getSize());
        ++stateLoads;
        waitForBlocks (16);
        loaderDone = true;
    });

    // The message thread runs its timers and listeners meanwhile, as the plug-in's own does.
    const auto finished = pumpMessagesUntil ([&] { return loaderDone.load(); }, 20 * 60 * 1000);
    loader.join();
    audioRunning = false;
    audio.join();
    ASSERT_TRUE (finished);

    std::cout << "[ stress   ] " << counts.blocks.load() << " host blocks (" << counts.bypassedBlocks.load()
              << " bypassed; at 1x/2x/4x: " << counts.blocksAtFactor[0].load() << "/" << counts.blocksAtFactor[1].load() << "/"
              << counts.blocksAtFactor[2].load() << "), " << counts.silentBlocks.load() << " silent; " << stateLoads << " state, "
              << presetLoads << " preset and " << subPresetLoads << " sub-preset loads from a host thread; blocks that prepared: "
              << counts.blocksThatPrepared.load() << "; guarded calls: " << guard.describe() << std::endl;

    EXPECT_EQ (guard.getTotal(), 0u) << guard.describe();
    EXPECT_EQ (counts.blocksThatPrepared.load(), 0);
    EXPECT_EQ (counts.unprocessedBlocks.load(), 0) << "blocks let out as their own input";
    EXPECT_EQ (counts.nonFiniteBlocks.load(), 0);

    for (const auto& factorBlocks : counts.blocksAtFactor)
        EXPECT_GT (factorBlocks.load(), 0);

    const auto allTypes = (std::uint64_t { 1 } << HVXFilterModes::numModes) - 1;
    EXPECT_EQ (counts.typesRun.load(), allTypes) << "types never run: " << std::hex << (allTypes & ~counts.typesRun.load());

    // The last load's settings are the ones prepared, and nothing is left for later.
    const auto lastStages = typesAndStages.back().second;
    EXPECT_EQ (processor.getOversamplingHolder().oversamplingFactor, 1 << lastStages);
    EXPECT_FALSE (settings.needsFullPrepare.load());
    EXPECT_FALSE (settings.needsGraphPrepare.load());
}

#include "foundation/HVXAudioThreadScope.h"
#include "foundation/HVXDataFolders.h"
#include "foundation/HVXSharedVocabulary.h"
#include "graph/HVXAudioGraphManager.h"
#include "params/HVXParameterManager.h"
#include "plugin/HVXBypassDelayLine.h"
#include "plugin/HVXOversamplingHolder.h"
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

#include <atomic>
#include <cmath>
#include <thread>

using namespace varnel::test;

namespace
{
constexpr double rate = 48000.0;
constexpr int maxBlock = 512;
constexpr int numFilterTypes = 59;
constexpr int numParameters = 11;

void prepare (TestProcessor& processor, int oversamplingStages)
{
    processor.getProcessorSettings()->settingsTree.setProperty (ProcessorSettingsKeys::oversamplingFactor,
                                                                oversamplingStages, nullptr);
    processor.setRateAndBufferSizeDetails (rate, maxBlock);
    processor.prepareToPlay (rate, maxBlock);
}

HVXVarnelFilterNode& filterNodeOf (TestProcessor& processor)
{
    return *dynamic_cast<HVXVarnelFilterNode*> (processor.getAudioGraphManager()->getNode (HVXProcessorBase::filterNodeId));
}

// The host's side of one block on its audio thread: every parameter automated, then the block,
// processed or bypassed. The automation is marked as audio-thread work too (a host sets values from
// its audio callback, around the processor's own).
void runHostBlock (TestProcessor& processor, juce::AudioBuffer<float>& buffer, int blockIndex, bool bypassed)
{
    {
        const HVXAudioThreadScope hostCallback;

        for (int index = 0; index < numParameters; ++index)
            processor.getParameterManager()->getParameter (index)->setValue (
                0.5f + 0.45f * std::sin (0.37f * (float) (blockIndex + 3 * index)));
    }

    fillNoise (buffer.getWritePointer (0), buffer.getNumSamples(), blockIndex, 0.5f);
    fillNoise (buffer.getWritePointer (1), buffer.getNumSamples(), blockIndex + 7, 0.5f);

    juce::MidiBuffer midi;
    const juce::ScopedLock wrapperLock (processor.getCallbackLock());

    if (processor.isSuspended())
        buffer.clear();
    else if (bypassed)
        processor.processBlockBypassed (buffer, midi);
    else
        processor.processBlock (buffer, midi);
}

bool isFinite (const juce::AudioBuffer<float>& buffer)
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (! std::isfinite (buffer.getSample (channel, i)))
                return false;

    return true;
}
} // namespace

// Every filter type at every oversampling factor and at host block sizes from 1 to the prepared
// size, with all parameters automated, spectra asked for and bypass switched, makes no allocation,
// lock, wait, I/O or sleep call on the audio thread, the first block of each type included.
TEST (AudioThreadGuard, TheWholeProcessorMakesNoGuardedCallAcrossTypesFactorsAndBlockSizes)
{
    for (int stages = 0; stages <= HVXOversamplingHolder::maxStages; ++stages)
    {
        TestProcessor processor;
        prepare (processor, stages);
        auto& node = filterNodeOf (processor);
        int view = 0;

        for (const auto& analyzer : { node.getInputAnalyzer(), node.getOutputAnalyzer() })
            if (analyzer != nullptr)
                analyzer->getSpectrumForView (&view, { 0, 0, 400, 200 }, true);

        juce::AudioBuffer<float> buffer (2, maxBlock);
        int blockIndex = 0;

        for (int type = 0; type < numFilterTypes; ++type)
        {
            node.getNodeState().setProperty ("FilterMode", type, nullptr);

            ScopedAudioThreadGuard guard;
            auto finite = true;

            std::thread audio ([&] {
                for (const auto blockSize : { 1, 64, 512 })
                    for (const auto bypassed : { false, true, false })
                        for (int block = 0; block < 2; ++block)
                        {
                            juce::AudioBuffer<float> piece (buffer.getArrayOfWritePointers(), 2, 0, blockSize);
                            runHostBlock (processor, piece, blockIndex++, bypassed);
                            finite = finite && isFinite (piece);
                        }
            });
            audio.join();

            EXPECT_EQ (guard.getTotal(), 0u) << stages << " stages, type " << type << ": " << guard.describe();
            EXPECT_TRUE (finite) << stages << " stages, type " << type;
            // The blocks really ran the type, its first block included.
            EXPECT_EQ (HVXFilterModes::toStored (node.getFilterForDisplay()->getMode()), type) << stages << " stages";
        }

        for (const auto& analyzer : { node.getInputAnalyzer(), node.getOutputAnalyzer() })
            if (analyzer != nullptr)
                analyzer->getSpectrumForView (&view, { 0, 0, 400, 200 }, false);
    }
}

// State loads and sub-preset loads (each switching the filter type) on the message thread while the
// audio thread runs: the message side may wait for the fade and for a block to end, the audio side
// may not.
TEST (AudioThreadGuard, StateAndSubPresetLoadsWhileAudioRunsMakeNoGuardedCallOnTheAudioThread)
{
    TestProcessor processor;
    prepare (processor, 1);
    auto& node = filterNodeOf (processor);
    auto& subPresets = *processor.getPresetManager()->getSubPresetActions();
    const juce::String kind { "Varnel Filter" };

    juce::Array<juce::File> subPresetFiles;
    // A load waits for the fade to silence at most 200 ms before it gives up and leaves the new
    // settings to the audio thread, which then allocates. On a busy machine the audio thread may
    // not finish the fade that soon: the wait's limit is the test's, long enough for any load.
    processor.getServices().setFadeOutWaiter ([] (std::atomic<bool>& finished, int) {
        return HVXProcessorServices::pollForCompletion (finished, 60000);
    });

    for (const auto type : { 5, 40, 57 })
    {
        node.getNodeState().setProperty ("FilterMode", type, nullptr);
        const auto file = hvx::getUserSubPresetFolder (kind).getChildFile ("Type " + juce::String (type) + ".xml");
        ASSERT_TRUE (hvx::writeSubPresetFile (subPresets.writeSubPresetState (HVXProcessorBase::filterNodeId, file.getFileNameWithoutExtension()), file));
        subPresetFiles.add (file);
    }

    // The other state differs in the filter type and in the oversampling factor, which the load
    // prepares while the fade holds processing suspended.
    auto& settingsTree = processor.getProcessorSettings()->settingsTree;
    juce::MemoryBlock otherTypeState, state;
    node.getNodeState().setProperty ("FilterMode", 33, nullptr);
    settingsTree.setProperty (ProcessorSettingsKeys::oversamplingFactor, 2, nullptr);
    processor.getStateInformation (otherTypeState);
    settingsTree.setProperty (ProcessorSettingsKeys::oversamplingFactor, 1, nullptr);
    node.getNodeState().setProperty ("FilterMode", 20, nullptr);
    processor.getStateInformation (state);

    ScopedAudioThreadGuard guard;
    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 };
    std::atomic<bool> finite { true };

    std::thread audio ([&] {
        juce::AudioBuffer<float> own (2, 64);

        for (int blockIndex = 0; running; ++blockIndex)
        {
            runHostBlock (processor, own, blockIndex, false);

            if (! isFinite (own))
                finite = false;

            ++blocks;
            std::this_thread::yield();
        }
    });

    while (blocks.load() < 10)
        std::this_thread::yield();

    for (int round = 0; round < 3; ++round)
    {
        for (const auto& file : subPresetFiles)
        {
            subPresets.loadSubPreset (file, subPresets.getStandardSubPresetLoadFunction (HVXProcessorBase::filterNodeId), kind, true);
            pumpMessages (10);
        }

        processor.setStateInformation (otherTypeState.getData(), (int) otherTypeState.getSize());
        pumpMessages (10);
        EXPECT_EQ ((int) node.getNodeState()["FilterMode"], 33);
        EXPECT_EQ (processor.getProcessorSettings()->getOversamplingFactor(), 2);
        EXPECT_FALSE (processor.getProcessorSettings()->needsFullPrepare.load());

        processor.setStateInformation (state.getData(), (int) state.getSize());
        pumpMessages (10);
    }

    const auto blocksBefore = blocks.load();
    pumpMessagesUntil ([&] { return blocks.load() > blocksBefore + 5; }, 5000);
    running = false;
    audio.join();

    EXPECT_EQ (guard.getTotal(), 0u) << guard.describe();
    EXPECT_TRUE (finite.load());
    EXPECT_EQ ((int) node.getNodeState()["FilterMode"], 20);
}

// A starved machine: the fade-out's wait gives up before the audio thread reaches silence. The load
// still suspends processing first, so the new oversampling chain is prepared on the message thread
// and the audio thread never allocates for it.
TEST (AudioThreadGuard, AStateLoadWhoseFadeTimesOutStillPreparesOffTheAudioThread)
{
    TestProcessor processor;
    prepare (processor, 1);
    processor.getServices().setFadeOutWaiter ([] (std::atomic<bool>&, int) { return false; });

    auto& settingsTree = processor.getProcessorSettings()->settingsTree;
    juce::MemoryBlock oversampledState, plainState;
    settingsTree.setProperty (ProcessorSettingsKeys::oversamplingFactor, 2, nullptr);
    processor.getStateInformation (oversampledState);
    settingsTree.setProperty (ProcessorSettingsKeys::oversamplingFactor, 1, nullptr);
    processor.getStateInformation (plainState);

    ScopedAudioThreadGuard guard;
    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 };

    std::thread audio ([&] {
        juce::AudioBuffer<float> own (2, 64);

        for (int blockIndex = 0; running; ++blockIndex)
        {
            runHostBlock (processor, own, blockIndex, false);
            ++blocks;
            std::this_thread::yield();
        }
    });

    while (blocks.load() < 10)
        std::this_thread::yield();

    for (const auto* state : { &oversampledState, &plainState, &oversampledState })
    {
        processor.setStateInformation (state->getData(), (int) state->getSize());
        pumpMessages (10);
    }

    const auto blocksBefore = blocks.load();
    pumpMessagesUntil ([&] { return blocks.load() > blocksBefore + 5; }, 5000);
    running = false;
    audio.join();

    EXPECT_EQ (guard.getTotal(), 0u) << guard.describe();
    EXPECT_EQ (processor.getProcessorSettings()->getOversamplingFactor(), 2);
    EXPECT_GT (processor.getOversamplingHolder().oversamplingFactor, 1);
    EXPECT_FALSE (processor.getProcessorSettings()->needsFullPrepare.load());
}

// A load that changes the oversampling factor prepares the new chain before processing resumes,
// suspending processing for it when the fade-out did not (no audio had run yet), on whatever thread
// it loads but the audio thread. A load made on the audio thread leaves the prepare to the message
// thread, and its blocks meanwhile never prepare.
TEST (AudioThreadGuard, ALoadPreparesNewSettingsBeforeProcessingResumesButNeverOnTheAudioThread)
{
    TestProcessor processor;
    prepare (processor, 1);
    auto& settings = *processor.getProcessorSettings();
    auto& holder = processor.getOversamplingHolder();

    const auto loadFactor = [&] (int stages) {
        settings.settingsTree.setProperty (ProcessorSettingsKeys::oversamplingFactor, stages, nullptr);
        settings.needsFullPrepare = true;
        processor.resumeWithFadeIn();
    };

    loadFactor (2);
    EXPECT_FALSE (processor.isSuspended());
    EXPECT_FALSE (settings.needsFullPrepare.load());
    EXPECT_EQ (holder.oversamplingFactor, 4);

    std::thread ([&] { loadFactor (0); }).join();
    EXPECT_FALSE (processor.isSuspended());
    EXPECT_FALSE (settings.needsFullPrepare.load());
    EXPECT_EQ (holder.oversamplingFactor, 1);

    // On the audio thread, between two blocks.
    ScopedAudioThreadGuard guard;
    juce::AudioBuffer<float> buffer (2, 64);
    std::thread audio ([&] {
        runHostBlock (processor, buffer, 0, false);
        loadFactor (1);
        runHostBlock (processor, buffer, 1, false);
    });
    audio.join();

    EXPECT_EQ (guard.getTotal(), 0u) << guard.describe();
    EXPECT_TRUE (settings.needsFullPrepare.load());
    EXPECT_EQ (holder.oversamplingFactor, 1);

    EXPECT_TRUE (pumpMessagesUntil ([&] { return ! settings.needsFullPrepare.load(); }, 5000));
    EXPECT_EQ (holder.oversamplingFactor, 2);
    EXPECT_FALSE (processor.isSuspended());
}

// Offline, the thread that renders prepares a load it makes between two blocks before the load
// returns, and what a load on a real-time audio thread handed over is carried out before the next
// offline block, with no message thread to do it; a host's own prepare fades the output back in
// after such a load. The message thread is held busy throughout (this test waits on it).
TEST (AudioThreadGuard, OfflineTheRenderingThreadPreparesLoadsAndTakesUpWhatAudioThreadLoadsHandedOver)
{
    TestProcessor processor;
    prepare (processor, 0);
    auto& settings = *processor.getProcessorSettings();
    auto& holder = processor.getOversamplingHolder();
    const auto& fade = processor.getServices().getOutputFade();
    juce::AudioBuffer<float> buffer (2, maxBlock);

    const auto loadFactor = [&] (int stages) {
        processor.fadeOutAndWait();
        settings.settingsTree.setProperty (ProcessorSettingsKeys::oversamplingFactor, stages, nullptr);
        settings.needsFullPrepare = true;
        processor.resumeWithFadeIn();
    };

    const auto isSilent = [&] {
        return buffer.getMagnitude (0, 0, maxBlock) == 0.0f && buffer.getMagnitude (1, 0, maxBlock) == 0.0f;
    };

    std::thread ([&] {
        runHostBlock (processor, buffer, 0, false);
        loadFactor (1);
        EXPECT_TRUE (settings.needsFullPrepare.load()) << "a real-time audio thread hands the prepare over";

        processor.setNonRealtime (true);
        runHostBlock (processor, buffer, 1, false);
        EXPECT_FALSE (settings.needsFullPrepare.load());
        EXPECT_EQ (holder.oversamplingFactor, 2);
        EXPECT_EQ (fade.getState(), HVXFunctionalFadeOut::State::fadingIn);
        EXPECT_FALSE (isSilent());

        loadFactor (2);
        EXPECT_FALSE (settings.needsFullPrepare.load());
        EXPECT_EQ (holder.oversamplingFactor, 4);
        EXPECT_FALSE (processor.isSuspended());
        runHostBlock (processor, buffer, 2, false);
        EXPECT_FALSE (isSilent());
    }).join();

    // Back in real time: a handover, the fade run to silence, then the host prepares.
    processor.setNonRealtime (false);
    std::thread ([&] {
        runHostBlock (processor, buffer, 3, false);
        loadFactor (0);

        for (int block = 4; block < 12; ++block)
            runHostBlock (processor, buffer, block, false);
    }).join();

    EXPECT_TRUE (settings.needsFullPrepare.load());
    EXPECT_EQ (fade.getState(), HVXFunctionalFadeOut::State::silent);

    processor.prepareToPlay (rate, maxBlock);
    EXPECT_EQ (holder.oversamplingFactor, 1);
    EXPECT_EQ (fade.getState(), HVXFunctionalFadeOut::State::fadingIn);
    EXPECT_FALSE (processor.isSuspended());
}

namespace
{
// Hears, as a host's wrapper does, when the processor's reported latency changes, and on which
// thread.
class LatencyListener : public juce::AudioProcessorListener
{
public:
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}

    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        if (! details.latencyChanged)
            return;

        ++latencyChanges;

        if (! juce::MessageManager::existsAndIsCurrentThread())
            ++offMessageThread;
    }

    std::atomic<int> latencyChanges { 0 };
    std::atomic<int> offMessageThread { 0 };
};

class RebuildListener : public HVXAudioGraphManagerInterface::GraphListener
{
public:
    void graphRebuilt() override { ++rebuilds; }

    std::atomic<int> rebuilds { 0 };
};

// Blocks on an audio thread of their own, normal and bypassed in turn, all under the guard.
std::string runGuardedBlocks (TestProcessor& processor, int numBlocks, int& blockIndex)
{
    juce::AudioBuffer<float> buffer (2, 64);
    ScopedAudioThreadGuard guard;

    std::thread audio ([&] {
        for (int block = 0; block < numBlocks; ++block, ++blockIndex)
            runHostBlock (processor, buffer, blockIndex, block % 2 == 1);
    });
    audio.join();

    return guard.getTotal() == 0 ? std::string() : guard.describe();
}
} // namespace

// A rebuild on the message thread that gives the graph a new latency while audio runs: the next
// blocks take the new latency up (the bypass path delays by it) without allocating, locking or
// posting; the host hears of it afterwards on the message thread.
TEST (AudioThreadGuard, ARebuildThatChangesTheLatencyIsTakenUpWithoutGuardedCalls)
{
    for (const auto stages : { 0, 1 })
    {
        TestProcessor processor;
        prepare (processor, stages);
        LatencyListener host;
        processor.addListener (&host);
        int blockIndex = 0;
        EXPECT_EQ (runGuardedBlocks (processor, 4, blockIndex), "");
        const auto latencyBefore = processor.getLatencySamples();

        for (const auto nodeLatency : { 300 << stages, 4000 << stages, 0 })
        {
            filterNodeOf (processor).setLatencySamples (nodeLatency);
            processor.getAudioGraphManagerObject()->triggerRebuild();
            const auto expected = latencyBefore + (nodeLatency >> stages);

            EXPECT_EQ (runGuardedBlocks (processor, 6, blockIndex), "") << stages << " stages, node latency " << nodeLatency;
            EXPECT_EQ (processor.getBypassDelayLine().getDelaySamples(), expected);

            EXPECT_TRUE (pumpMessagesUntil ([&] { return processor.getLatencySamples() == expected; }, 5000));
        }

        EXPECT_EQ (host.latencyChanges.load(), 3);
        EXPECT_EQ (host.offMessageThread.load(), 0);
        processor.removeListener (&host);
    }
}

// A host that loads a state on a thread of its own, here before any audio ran: the load prepares
// the new oversampling chain itself, and the host hears of the new latency on the message thread.
TEST (AudioThreadGuard, ALoadOnAHostThreadReportsItsLatencyOnTheMessageThread)
{
    TestProcessor processor;
    prepare (processor, 1);
    juce::MemoryBlock plainState;
    processor.getProcessorSettings()->settingsTree.setProperty (ProcessorSettingsKeys::oversamplingFactor, 0, nullptr);
    processor.getStateInformation (plainState);
    processor.getProcessorSettings()->settingsTree.setProperty (ProcessorSettingsKeys::oversamplingFactor, 1, nullptr);
    ASSERT_EQ (processor.getLatencySamples(), 31);

    LatencyListener host;
    processor.addListener (&host);

    std::thread ([&] { processor.setStateInformation (plainState.getData(), (int) plainState.getSize()); }).join();
    EXPECT_EQ (processor.getOversamplingHolder().oversamplingFactor, 1);
    EXPECT_FALSE (processor.isSuspended());

    EXPECT_TRUE (pumpMessagesUntil ([&] { return processor.getLatencySamples() == 0; }, 5000));
    EXPECT_EQ (host.latencyChanges.load(), 1);
    EXPECT_EQ (host.offMessageThread.load(), 0);
    processor.removeListener (&host);
}

// A rebuild asked for while audio runs is made on the message thread; the audio thread posts
// nothing for it.
TEST (AudioThreadGuard, ARebuildAskedForWhileAudioRunsIsMadeOnTheMessageThread)
{
    TestProcessor processor;
    prepare (processor, 0);
    auto& graph = *processor.getAudioGraphManagerObject();
    RebuildListener listener;
    graph.addGraphListener (&listener);
    int blockIndex = 0;
    EXPECT_EQ (runGuardedBlocks (processor, 2, blockIndex), "");
    pumpMessages (20);
    const auto rebuildsBefore = listener.rebuilds.load();

    graph.markRebuildPending();
    EXPECT_EQ (runGuardedBlocks (processor, 4, blockIndex), "");

    EXPECT_TRUE (pumpMessagesUntil ([&] { return listener.rebuilds.load() > rebuildsBefore; }, 5000));
    EXPECT_FALSE (graph.isRebuildPending());
    graph.removeGraphListener (&listener);
}

// The filter node left bypassed while still prepared (by any path that switches the graph's bypass
// without releasing it) runs bypassed in the next blocks: they only ask for its release, which
// would free its engine and analysers and take the locks it shares with the editor; the message
// thread makes it. Meanwhile the node passes the audio through.
TEST (AudioThreadGuard, ANodeFoundBypassedWhilePreparedIsReleasedOffTheAudioThread)
{
    TestProcessor processor;
    prepare (processor, 1);
    auto& node = filterNodeOf (processor);
    auto& graph = *processor.getAudioGraphManagerObject();
    int blockIndex = 0;
    EXPECT_EQ (runGuardedBlocks (processor, 2, blockIndex), "");
    ASSERT_TRUE (node.isNodePrepared());

    graph.getNodeForId (HVXProcessorBase::filterNodeId)->setBypassedFlag (true);

    ScopedAudioThreadGuard guard;
    juce::AudioBuffer<float> buffer (2, maxBlock);
    auto passedThrough = true;

    std::thread audio ([&] {
        for (int block = 0; block < 4; ++block)
        {
            runHostBlock (processor, buffer, blockIndex++, false);
            passedThrough = passedThrough && isFinite (buffer) && rmsDb (buffer.getReadPointer (0), maxBlock) > -20.0;
        }
    });
    audio.join();

    EXPECT_EQ (guard.getTotal(), 0u) << guard.describe();
    EXPECT_TRUE (passedThrough);
    EXPECT_TRUE (node.isNodePrepared()) << "released in a block";

    EXPECT_TRUE (pumpMessagesUntil ([&] { return ! node.isNodePrepared(); }, 5000));
    EXPECT_EQ (runGuardedBlocks (processor, 2, blockIndex), "");
}

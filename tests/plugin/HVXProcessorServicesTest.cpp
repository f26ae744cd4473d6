#include "foundation/HVXAudioThreadScope.h"
#include "foundation/HVXThreadPoolJobBase.h"
#include "foundation/HVXThreadPoolManager.h"
#include "plugin/HVXProcessorServices.h"
#include "support/AllocationCounter.h"
#include "support/AudioThreadGuard.h"
#include "support/FakeAudioProcessor.h"
#include "support/FakeProcessorInterface.h"
#include "support/JuceTestEnvironment.h"
#include "support/TempDataRoot.h"
#include "support/TestProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

using namespace varnel::test;

namespace
{
using State = HVXFunctionalFadeOut::State;

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

// A stereo processor around the services, whose audio callback runs the services' steps of the
// plug-in's callback around `processAudio` (a pass-through when empty): start of block (tempo,
// profiling), fade-in delay = the reported latency, play-position jump, the clamp with
// `oversamplingFactor`, the output fade with its suspension, end of block.
class ServicesHarness : public FakeAudioProcessor
{
public:
    ServicesHarness()
        : FakeAudioProcessor ("Services Harness")
    {
        processorInterface.audioProcessor = this;
        processorInterface.threadPoolManager = &pools;
    }

    ~ServicesHarness() override { pools.shutdown(); }

    // One block as the plug-in wrapper runs it: under the callback lock, and while processing is
    // suspended the buffer is cleared instead of calling processBlock.
    void processBlockAsHost (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
    {
        const juce::ScopedLock lock (getCallbackLock());

        if (isSuspended())
        {
            buffer.clear();
            return;
        }

        processBlock (buffer, midi);
    }

    // Runs blocks of a constant 1.0 on both channels; each block's output goes to `inspect`.
    void runConstantBlocks (int numBlocks, int size, const std::function<void (const juce::AudioBuffer<float>&)>& inspect = {})
    {
        juce::AudioBuffer<float> buffer (2, size);
        juce::MidiBuffer midi;

        for (int block = 0; block < numBlocks; ++block)
        {
            for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
                juce::FloatVectorOperations::fill (buffer.getWritePointer (channel), 1.0f, size);

            processBlockAsHost (buffer, midi);

            if (inspect != nullptr)
                inspect (buffer);
        }
    }

    HVXProcessorServices& getServices() noexcept { return services; }
    HVXThreadPoolManager& getThreadPoolManagerObject() noexcept { return pools; }

    void resumeWithFadeIn() { services.resumeWithFadeIn(); }
    void fadeOutAndWait() { services.fadeOutAndWait(); }
    float getCpuLoad() { return services.getCpuLoad(); }
    void setProfilingEnabled (bool enabled) { services.setProfilingEnabled (enabled); }
    float getHostBpm() { return services.getHostBpm(); }
    bool didPlayPositionJump() { return services.didPlayPositionJump(); }
    void setClampOversampledOutput (bool shouldClamp) { services.setClampOversampledOutput (shouldClamp); }

    std::function<void (juce::AudioBuffer<float>&, juce::MidiBuffer&)> processAudio;
    int oversamplingFactor = 1;

    TempDataRoot dataRoot;
    FakeProcessorInterface processorInterface;

    //==============================================================================
    void prepareToPlay (double rate, int size) override { services.prepare (rate, size); }

    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override
    {
        const HVXAudioThreadScope audioThread;
        const auto numSamples = buffer.getNumSamples();

        if (services.isSilencedByFade())
        {
            buffer.clear();
            return;
        }

        services.beginHostBlock();
        services.beginBlock (getPlayHead());
        services.setFadeInDelaySamples (getLatencySamples());
        services.checkPlayPositionJump (getPlayHead(), numSamples);

        if (processAudio != nullptr)
            processAudio (buffer, midi);

        services.clampOutput (buffer, numSamples, oversamplingFactor);
        services.applyOutputFade (buffer, numSamples);
        services.endBlock();
    }

private:
    HVXThreadPoolManager pools { &processorInterface };
    HVXProcessorServices services { &processorInterface };
};

// Runs blocks on a thread of its own, as a host's audio thread does, until stopped.
class AudioThread
{
public:
    explicit AudioThread (ServicesHarness& p) : processor (p), thread ([this] { run(); }) {}
    ~AudioThread() { stop(); }

    void stop()
    {
        running = false;

        if (thread.joinable())
            thread.join();
    }

private:
    void run()
    {
        while (running)
        {
            processor.runConstantBlocks (1, blockSize);
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }
    }

    ServicesHarness& processor;
    std::atomic<bool> running { true };
    std::thread thread;
};

State fadeState (ServicesHarness& processor)
{
    const juce::ScopedLock lock (processor.getCallbackLock());
    return processor.getServices().getOutputFade().getState();
}

// Stands in for the wait of fadeOutAndWait: records each limit it is handed and whether the
// completion was raised within `waitMs` (its own wait, which the tests choose instead of the
// product's).
struct RecordingWaiter
{
    HVXProcessorServices::FadeOutWaiter make()
    {
        return [this] (std::atomic<bool>& finished, int limitMs) {
            limits.push_back (limitMs);
            signalled.push_back (HVXProcessorServices::pollForCompletion (finished, waitMs));
            return signalled.back();
        };
    }

    int waitMs = 0;
    std::vector<int> limits;
    std::vector<bool> signalled;
};

class ProcessorServicesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        processor.prepareToPlay (sampleRate, blockSize);
        processor.getServices().setFadeOutWaiter (waiter.make());
    }

    // Fades out on the message thread while audio runs, until silent and suspended. The wait is
    // long enough for any machine; it ends as soon as the audio callback signals silence.
    void fadeOutWithAudioRunning()
    {
        waiter.waitMs = 60000;
        AudioThread audio (processor);
        processor.fadeOutAndWait();
        audio.stop();
        waiter.waitMs = 0;
        ASSERT_FALSE (waiter.signalled.empty());
        ASSERT_TRUE (waiter.signalled.back());
        ASSERT_EQ (fadeState (processor), State::silent);
        ASSERT_TRUE (processor.isSuspended());
    }

    // Starts a fade-out that nobody waits for, as a load on the audio thread does.
    void fadeOutOnTheAudioThread()
    {
        std::thread ([this] {
            const HVXAudioThreadScope audioThread;
            processor.fadeOutAndWait();
        }).join();
    }

    RecordingWaiter waiter;
    ServicesHarness processor;
};
} // namespace

TEST_F (ProcessorServicesTest, FreshServices)
{
    EXPECT_EQ (processor.getHostBpm(), 120.0f);
    EXPECT_EQ (processor.getCpuLoad(), 0.0f);
    EXPECT_FALSE (processor.didPlayPositionJump());
    EXPECT_EQ (fadeState (processor), State::playing);
    EXPECT_FALSE (processor.getServices().hasAudioRun());
    EXPECT_FALSE (processor.getServices().isClampingOversampledOutput());
    EXPECT_FALSE (processor.getServices().isMidiOutputFromGraph());
}

TEST_F (ProcessorServicesTest, FadeOutBeforeTheFirstBlockReturnsAtOnce)
{
    processor.fadeOutAndWait();

    EXPECT_TRUE (waiter.limits.empty());
    EXPECT_EQ (fadeState (processor), State::fadingOut);
}

TEST_F (ProcessorServicesTest, FadeOutWaitsUntilTheAudioIsSilentThenSuspends)
{
    processor.runConstantBlocks (1, blockSize);

    fadeOutWithAudioRunning();
    EXPECT_EQ (waiter.limits, std::vector<int> { HVXProcessorServices::maxFadeOutWaitMs });

    // While suspended the wrapper outputs silence without calling the processor.
    processor.runConstantBlocks (2, blockSize, [] (const auto& buffer) { EXPECT_EQ (buffer.getMagnitude (0, blockSize), 0.0f); });
}

// The audio side of a fade-out only raises flags: it neither signals an event nor suspends the
// processor itself, both of which take a lock on the audio thread.
TEST_F (ProcessorServicesTest, AFadeOutReachesSilenceWithoutAGuardedCallOnTheAudioThread)
{
    processor.runConstantBlocks (1, blockSize);

    varnel::test::ScopedAudioThreadGuard guard;
    fadeOutWithAudioRunning();

    EXPECT_EQ (guard.getTotal(), 0u) << guard.describe();
    EXPECT_TRUE (processor.getServices().isSilencedByFade());
}

TEST_F (ProcessorServicesTest, FadeOutGivesUpAfter200MillisecondsWhenAudioHasStopped)
{
    processor.runConstantBlocks (1, blockSize);

    // The host stopped calling the processor: nothing signals, and the wait is bounded.
    processor.fadeOutAndWait();

    EXPECT_EQ (waiter.limits, std::vector<int> { 200 });
    EXPECT_EQ (waiter.signalled, std::vector<bool> { false });
    EXPECT_EQ (fadeState (processor), State::fadingOut);

    // Suspended all the same, so what the caller changes next is prepared off the audio thread.
    EXPECT_TRUE (processor.isSuspended());
    processor.resumeWithFadeIn();
    EXPECT_FALSE (processor.isSuspended());

    // The product's own wait gives up too.
    processor.getServices().setFadeOutWaiter ({});
    processor.fadeOutAndWait();
    EXPECT_EQ (fadeState (processor), State::fadingOut);
}

// A host may load on a thread of its own (a Linux host while the editor is closed) or a worker:
// those wait and suspend as the message thread does, so the load's prepare never falls to the
// audio thread.
TEST_F (ProcessorServicesTest, FadeOutOnAnotherThreadThanTheMessageThreadWaitsAndSuspends)
{
    processor.runConstantBlocks (1, blockSize);

    std::thread worker ([&] { processor.fadeOutAndWait(); });
    worker.join();

    EXPECT_EQ (waiter.limits, std::vector<int> { HVXProcessorServices::maxFadeOutWaitMs });
    EXPECT_EQ (fadeState (processor), State::fadingOut);
    EXPECT_TRUE (processor.isSuspended());
}

// Nothing may wait on the audio thread, and the fade it would wait for is its own: there a fade-out
// only starts. The audio thread is the one inside the callback, or the one that ran the latest
// block when a host calls between two blocks.
TEST_F (ProcessorServicesTest, FadeOutOnTheAudioThreadNeverWaits)
{
    const struct Case
    {
        const char* name;
        std::function<void (ServicesHarness&)> fadeOut;
    } cases[] = {
        { "inside the callback", [] (ServicesHarness& p) { const HVXAudioThreadScope audioThread; p.fadeOutAndWait(); } },
        { "between two blocks", [] (ServicesHarness& p) { p.getServices().noteAudioThread(); p.fadeOutAndWait(); } },
    };

    processor.runConstantBlocks (1, blockSize);

    for (const auto& c : cases)
    {
        std::thread audio ([&] { c.fadeOut (processor); });
        audio.join();

        EXPECT_TRUE (waiter.limits.empty()) << c.name;
        EXPECT_EQ (fadeState (processor), State::fadingOut) << c.name;
        EXPECT_FALSE (processor.isSuspended()) << c.name;
        processor.resumeWithFadeIn();
        processor.runConstantBlocks (8, blockSize);
    }

    // The message thread is never taken for the audio thread, even when it ran the latest block.
    processor.getServices().noteAudioThread();
    processor.fadeOutAndWait();
    EXPECT_EQ (waiter.limits.size(), 1u);
    EXPECT_TRUE (processor.isSuspended());
}

TEST_F (ProcessorServicesTest, AStaleCompletionDoesNotSkipTheNextWait)
{
    // A fade-out started on the audio thread completes with nobody waiting: its completion is
    // left pending.
    processor.runConstantBlocks (1, blockSize);
    fadeOutOnTheAudioThread();
    processor.runConstantBlocks (8, blockSize);
    ASSERT_EQ (fadeState (processor), State::silent);

    // Audible again, then the host stops calling the processor: the next fade-out cannot
    // complete, so its wait must not find the old completion signalled.
    processor.resumeWithFadeIn();
    processor.runConstantBlocks (8, blockSize);
    ASSERT_EQ (fadeState (processor), State::playing);

    processor.fadeOutAndWait();
    EXPECT_EQ (waiter.signalled, std::vector<bool> { false });
    EXPECT_EQ (fadeState (processor), State::fadingOut);
}

TEST_F (ProcessorServicesTest, FadeOutWhileSilentKeepsTheSilence)
{
    processor.runConstantBlocks (1, blockSize);
    fadeOutWithAudioRunning();
    const auto position = processor.getServices().getOutputFade().getFadePosition();

    // Nothing new completes, so the wait finds nothing signalled; the fade is not restarted.
    processor.fadeOutAndWait();
    EXPECT_EQ (waiter.signalled, (std::vector<bool> { true, false }));
    EXPECT_EQ (fadeState (processor), State::silent);
    EXPECT_EQ (processor.getServices().getOutputFade().getFadePosition(), position);
    EXPECT_TRUE (processor.isSuspended());
}

TEST_F (ProcessorServicesTest, ResumeFadesInAfterASilenceAsLongAsTheLatency)
{
    constexpr int latency = 300;
    constexpr int fadeLength = 1920;
    processor.setLatencySamples (latency);

    processor.runConstantBlocks (1, blockSize);
    fadeOutWithAudioRunning();
    processor.resumeWithFadeIn();
    EXPECT_FALSE (processor.isSuspended());
    EXPECT_EQ (fadeState (processor), State::fadingIn);

    std::vector<float> output;
    // clang-format off
    processor.runConstantBlocks (6, blockSize, [&] (const auto& buffer)
                                 { output.insert (output.end(), buffer.getReadPointer (1), buffer.getReadPointer (1) + blockSize); });
    // clang-format on

    for (int n = 0; n < latency; ++n)
        ASSERT_EQ (output[(size_t) n], 0.0f) << n;

    for (int n = latency; n < latency + fadeLength; ++n)
        ASSERT_FLOAT_EQ (output[(size_t) n], (float) (n - latency) / (float) fadeLength) << n;

    for (int n = latency + fadeLength; n < (int) output.size(); ++n)
        ASSERT_EQ (output[(size_t) n], 1.0f) << n;

    EXPECT_EQ (fadeState (processor), State::playing);
}

TEST_F (ProcessorServicesTest, ResumeWhilePlayingOnlyLiftsTheSuspension)
{
    processor.suspendProcessing (true);
    processor.resumeWithFadeIn();

    EXPECT_FALSE (processor.isSuspended());
    EXPECT_EQ (fadeState (processor), State::playing);

    processor.runConstantBlocks (1, blockSize, [] (const auto& buffer) { EXPECT_EQ (buffer.findMinMax (0, 0, blockSize), juce::Range<float> (1.0f, 1.0f)); });
}

TEST_F (ProcessorServicesTest, HostTempoComesFromThePlayHead)
{
    ScriptedPlayHead playHead;
    processor.setPlayHead (&playHead);

    playHead.setPlaying (false, 0, 98.0);
    processor.runConstantBlocks (1, blockSize);
    EXPECT_EQ (processor.getHostBpm(), 98.0f);

    // A position without tempo, no position, or no play head keep the last tempo.
    playHead.position.setBpm ({});
    processor.runConstantBlocks (1, blockSize);
    playHead.hasPosition = false;
    processor.runConstantBlocks (1, blockSize);
    processor.setPlayHead (nullptr);
    processor.runConstantBlocks (1, blockSize);
    EXPECT_EQ (processor.getHostBpm(), 98.0f);
}

TEST_F (ProcessorServicesTest, PlayPositionJumps)
{
    ScriptedPlayHead playHead;
    processor.setPlayHead (&playHead);

    struct Step
    {
        bool playing;
        juce::int64 position;
        bool jump;
    };

    // The previous playing block's end must lie within one block length of the new position.
    const Step steps[] = {
        { true, 0, false },
        { true, 512, false },
        { true, 100000, true },
        { true, 100512, false },
        { true, 100512, false }, // looping back by one block
        { true, 102100, true },  // forward by more than one block
        { false, 0, false },     // stopped: nothing is compared or stored
        { true, 102612, false },
        { true, -5000, false }, // before the timeline start
        { true, 0, true },      // the end stored by the block before is far away
    };

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.position);
        playHead.setPlaying (step.playing, step.position);
        processor.runConstantBlocks (1, blockSize);
        EXPECT_EQ (processor.didPlayPositionJump(), step.jump);
    }
}

TEST_F (ProcessorServicesTest, OutputClampOnlyWhileOversampling)
{
    const auto runWith = [this] (int factor, bool clamp) {
        processor.oversamplingFactor = factor;
        processor.setClampOversampledOutput (clamp);

        juce::AudioBuffer<float> buffer (2, 4);
        for (int channel = 0; channel < 2; ++channel)
            for (const auto& [index, value] : { std::pair { 0, 1.5f }, { 1, -2.0f }, { 2, 0.5f }, { 3, 0.9995f } })
                buffer.setSample (channel, index, value);

        juce::MidiBuffer midi;
        processor.processBlockAsHost (buffer, midi);
        return std::vector<float> (buffer.getReadPointer (1), buffer.getReadPointer (1) + 4);
    };

    EXPECT_EQ (runWith (1, true), (std::vector<float> { 1.5f, -2.0f, 0.5f, 0.9995f }));
    EXPECT_EQ (runWith (2, false), (std::vector<float> { 1.5f, -2.0f, 0.5f, 0.9995f }));
    EXPECT_EQ (runWith (2, true), (std::vector<float> { 0.999f, -0.999f, 0.5f, 0.999f }));
    EXPECT_EQ (runWith (4, true), (std::vector<float> { 0.999f, -0.999f, 0.5f, 0.999f }));
}

TEST_F (ProcessorServicesTest, CpuLoadOnlyWhileProfiling)
{
    // Blocks of 64 samples last 1.3 ms at 48 kHz; each takes at least 4 ms here.
    processor.prepareToPlay (sampleRate, 64);
    processor.processAudio = [] (auto&, auto&) { std::this_thread::sleep_for (std::chrono::milliseconds (4)); };

    processor.runConstantBlocks (3, 64);
    EXPECT_EQ (processor.getCpuLoad(), 0.0f);

    processor.setProfilingEnabled (true);
    processor.runConstantBlocks (40, 64);
    EXPECT_EQ (processor.getCpuLoad(), 1.0f);
    EXPECT_GT (processor.getServices().getProfilingCounter().getLoadMeasurer().getXRunCount(), 0);

    processor.setProfilingEnabled (false);
    EXPECT_EQ (processor.getCpuLoad(), 0.0f);

    // Preparing resets the measurement.
    processor.setProfilingEnabled (true);
    processor.prepareToPlay (sampleRate, 64);
    EXPECT_EQ (processor.getCpuLoad(), 0.0f);
}

TEST_F (ProcessorServicesTest, BlocksAllocateNothingWhileFadingAndProfiling)
{
    ScriptedPlayHead playHead;
    playHead.setPlaying (true, 0);
    processor.setPlayHead (&playHead);
    processor.setProfilingEnabled (true);
    processor.runConstantBlocks (1, blockSize);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    fadeOutOnTheAudioThread();

    ScopedAllocationCounter allocations;

    for (int block = 0; block < 6; ++block)
    {
        playHead.position.setTimeInSamples ((juce::int64) (block + 1) * blockSize * 10);
        processor.processBlockAsHost (buffer, midi);
    }

    EXPECT_EQ (allocations.getCount(), 0u);
    EXPECT_TRUE (processor.getServices().isSilencedByFade());
}

TEST_F (ProcessorServicesTest, UpdateCheckIsQueuedOnItsPoolWithoutMessages)
{
    struct Job : HVXThreadPoolJobBase
    {
        Job() : HVXThreadPoolJobBase ("Update Job") {}

        JobStatus runJob() override
        {
            ran = true;
            return jobHasFinished;
        }

        std::atomic<bool> ran { false };
    };

    std::shared_ptr<Job> job;
    HVXProcessorServices services (&processor.processorInterface, [&] (HVXProcessorInterface* owner) {
        EXPECT_EQ (owner, &processor.processorInterface);
        job = std::make_shared<Job>();
        return job;
    });

    services.launchUpdateCheck();
    ASSERT_NE (job, nullptr);
    EXPECT_EQ (job->poolIndex, 0);

    {
        auto& pools = processor.getThreadPoolManagerObject();
        const juce::ScopedLock lock (pools.getLock());
        ASSERT_EQ (pools.getJobEntries().size(), 1);
        EXPECT_EQ (pools.getJobEntries()[0].job, job);
        EXPECT_TRUE (pools.getJobEntries()[0].finishMessage.isEmpty());
    }

    EXPECT_TRUE (pumpMessagesUntil ([&] { return job->ran.load(); }, 5000));

    // Without an update check to launch, nothing is queued.
    auto& pools = processor.getThreadPoolManagerObject();
    const juce::ScopedLock lock (pools.getLock());
    const auto queued = pools.getJobEntries().size();

    HVXProcessorServices withoutCheck (&processor.processorInterface);
    withoutCheck.launchUpdateCheck();
    EXPECT_EQ (pools.getJobEntries().size(), queued);
}

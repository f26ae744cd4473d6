#include "plugin/HVXProcessorServices.h"

#include "foundation/HVXAudioThreadScope.h"
#include "foundation/HVXThreadPoolJobBase.h"
#include "foundation/HVXThreadPoolManagerInterface.h"
#include "foundation/HVXProcessorInterface.h"

HVXProcessorServices::HVXProcessorServices (HVXProcessorInterface* processor, UpdateCheckJobFactory factory)
    : HVXProcessorAccess (processor),
      updateCheckJobFactory (std::move (factory))
{
    jassert (processor != nullptr);
}

HVXProcessorServices::~HVXProcessorServices() = default;

juce::AudioProcessor& HVXProcessorServices::getAudioProcessor() const
{
    return processorInterface->getAudioProcessor();
}

//==============================================================================
void HVXProcessorServices::resumeWithFadeIn()
{
    auto& audioProcessor = getAudioProcessor();
    const juce::ScopedLock lock (audioProcessor.getCallbackLock());

    audioProcessor.suspendProcessing (false);
    silencedByFade.store (false, std::memory_order_release);
    outputFade.requestFadeIn();
}

void HVXProcessorServices::fadeOutAndWait()
{
    {
        const juce::ScopedLock lock (getAudioProcessor().getCallbackLock());

        // A Silent fade stays as it is: the output is already silent and processing suspended, and
        // a completion still pending from reaching that silence may end the wait at once.
        if (outputFade.getState() != HVXFunctionalFadeOut::State::silent)
        {
            fadeOutFinished.store (false, std::memory_order_relaxed);
            outputFade.requestFadeOut();
        }
    }

    // A host may load a state on any thread: its own (a Linux host while the editor is closed),
    // a worker, the message thread. Each of them may wait; only the audio thread may not.
    if (isOnAudioThread() || ! hasAudioRun())
        return;

    waitForSilenceAndSuspend();
}

void HVXProcessorServices::settle()
{
    jassert (! isOnAudioThread());

    {
        const juce::ScopedLock lock (getAudioProcessor().getCallbackLock());
        const auto state = outputFade.getState();

        if (state == HVXFunctionalFadeOut::State::playing || state == HVXFunctionalFadeOut::State::fadingIn)
        {
            fadeOutFinished.store (false, std::memory_order_relaxed);
            outputFade.requestFadeOut();
        }
    }

    if (hasAudioRun() && ! isSilencedByFade())
        fadeOutWaiter (fadeOutFinished, maxFadeOutWaitMs);
}

void HVXProcessorServices::waitForSilenceAndSuspend()
{
    // Processing is suspended whether or not the fade reached silence in time: a load that follows
    // may change the oversampling factor or the block size, and only a suspended callback lets this
    // thread prepare them; the audio thread never prepares. A fade that did not finish (the host
    // stopped calling, or is starved) ends in the wrapper's silence, which is no worse than a block
    // that never came.
    fadeOutWaiter (fadeOutFinished, maxFadeOutWaitMs);
    getAudioProcessor().suspendProcessing (true);
}

bool HVXProcessorServices::isOnAudioThread() const noexcept
{
    if (HVXAudioThreadScope::isActiveOnThisThread())
        return true;

    // The message thread is never taken for the audio thread: a host that runs blocks there between
    // its own calls (an offline render, a test) loads there as before.
    return audioThread.load (std::memory_order_relaxed) == std::this_thread::get_id()
           && ! juce::MessageManager::existsAndIsCurrentThread();
}

bool HVXProcessorServices::pollForCompletion (std::atomic<bool>& finished, int waitLimitMs)
{
    constexpr int pollIntervalMs = 1;
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + (double) juce::jmax (0, waitLimitMs);

    for (;;)
    {
        if (finished.exchange (false, std::memory_order_acquire))
            return true;

        if (juce::Time::getMillisecondCounterHiRes() >= deadline)
            return false;

        juce::Thread::sleep (pollIntervalMs);
    }
}

void HVXProcessorServices::setFadeOutWaiter (FadeOutWaiter waiter)
{
    fadeOutWaiter = waiter != nullptr ? std::move (waiter) : FadeOutWaiter (pollForCompletion);
}

void HVXProcessorServices::launchUpdateCheck()
{
    if (updateCheckJobFactory == nullptr)
        return;

    auto* threadPoolManager = processorInterface->getThreadPoolManager();
    jassert (threadPoolManager != nullptr);

    if (threadPoolManager == nullptr)
        return;

    if (auto job = updateCheckJobFactory (processorInterface))
        threadPoolManager->addJob (std::move (job), {}, {});
}

//==============================================================================
void HVXProcessorServices::prepare (double sampleRate, int blockSize)
{
    outputFade.prepare ((float) sampleRate, (float) blockSize);
    profilingCounter.prepare (sampleRate, blockSize);
}

void HVXProcessorServices::beginBlock (juce::AudioPlayHead* playHead) noexcept
{
    audioHasRun.store (true, std::memory_order_relaxed);

    if (playHead != nullptr)
        if (const auto position = playHead->getPosition())
            if (const auto bpm = position->getBpm())
                hostBpm.store ((float) *bpm, std::memory_order_relaxed);

    profilingCounter.beginBlock();
}

bool HVXProcessorServices::checkPlayPositionJump (juce::AudioPlayHead* playHead, int numSamples) noexcept
{
    if (playHead == nullptr)
        return false;

    const auto position = playHead->getPosition();

    if (! position.hasValue() || ! position->getIsPlaying())
        return false;

    const auto blockStart = position->getTimeInSamples().orFallback (0);
    const auto blockLength = (juce::int64) numSamples;
    const auto jumped = blockStart >= 0
                        && (lastPlayPositionEnd < blockStart - blockLength || lastPlayPositionEnd > blockStart + blockLength);

    if (jumped)
        playPositionJumped.store (true, std::memory_order_relaxed);

    lastPlayPositionEnd = blockStart + blockLength;
    return jumped;
}

void HVXProcessorServices::clampOutput (juce::AudioBuffer<float>& buffer, int numSamples, int oversamplingFactor) const noexcept
{
    if (oversamplingFactor < 2 || ! isClampingOversampledOutput())
        return;

    for (int channel = 0; channel < std::min (2, buffer.getNumChannels()); ++channel)
    {
        auto* samples = buffer.getWritePointer (channel);
        juce::FloatVectorOperations::clip (samples, samples, -outputClampLevel, outputClampLevel, numSamples);
    }
}

void HVXProcessorServices::applyOutputFade (juce::AudioBuffer<float>& buffer, int numSamples)
{
    outputFade.process (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), numSamples);

    if (outputFade.takeFadeOutComplete())
    {
        silencedByFade.store (true, std::memory_order_release);
        fadeOutFinished.store (true, std::memory_order_release);
    }
}

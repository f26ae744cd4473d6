/*
 * Runs one worker thread that takes the latest request from a single slot, loads and if asked
 * converts it, and hands the sample on. The slot and the pointer to the running sample are shared
 * under the lock, while decoding, reporting and delivery run outside it. A new request overwrites
 * the slot and cancels the running sample, and the worker looks at the slot again before it
 * delivers.
 */
#include "plugin/HVXSampleLoader.h"

#include "plugin/HVXInMemorySample.h"

#include <utility>

namespace
{
// The thread stops within one chunk of decoding or conversion; this only bounds a wait for a
// thread that, against every expectation, does not.
constexpr int stopTimeoutMs = 10000;
} // namespace

HVXSampleLoader::HVXSampleLoader (juce::AudioFormatManager& formatsToUse, Delivery deliverTo, Report reportTo)
    : juce::Thread ("Sample loader"),
      formats (formatsToUse),
      deliver (std::move (deliverTo)),
      report (std::move (reportTo))
{
    idle.signal();
    startThread();
}

HVXSampleLoader::~HVXSampleLoader()
{
    {
        const juce::ScopedLock sl (lock);
        pending.reset();

        if (running != nullptr)
            running->requestCancel();
    }

    signalThreadShouldExit();
    notify();
    stopThread (stopTimeoutMs);
}

void HVXSampleLoader::requestLoad (Request request)
{
    {
        const juce::ScopedLock sl (lock);
        pending = std::move (request);
        // Reset under the lock that fills the slot, so the worker cannot signal idle after missing
        // this request.
        idle.reset();

        if (running != nullptr)
            running->requestCancel();
    }

    notify();
}

bool HVXSampleLoader::waitUntilIdle (int timeoutMs)
{
    return idle.wait (timeoutMs);
}

void HVXSampleLoader::run()
{
    while (! threadShouldExit())
    {
        std::optional<Request> request;

        {
            const juce::ScopedLock sl (lock);
            request = std::exchange (pending, std::nullopt);

            if (! request.has_value())
                idle.signal();
        }

        if (! request.has_value())
        {
            // A notify arriving between the unlock and this wait is kept by the thread's event, so
            // no request is slept through.
            wait (-1);
            continue;
        }

        auto sample = load (*request);

        bool superseded = false;

        {
            const juce::ScopedLock sl (lock);
            // Cleared before the sample is handed on, so nobody cancels through a pointer to a
            // sample that may be gone.
            running = nullptr;
            superseded = pending.has_value() || threadShouldExit();
        }

        if (superseded || sample == nullptr)
            continue;

        if (! sample->isSampleLoaded() && request->keepOnFailure)
            continue;

        deliver (std::move (sample));
    }
}

std::unique_ptr<HVXInMemorySample> HVXSampleLoader::load (const Request& request)
{
    auto sample = std::make_unique<HVXInMemorySample> (formats);

    {
        const juce::ScopedLock sl (lock);

        // A request that came after this one was taken found nothing running to cancel, so it is
        // looked for here.
        if (pending.has_value() || threadShouldExit())
            return nullptr;

        running = sample.get();
    }

    sample->loadFromFile (request.file.getFullPathName());

    if (! sample->isSampleLoaded())
    {
        if (! sample->isCancelRequested() && sample->getLoadError().isNotEmpty())
            report (sample->getLoadError());

        return sample;
    }

    if (request.rate > 0.0 && ! sample->resampleTo ((float) request.rate) && ! sample->isCancelRequested())
        report (sample->getLoadError());

    return sample;
}

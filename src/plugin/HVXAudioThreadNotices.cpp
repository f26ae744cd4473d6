/*
 * Passes a latency from a thread that must not wait to a callback, through a value and a flag that
 * a timer polls.
 */
#include "plugin/HVXAudioThreadNotices.h"

HVXAudioThreadNotices::HVXAudioThreadNotices (LatencyReporter reporter, Chores choresToRun)
    : reportLatency (std::move (reporter)),
      chores (std::move (choresToRun))
{
    startTimer (pollIntervalMs);
}

HVXAudioThreadNotices::~HVXAudioThreadNotices()
{
    // Stopped before the members go, since a tick calls both functions.
    stopTimer();
}

void HVXAudioThreadNotices::noteLatency (int latencySamples) noexcept
{
    // The value first, then the flag that publishes it.
    notedLatency.store (latencySamples, std::memory_order_relaxed);
    latencyWaiting.store (true, std::memory_order_release);
}

void HVXAudioThreadNotices::deliverLatency()
{
    // Clearing the flag before reading the value means a latency noted in between raises it again
    // for the next poll.
    if (latencyWaiting.exchange (false, std::memory_order_acq_rel) && reportLatency != nullptr)
        reportLatency (notedLatency.load (std::memory_order_relaxed));
}

void HVXAudioThreadNotices::poll()
{
    deliverLatency();

    if (chores != nullptr)
        chores();
}

void HVXAudioThreadNotices::timerCallback()
{
    poll();
}

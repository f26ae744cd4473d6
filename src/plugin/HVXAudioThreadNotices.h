#pragma once

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>

// Carries to the message thread what the audio callback learns but must not act on itself: a new
// latency to report to the host, and the chores that follow a rebuild (a rebuild asked for from
// another thread, memory the audio thread has given back) or a bypass (the release of a node that
// found itself bypassed while still prepared). The audio side only stores atomics; a timer on the
// message thread polls them.
class HVXAudioThreadNotices : private juce::Timer
{
public:
    using LatencyReporter = std::function<void (int latencySamples)>;
    using Chores = std::function<void()>;

    // Starts polling at once; both functions are called on the message thread (and the reporter
    // by deliverLatency on its caller's thread).
    HVXAudioThreadNotices (LatencyReporter reportLatency, Chores choresToRun);
    ~HVXAudioThreadNotices() override;

    // Any thread, without waiting: the latest latency noted is the one reported.
    void noteLatency (int latencySamples) noexcept;

    // Reports a noted latency now, on the calling thread; nothing when none is waiting.
    void deliverLatency();

    // What the timer does: the latency, then the chores.
    void poll();

    static constexpr int pollIntervalMs = 30;

private:
    void timerCallback() override;

    const LatencyReporter reportLatency;
    const Chores chores;
    std::atomic<int> notedLatency { 0 };
    std::atomic<bool> latencyWaiting { false };

    JUCE_DECLARE_NON_COPYABLE (HVXAudioThreadNotices)
};

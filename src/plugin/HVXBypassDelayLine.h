#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>

// The bypass path's delay line: while the host bypasses the plug-in, the dry input leaves delayed
// by exactly the latency the processor reports, so the host's latency compensation keeps bypassed
// audio aligned with everything else. The line holds delay + 1 samples and each sample is written
// before it is read back, so a read returns the sample written `bypassDelaySamples` samples before.
//
// reset allocates and runs where the processor prepares. A latency that changes while audio runs
// (a graph rebuild) is met in two steps: reserve, off the audio thread and before the audio thread
// learns of the new latency, hands over a longer line when the present one is too short; restart,
// on the audio thread, takes it up without allocating and gives the old one back, which
// freeReturnedLine (or the next reserve) frees off the audio thread. The rest runs on the audio
// thread and allocates nothing.
class HVXBypassDelayLine
{
public:
    HVXBypassDelayLine() = default;
    ~HVXBypassDelayLine();

    // A line for `latency` samples of delay (a negative latency gives none), silent, writing at 0.
    void reset (int latency);

    // Off the audio thread: makes sure a line for `latency` samples is there for restart.
    void reserve (int latency);

    // On the audio thread: as reset, within what reset and reserve prepared (a latency beyond it
    // is held at the longest delay prepared), without allocating.
    void restart (int latency) noexcept;

    // Off the audio thread: frees the line that restart gave back, if any.
    void freeReturnedLine();

    // Called by every normal block: the next bypassed block starts from silence.
    void markProcessed() noexcept { processedSinceBypass = true; }

    // The bypassed block, in place. The branch follows the processor's input layout: a stereo input
    // delays channels 0 and 1, a mono input delays channel 0 and then copies it to channel 1 when
    // the processor has two outputs; any other layout leaves the buffer alone. Channels the buffer
    // lacks are skipped.
    void process (juce::AudioBuffer<float>& buffer, int numLayoutInputs, int numLayoutOutputs) noexcept;

    int getDelaySamples() const noexcept { return bypassDelaySamples; }
    int getBufferLength() const noexcept { return bypassBufferLength; }
    int getWritePosition() const noexcept { return bypassWritePosition; }

    static constexpr int numChannels = 2;

private:
    void delayChannels (juce::AudioBuffer<float>& buffer, int channels) noexcept;
    void takeHandedOverLine() noexcept;
    void setLength (int length) noexcept;

    juce::AudioBuffer<float> bypassDelayBuffer;
    int bypassDelaySamples = 0;
    int bypassBufferLength = 1;
    int bypassWritePosition = 0;
    bool processedSinceBypass = false;

    // The delay restart was last asked for, which a line handed over late still catches up with;
    // and the longest line bypassDelayBuffer's memory holds without allocating.
    int wantedDelaySamples = 0;
    int lineCapacity = 0;

    // The longest line prepared for the audio thread so far; the line reserve handed over and not
    // yet taken up; the line restart gave back.
    std::atomic<int> preparedLength { 0 };
    std::atomic<juce::AudioBuffer<float>*> handedOverLine { nullptr };
    std::atomic<juce::AudioBuffer<float>*> returnedLine { nullptr };

    JUCE_DECLARE_NON_COPYABLE (HVXBypassDelayLine)
};

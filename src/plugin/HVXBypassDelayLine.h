#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// The bypass path's delay line: while the host bypasses the plug-in, the dry input leaves delayed
// by exactly the latency the processor reports, so the host's latency compensation keeps bypassed
// audio aligned with everything else. The line holds delay + 1 samples and each sample is written
// before it is read back, so a read returns the sample written `bypassDelaySamples` samples before.
//
// reset allocates and runs where the processor prepares or where its reported latency changes; the
// rest runs on the audio thread and allocates nothing.
class HVXBypassDelayLine
{
public:
    HVXBypassDelayLine() = default;

    // A line for `latency` samples of delay (a negative latency gives none), silent, writing at 0.
    void reset (int latency);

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

    juce::AudioBuffer<float> bypassDelayBuffer;
    int bypassDelaySamples = 0;
    int bypassBufferLength = 1;
    int bypassWritePosition = 0;
    bool processedSinceBypass = false;

    JUCE_DECLARE_NON_COPYABLE (HVXBypassDelayLine)
};

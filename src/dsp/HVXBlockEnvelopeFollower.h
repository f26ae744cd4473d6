#pragma once

#include "dsp/HVXEnvelopeFollower.h"

#include <juce_audio_basics/juce_audio_basics.h>

/** The filter node's envelope follower: steps one detector once per processed block on the louder
    channel's peak, and returns a control value of at most 1.

    Because the detector runs at block rate, times in seconds are converted to steps with the
    length of the blocks it sees; a block of another length converts them again, so the follower's
    attack and release stay the same in seconds whatever the block size.
*/
struct HVXBlockEnvelopeFollower
{
    /** Takes the node's sample rate and returns the follower to rest. */
    void prepare (float sampleRate) noexcept;

    /** Steps the detector once on the block's peak and returns min (output x depth, 1).
        The buffer is only read; a buffer marked clear counts as silence. */
    float processBlock (const juce::AudioBuffer<float>& buffer, float attackSeconds, float releaseSeconds) noexcept;

    float output = 0.0f;
    float leftPeak = 0.0f;
    float rightPeak = 0.0f;
    float attackTime = -1.0f;
    float releaseTime = -1.0f;
    float depth = 1.0f;
    HVXEnvelopeFollower detector { -1.0f };
    int lastBlockLength = 1;

private:
    void convertTimes() noexcept;
    static float channelPeak (const juce::AudioBuffer<float>& buffer, int channel) noexcept;
};

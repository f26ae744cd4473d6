#pragma once

#include "dsp/HVXDSPBase.h"

#include <juce_audio_basics/juce_audio_basics.h>

/** A smoothed stereo gain in decibels with a fade to silence at the bottom of its range.

    Above the fade start the factor is 10^(dB / 20); between the silence level and the fade start
    it is additionally multiplied by a straight line from 0 to 1, so the level reaches exactly 0 at
    the silence level and stays 0 below it. The power is evaluated only when the dB value changes,
    and a block whose gain is not ramping is multiplied with one vector operation per channel.
*/
class HVXGain : public HVXDSPBase<1>
{
public:
    /** Sets the range: the silence level (gain 0 at and below it), the top of the declared range
        and the level below which the fade to silence begins. The node uses -60 / 12 / -48 for its
        input and output gains and -90 / 12 / -78 for the modulator level. */
    void setRange (float newSilenceDecibels, float newTopDecibels, float newFadeStartDecibels) noexcept;

    /** Sets the gain in dB: a ramp when smoothing is enabled, else at once. */
    void setGainDecibels (float decibels) noexcept;

    /** Advances the gain one step and applies it to one stereo sample. */
    void processSample (float& left, float& right) noexcept
    {
        updateLinearGain (values[0].getNextValue());
        isRamping = values[0].isSmoothing();
        left *= linearGain;
        right *= linearGain;
    }

    /** Applies the gain to channels 0 and 1 of the buffer, sample by sample when the gain is
        ramping at the start of the block, else with one vector multiply per channel. */
    void processBlock (juce::AudioBuffer<float>& buffer) noexcept;

    /** The factor for a level in dB under the present range. */
    float gainFactorFor (float decibels) const noexcept;

    float lastDecibels = 0.0f;
    float linearGain = 1.0f;
    // The range until setRange: that of the node's input and output gains.
    static constexpr float defaultSilenceDecibels = -60.0f;
    static constexpr float defaultTopDecibels = 12.0f;
    static constexpr float defaultFadeStartDecibels = -48.0f;

    float silenceDecibels = defaultSilenceDecibels;
    float topDecibels = defaultTopDecibels;
    float fadeStartDecibels = defaultFadeStartDecibels;
    bool isRamping = false;

private:
    // Recomputes the factor only when the dB value changed (exact comparison), so the power is
    // evaluated once per change and not once per sample.
    void updateLinearGain (float decibels) noexcept
    {
        if (decibels != lastDecibels)
        {
            lastDecibels = decibels;
            linearGain = gainFactorFor (decibels);
        }
    }
};

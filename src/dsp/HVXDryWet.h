#pragma once

#include "dsp/HVXDSPBase.h"

#include <juce_audio_basics/juce_audio_basics.h>

/** Keeps a copy of the unprocessed block and mixes it back into the processed block with a
    smoothed wet amount (0 all dry ... 1 all wet).

    Two mix laws: 0 is the linear crossfade dry (1 - w) + wet w; 1 is the parabolic law
    (2 - w) w wet + (1 - w^2) dry, which keeps more of both signals in the middle (0.75 each at
    w = 0.5).
*/
class HVXDryWet : public HVXDSPBase<1>
{
public:
    enum class MixLaw
    {
        linear = 0,
        parabolic = 1
    };

    /** The base's part, then sizes the dry buffer for two channels of the block size, cleared. */
    void prepare (float newSampleRate, float newBlockSize) override;

    /** Sets the wet amount, limited to 0 ... 1: a ramp when smoothing is enabled, else at once. */
    void setWet (float wet) noexcept;

    /** Copies channels 0 and 1 of the block into the dry buffer. */
    void pushDry (const juce::AudioBuffer<float>& block, int numSamples) noexcept;

    /** Mixes the dry copy into channels 0 and 1 of the processed block, advancing the wet ramp
        once per sample. */
    void mix (juce::AudioBuffer<float>& block, int numSamples) noexcept;

    /** Left and right channel of the dry copy, for in-place work on it such as the crossover's
        phase compensation. */
    float* getDryChannel (int channel) noexcept { return dryBuffer.getWritePointer (channel); }

    juce::AudioBuffer<float> dryBuffer { 2, 0 };
    MixLaw mixLaw = MixLaw::linear;
    float lastWet = 0.0f;

    /** The wet amount the response display last drew; written only by the display (-1: none yet). */
    float displayedWet = -1.0f;

private:
    int usableSamples (int numSamples) const noexcept;
    void mixSample (float& processed, float dry, float wet) const noexcept;
    void mixConstant (float* processed, const float* dry, float wet, int numSamples) const noexcept;
};

#pragma once

#include "dsp/HVXDSPBase.h"
#include "dsp/HVXOptimizedSineOsc.h"

/** An audio-rate sine modulator: one table oscillator per channel, with smoothed frequencies and
    phase offsets. The filter node runs it at the filter's cutoff and modulates the level of the
    signal entering the filter engine with it ("Amp Mod").

    The modulation is unipolar by default (0.5 x sine + 0.5, in 0 ... 1), so that a depth d scales
    the input by 1 - d + 2 d m: at full depth the level swings between 0 and twice the input.
*/
class HVXAmpModulator : public HVXDSPBase<4>
{
public:
    enum ValueIndex
    {
        leftFrequencyValue = 0,
        rightFrequencyValue = 1,
        leftPhaseOffsetValue = 2,
        rightPhaseOffsetValue = 3
    };

    /** The base's part, then both oscillators restart at the start phase, and the outputs take
        the values there without advancing. */
    void prepare (float newSampleRate, float newBlockSize) override;

    /** Oscillator frequencies in Hz: ramps when smoothing is enabled, else at once. */
    void setFrequencies (float leftHz, float rightHz) noexcept;

    /** Phase offsets in cycles: ramps when smoothing is enabled, else at once. */
    void setPhaseOffsets (float leftCycles, float rightCycles) noexcept;

    /** Advances the four values one step, hands them to the oscillators and reads each
        oscillator's next sample into leftOutput and rightOutput. */
    void tick() noexcept
    {
        leftOscillator.frequency = values[leftFrequencyValue].getNextValue();
        rightOscillator.frequency = values[rightFrequencyValue].getNextValue();
        leftOscillator.phaseOffset = values[leftPhaseOffsetValue].getNextValue();
        rightOscillator.phaseOffset = values[rightPhaseOffsetValue].getNextValue();

        leftOutput = leftOscillator.getNextSample();
        rightOutput = rightOscillator.getNextSample();
    }

    /** The modulation of a channel (0 left, 1 right) from its last output: the output itself when
        bipolar, else 0.5 x output + 0.5. */
    float getModulation (int channel) const noexcept
    {
        const auto output = channel == 0 ? leftOutput : rightOutput;
        return bipolar ? output : 0.5f * output + 0.5f;
    }

    HVXOptimizedSineOsc leftOscillator;
    HVXOptimizedSineOsc rightOscillator;
    bool bipolar = false;
    float startPhase = 0.0f;

    // The oscillator values of the last step; the owner may scale them (the node's level gain
    // does) before reading the modulation.
    float leftOutput = 0.0f;
    float rightOutput = 0.0f;
};

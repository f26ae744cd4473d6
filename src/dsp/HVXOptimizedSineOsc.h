#pragma once

#include "dsp/HVXDSPBase.h"
#include "dsp/HVXSineTable.h"

#include <cmath>

/** A sine oscillator read from the shared 2048-entry table with linear interpolation.

    The phase is kept in cycles in 0 ... 0.9999999 (the float just below 1 that the limit leaves);
    a phase offset in cycles is added when reading. Each sample is read first and the phase
    advanced afterwards, so the first sample after a reset is the value at the start phase.
*/
class HVXOptimizedSineOsc : public HVXDSPBase<0>
{
public:
    static constexpr float maxPhase = 0.9999999f;

    HVXOptimizedSineOsc() noexcept : table (HVXSineTable::getInstance()) {}

    /** Returns the value at phase + offset, then advances the phase by frequency / sample rate. */
    float getNextSample() noexcept
    {
        const auto value = getCurrentSample();
        phase = wrapPhase (phase + frequency / sampleRate);
        return value;
    }

    /** The value at phase + offset, without advancing. */
    float getCurrentSample() const noexcept
    {
        auto position = phaseOffset + phase;

        if (! (position >= 0.0f && position < 1.0f))
            position = std::isfinite (position) ? wrapPosition (position) : phase; // a non-finite offset counts as 0

        const auto x = position * (float) HVXSineTable::size;
        const auto index = (int) x;
        const auto fraction = x - (float) index;
        return (1.0f - fraction) * table[index] + fraction * table[index + 1];
    }

    /** Sets the phase in cycles; any value is brought into 0 ... 0.9999999. */
    void setPhase (float newPhase) noexcept { phase = wrapPhase (newPhase); }

    /** The fraction of a phase (r - floor (r)) limited to 0 ... 0.9999999; a phase that is not
        finite counts as 0. */
    static float wrapPhase (float newPhase) noexcept
    {
        if (! (newPhase >= 0.0f && newPhase < 1.0f))
            newPhase = wrapPosition (newPhase);

        return newPhase < maxPhase ? newPhase : maxPhase;
    }

    const HVXSineTable& table;
    float phase = 0.0f;
    float phaseOffset = 0.0f;
    // Concert A until the owner sets a frequency.
    static constexpr float defaultFrequency = 440.0f;
    float frequency = defaultFrequency;

private:
    // r - floor (r) ends in a bounded number of steps for every input (stepping by whole cycles
    // would never finish for huge or infinite offsets); a non-finite position counts as 0. The
    // result may round up to exactly 1 for tiny negative inputs, which the table's index mask
    // reads as 0.
    static float wrapPosition (float position) noexcept;
};

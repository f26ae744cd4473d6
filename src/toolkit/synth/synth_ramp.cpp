/*
 * Renders a ramp between -1 and 1 by reading a wrapping 32-bit phase as a signed number.
 * Initialisation picks normal or LFO mode from the frequency range, and each block glides the
 * increment toward the target for its pitch. A phase reset is only posted by its own call and is
 * applied at the start of the next render.
 */
#include "toolkit/synth/synth.h"
#include "toolkit/synth/synth_common.h"

#include <algorithm>

namespace
{
using namespace synth;

constexpr float lowestFraction = 2.3e-5f;
constexpr float lowestLfoFraction = 1e-7f;
constexpr float highestFraction = 0.4999f;
constexpr float lfoThreshold = 0.0038f;
constexpr float lfoFractionScale = 256.0f;
constexpr int lfoFractionBits = 8;
constexpr float sampleScale = 4.656612873e-10f; // 2^-31

// In LFO mode the increment carries 8 fraction bits, so its targets reach 2^32 x 0.0038 x 256,
// beyond a signed 32-bit register: it is kept unsigned there, stepped modulo 2^32 (a true sum
// between 0 and 2^32 comes out exact) and shifted logically.
int32_t lfoStep (float target, int32_t present, float rampRate)
{
    // The register is read back as unsigned: taken as signed, 3 x 10^9 would look like about -1.29
    // x 10^9 and the glide would start from the wrong value.
    const double step = ((double) target - (double) (uint32_t) present) * (double) rampRate;
    return (int32_t) (uint32_t) (uint64_t) truncToInt64 (step);
}
} // namespace

RampOscillator* synth_ramp_init (RampOscillator* osc, float freqA, float freqB, float sampleRate)
{
    const bool lfo = std::max (freqA, freqB) <= lfoThreshold * sampleRate;
    const auto range = frequencyRange (freqA, freqB, sampleRate, lfo ? lowestLfoFraction : lowestFraction,
                                       highestFraction);
    osc->lfoMode = lfo ? 1 : 0;
    // At 48 kHz LFO mode covers ranges up to 182.4 Hz. There 1 Hz needs an increment of about
    // 89478.5, and the factor 256 keeps that half.
    osc->baseIncrement = lfo ? range.baseIncrement * lfoFractionScale : range.baseIncrement;
    osc->logRange = range.logRange;
    osc->phase = osc->increment = 0;
    osc->resetPhase = osc->resetCount = osc->resetAck = 0;
    return osc;
}

void synth_ramp_reset_phase (RampOscillator* osc, float x)
{
    postPhaseReset (osc->resetPhase, osc->resetCount, x);
}

void synth_ramp_render (RampOscillator* osc, float* out, int n, float rampRate, float pitch, const int32_t* phaseMod)
{
    const float target = incrementTarget (osc->baseIncrement, osc->logRange, pitch);
    const bool lfo = osc->lfoMode == 1;
    const int32_t step = lfo ? lfoStep (target, osc->increment, rampRate) : integerStep (target, osc->increment, rampRate);
    applyPhaseReset (osc->phase, osc->resetPhase, osc->resetCount, osc->resetAck);

    int32_t phase = osc->phase, increment = osc->increment;
    for (int i = 0; i < n; ++i)
    {
        // The modulation shifts only the value read, not the stored phase, so its offsets do not
        // add up over time.
        out[i] = (float) wrapAdd (phase, phaseMod != nullptr ? phaseMod[i] : 0) * sampleScale;
        phase = wrapAdd (phase, lfo ? (int32_t) ((uint32_t) increment >> lfoFractionBits) : increment);
        increment = wrapAdd (increment, step);
    }
    osc->phase = phase;
    osc->increment = increment;
}

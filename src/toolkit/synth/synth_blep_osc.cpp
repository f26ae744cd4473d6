#include "toolkit/synth/synth.h"
#include "toolkit/synth/synth_common.h"
#include "toolkit/synth/synth_shared_table.h"

#include <algorithm>

namespace
{
using namespace synth;

// The top keeps 2^49 / increment below 2^31.
constexpr float lowestFraction = 6.11e-5f;
constexpr float highestFraction = 0.333f;
constexpr float reciprocalScale = 562949953421312.0f; // 2^49
constexpr int32_t halfWidthOffset = -1073741824;      // -2^30: width 0.5
constexpr float sawGain = 7.164020e-10f;              // (20/13) x 2^-31
constexpr float pulseGain = 3.58201e-10f;             // (10/13) x 2^-31
constexpr float filterPole = -0.5384615f;             // -7/13
constexpr uint32_t halfStepDistance = 1u << 30;
constexpr uint64_t maxResidualPosition = 131071;

// Corrects a sawtooth value shortly before the next multiple of 2^31 above it: the residual of a
// band-limited step, looked up by the distance to that multiple in units of the increment. For
// values at or above zero that multiple is the sawtooth's step at +2^31 and the residual pulls the
// value down; for negative values it is the zero crossing and the residual pushes it up.
class StepCorrection
{
public:
    StepCorrection (const float* residualTable) : table (residualTable) {}

    // The residual at half-distance h up to the next multiple of 2^31, or 0 beyond two increments.
    float residual (uint32_t h, int32_t increment, int32_t reciprocal) const
    {
        if (! (increment > (int32_t) h))
            return 0.0f;
        const uint64_t position = std::min (((uint64_t) h * (uint32_t) reciprocal) >> 32, maxResidualPosition);
        return table[position >> 5];
    }

    static uint32_t halfDistanceUp (int32_t x)
    {
        return halfStepDistance - (((uint32_t) x >> 1) & (halfStepDistance - 1));
    }

    // The routine as the pulse uses it: before every multiple of 2^31.
    float corrected (int32_t x, int32_t increment, int32_t reciprocal) const
    {
        const float c = residual (halfDistanceUp (x), increment, reciprocal);
        return x >= 0 ? (float) x - c : (float) x + c;
    }

    // A sawtooth has a step only at its wrap from +2^31 to -2^31 and none at its zero crossing:
    // the residual is subtracted before the wrap and added after it, mirrored (~x) so that the
    // distance since the wrap takes the place of the distance to it.
    float correctedSaw (int32_t x, int32_t increment, int32_t reciprocal) const
    {
        if (x >= 0)
            return (float) x - residual (halfDistanceUp (x), increment, reciprocal);
        return (float) x + residual (halfDistanceUp (~x), increment, reciprocal);
    }

private:
    const float* table;
};
} // namespace

BlepOscillator* synth_blep_osc_init (BlepOscillator* osc, float freqA, float freqB, float sampleRate)
{
    TableAcquisition acquisition (synth_blep_table, buildBlepTable);
    const auto range = frequencyRange (freqA, freqB, sampleRate, lowestFraction, highestFraction);
    osc->baseIncrement = range.baseIncrement;
    osc->logRange = range.logRange;
    osc->phase = osc->increment = 0;
    osc->recipIncrement = int32Max;
    osc->pulseOffset = halfWidthOffset;
    osc->filterState = 0.0f;
    osc->resetPhase = osc->resetCount = osc->resetAck = 0;
    osc->pulseMode = 0;
    return osc;
}

void synth_blep_osc_set_pulse (BlepOscillator* osc, int on)
{
    osc->pulseMode = on > 0 ? 1 : 0;
}

void synth_blep_osc_reset_phase (BlepOscillator* osc, float x)
{
    postPhaseReset (osc->resetPhase, osc->resetCount, x);
}

void synth_blep_osc_render (BlepOscillator* osc, float* out, int n, float rampRate, float pitch, float width,
                            const int32_t* phaseMod)
{
    const float target = incrementTarget (osc->baseIncrement, osc->logRange, pitch);
    const int32_t incStep = integerStep (target, osc->increment, rampRate);
    const int32_t recipStep = integerStep (reciprocalScale / target, osc->recipIncrement, rampRate);
    const bool pulse = osc->pulseMode == 1;
    int32_t widthStep = 0;
    if (pulse)
    {
        const float amount = std::min (width, 1.0f);
        const float widthTarget = amount > 0.0f ? amount * -twoTo31 : 0.0f;
        widthStep = integerStep (widthTarget, osc->pulseOffset, rampRate);
    }
    applyPhaseReset (osc->phase, osc->resetPhase, osc->resetCount, osc->resetAck);
    if (n <= 0)
        return;

    const StepCorrection correction (floatTableOrZeros (synth_blep_table));
    int32_t phase = osc->phase, increment = osc->increment, reciprocal = osc->recipIncrement;
    int32_t offset = osc->pulseOffset;
    float state = osc->filterState;
    for (int i = 0; i < n; ++i)
    {
        const int32_t p = wrapAdd (phase, phaseMod != nullptr ? phaseMod[i] : 0);
        if (pulse)
        {
            // A rising and a falling sawtooth whose steps lie the pulse width apart.
            const int32_t q = wrapSub (wrapShiftLeft (offset, 1), p);
            const float s = correction.corrected (p, increment, reciprocal) + correction.corrected (q, increment, reciprocal);
            state = s * pulseGain + filterPole * state;
            offset = wrapAdd (offset, widthStep);
        }
        else
        {
            state = correction.correctedSaw (p, increment, reciprocal) * sawGain + state * filterPole;
        }
        out[i] = state;
        phase = wrapAdd (phase, increment);
        increment = wrapAdd (increment, incStep);
        reciprocal = wrapAdd (reciprocal, recipStep);
    }
    osc->phase = phase;
    osc->increment = increment;
    osc->pulseOffset = offset;
    osc->recipIncrement = wrapAdd (osc->recipIncrement, wrapMul (recipStep, n));
    osc->filterState = state;
}

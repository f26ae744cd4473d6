/*
 * Turns a signal into 32-bit phase offsets for an oscillator: each sample is scaled by a gliding
 * amount, smoothed by a low-pass and converted to an integer. Initialisation fixes the pole and
 * the gain scale; processing carries gain and state from block to block.
 */
#include "toolkit/synth/synth.h"
#include "toolkit/math/math_constants.h"
#include "toolkit/synth/synth_common.h"

#include <algorithm>
#include <cmath>

namespace
{
using namespace synth;

constexpr float minCutoff = 5.0f;
constexpr float maxCutoffFraction = 0.499f;
constexpr float maxWarpedCutoff = 1.5676548f; // pi x 0.499
constexpr float fullGain = 536870912.0f;      // 2^29
constexpr float minAmount = 1e-8f;
constexpr float evenOffset = 1e-15f;
constexpr float oddOffset = -2.8e-16f;
constexpr int phaseScaleBits = 4;
} // namespace

PhaseModInput* synth_phase_mod_init (PhaseModInput* pm, float sampleRate, float cutoff)
{
    float w = maxWarpedCutoff;
    if (sampleRate > 0.0f)
    {
        const float x = std::max (cutoff, minCutoff) / sampleRate;
        w = x < maxCutoffFraction ? tkmath::piFloat * x : maxWarpedCutoff;
    }
    // With T = tan(w) this is 2T / (1 + T), so the pole 1 - k is (1 - T) / (1 + T). It stays
    // between -1 and 1 because w is kept below pi/2.
    const float k = 2.0f * std::sin (w) / (std::cos (w) + std::sin (w));
    pm->gainScale = fullGain * k;
    pm->pole = 1.0f - k;
    pm->gain = pm->state = 0.0f;
    return pm;
}

void synth_phase_mod_process (PhaseModInput* pm, const float* in, int32_t* out, int n, float rampRate, float amount)
{
    if (n <= 0)
        return;

    const float target = clampf (amount, minAmount, 1.0f) * pm->gainScale;
    const float step = (target - pm->gain) * rampRate;
    float gain = pm->gain, state = pm->state;
    for (int i = 0; i < n; ++i)
    {
        const float y = gain * in[i] + pm->pole * state + ((i & 1) == 0 ? evenOffset : oddOffset);
        // The value is a phase: an input beyond full scale wraps modulo one cycle.
        const auto rounded = (uint32_t) (uint64_t) roundToInt64 ((double) (state + y));
        // A steady input of 1 at amount 1 settles y at 2^29; y plus the previous y is 2^30, and
        // the shift makes that 2^34, which is four cycles.
        out[i] = (int32_t) (rounded << phaseScaleBits);
        state = y;
        gain += step;
    }
    pm->gain = gain;
    pm->state = state;
}

/*
 * Filters a block in place with a one-pole low-pass or high-pass whose cutoff, from 0 to 1, is
 * logarithmic in frequency. Initialisation derives the coefficient range from the lowest frequency
 * and the sample rate; each block then glides the coefficient toward its new target, while the
 * filter state carries over.
 */
#include "toolkit/synth/synth.h"
#include "toolkit/synth/synth_common.h"

#include <algorithm>
#include <cmath>

namespace
{
using namespace synth;

constexpr float minFraction = 5e-5f;
constexpr float maxFraction = 0.495f;
constexpr float topGain = 0.99f;
constexpr float halfLogTopGain = -0.0050251633f; // 0.5 ln 0.99

OnePoleFilter* setUp (OnePoleFilter* f, float sampleRate, float lowestFreq)
{
    const float x = std::max (minFraction, lowestFreq / sampleRate);
    // The two cases meet at 2 x 0.495 = 0.99. A lowest frequency at or above that fraction of the
    // rate leaves a log range of about 0, so the cutoff then has no effect.
    const float w = x > maxFraction ? topGain : 2.0f * x;
    f->coefMin = std::sqrt (w);
    f->coefLogRange = halfLogTopGain - std::log (f->coefMin);
    f->state = f->coef = 0.0f;
    f->offsetPair = 0;
    synth_fill_offsets (f->denormOffsets);
    return f;
}

// The trapezoidal one-pole; writes the low-pass output, or the input minus it for the high-pass.
template <bool highPass>
void process (OnePoleFilter* f, float* buf, int n, float rampRate, float cutoff)
{
    const float c = f->coefMin * synth_exp32 (clampf (cutoff, 0.0f, 1.0f) * f->coefLogRange);
    const float c2 = c * c, c4 = c2 * c2, c8 = c4 * c4;
    // Squared, this approximates tan(pi f/fs) / (1 + tan(pi f/fs)) with c^2 = 2 f/fs.
    const float target = ((0.10023925f * c8 - 0.35355338f) * c + 1.2533141f) * c;
    // The coefficient steps before it is used, so with a rampRate of 1/n the last sample runs at
    // the target.
    const float step = (target - f->coef) * rampRate;
    const auto offsets = takeOffsetPair (f->denormOffsets, f->offsetPair);
    if (n <= 0)
        return;

    float coef = f->coef, state = f->state;
    for (int i = 0; i < n; ++i)
    {
        coef += step;
        const float g = coef * coef;
        // From state 0, an input of 1 with g = 0.25 gives t = 0.25, a low-pass output of 0.25 and
        // a new state of 0.5.
        const float t = (buf[i] - state + offsets.forSample (i)) * g;
        const float lp = state + t;
        state = lp + t;
        buf[i] = highPass ? buf[i] - lp : lp;
    }
    f->coef = coef;
    f->state = state;
}
} // namespace

OnePoleFilter* synth_lowpass_init (OnePoleFilter* f, float sampleRate, float lowestFreq)
{
    return setUp (f, sampleRate, lowestFreq);
}

OnePoleFilter* synth_highpass_init (OnePoleFilter* f, float sampleRate, float lowestFreq)
{
    return setUp (f, sampleRate, lowestFreq);
}

void synth_lowpass_process (OnePoleFilter* f, float* buf, int n, float rampRate, float cutoff)
{
    process<false> (f, buf, n, rampRate, cutoff);
}

void synth_highpass_process (OnePoleFilter* f, float* buf, int n, float rampRate, float cutoff)
{
    process<true> (f, buf, n, rampRate, cutoff);
}

/*
 * Supplies anti-denormal offsets, two fast exponentials and the mapping from a frequency range and
 * a pitch to a phase increment.
 */
#include "toolkit/synth/synth.h"
#include "toolkit/synth/synth_common.h"
#include "toolkit/vector/vector.h"

#include <algorithm>
#include <cmath>

void synth_fill_offsets (float* offsets)
{
    using synth::offsetCount;
    vec_noise_uniform_f (offsets, offsetCount);
    vec_abs_f (offsets, offsetCount);
    vec_add_scalar_f (offsets, 0.9f, offsetCount);
    // Negates the odd entries between the two additions: a noise magnitude r ends as (r + 2.0) x
    // 5e-16 at even indices and (0.2 - r) x 5e-16 at odd ones.
    cvec_conj_f (reinterpret_cast<ComplexFloat*> (offsets), offsetCount / 2);
    vec_add_scalar_f (offsets, 1.1f, offsetCount);
    vec_scale_f (offsets, 5e-16f, offsetCount);
}

float synth_exp16 (float x)
{
    // Approximates e^(x/16); the four squarings below raise it to the 16th power, which gives e^x.
    float p = ((((1.0856791e-8f * x + 6.0184965e-7f) * x + 4.08663e-5f) * x + 0.0019527233f) * x + 0.062500305f) * x
              + 1.0f;
    for (int i = 0; i < 4; ++i)
        p *= p;
    return p;
}

float synth_exp32 (float x)
{
    // Approximates e^(x/32), then squares five times; x = 0 gives about 0.99988 rather than
    // exactly 1.
    float q = ((5.949053e-6f * x + 0.00048274797f) * x + 0.031261317f) * x + 0.99999636f;
    for (int i = 0; i < 5; ++i)
        q *= q;
    return q;
}

namespace synth
{
FrequencyRange frequencyRange (float freqA, float freqB, float sampleRate, float floor, float top)
{
    const float lowest = floor * sampleRate, highest = top * sampleRate;
    const float lo = clampf (std::min (freqA, freqB), lowest, highest);
    const float hi = clampf (std::max (freqA, freqB), lowest, highest);
    return { twoTo32 * lo / sampleRate, std::log (hi / lo) };
}

float incrementTarget (float baseIncrement, float logRange, float pitch)
{
    // Pitch 0.5 lands on the geometric mean: a range of 100 to 1600 Hz gives the increment of 400
    // Hz.
    return baseIncrement * synth_exp16 (clampf (pitch, 0.0f, 1.0f) * logRange);
}
} // namespace synth

#include "toolkit/vector/vector.h"
#include "toolkit/vector/vector_loops.h"

#include <cfloat>
#include <cmath>

using namespace tkvec;

namespace
{
constexpr int energyBlock = 4; // complex values per block

// A complex source read into a float destination: element i lands at float index i, at or below
// the floats 2i and 2i + 1 it was read from, so an ascending pass may write over its own source.
template <typename Op>
void reduceEachDisjoint (float* __restrict dst, const ComplexFloat* __restrict src, int n, Op op)
{
    for (int i = 0; i < n; ++i)
        dst[i] = op (src[i]);
}

template <typename Op>
void reduceEach (float* dst, const ComplexFloat* src, int n, Op op)
{
    if (n <= 0)
        return;

    if (disjoint (dst, (size_t) n * sizeof (float), src, (size_t) n * sizeof (ComplexFloat)))
        reduceEachDisjoint (dst, src, n, op);
    else
    {
        for (int i = 0; i < n; ++i)
            dst[i] = op (src[i]);
    }
}

// Squares added one at a time, real then imaginary part, in float partials per block of four
// values, the partials added in double.
float energy (const ComplexFloat* z, int n)
{
    if (n <= 0)
        return 0.0f;

    const int head = n % energyBlock;
    float partial = 0.0f;
    for (int i = 0; i < head; ++i)
    {
        partial += z[i].re * z[i].re;
        partial += z[i].im * z[i].im;
    }

    double accumulator = partial;
    for (int start = head; start < n; start += energyBlock)
    {
        float block = 0.0f;
        for (int j = start; j < start + energyBlock; ++j)
        {
            block += z[j].re * z[j].re;
            block += z[j].im * z[j].im;
        }
        accumulator += block;
    }
    return (float) accumulator;
}
} // namespace

void cvec_abs_f (float* dst, const ComplexFloat* src, int n)
{
    reduceEach (dst, src, n, [] (ComplexFloat z) { return std::sqrt (z.re * z.re + z.im * z.im); });
}

void cvec_abs2_f (float* dst, const ComplexFloat* src, int n)
{
    reduceEach (dst, src, n, [] (ComplexFloat z) { return z.re * z.re + z.im * z.im; });
}

void cvec_arg_f (float* dst, const ComplexFloat* src, int n)
{
    reduceEach (dst, src, n, [] (ComplexFloat z) { return atan2f (z.im, z.re); });
}

void cvec_from_polar_f (ComplexFloat* dst, const float* mag, const float* phase, int n)
{
    for (int i = 0; i < n; ++i)
    {
        const float m = mag[i], p = phase[i];
        dst[i] = { cosf (p) * m, sinf (p) * m };
    }
}

void cvec_set_abs_f (ComplexFloat* z, const float* mag, int n)
{
    for (int i = 0; i < n; ++i)
    {
        float s = z[i].re * z[i].re + z[i].im * z[i].im;
        if (! (s >= FLT_MIN))
            s = FLT_MIN;
        const float g = mag[i] / std::sqrt (s);
        z[i] = { z[i].re * g, z[i].im * g };
    }
}

void cvec_gate_f (ComplexFloat* z, float threshold, float value, int n)
{
    const float limit = threshold * threshold;
    for (int i = 0; i < n; ++i)
        if (limit >= z[i].re * z[i].re + z[i].im * z[i].im)
            z[i] = { value, 0.0f };
}

float cvec_energy_f (const ComplexFloat* z, int n)
{
    return energy (z, n);
}

float cvec_norm_f (const ComplexFloat* z, int n)
{
    return std::sqrt (energy (z, n));
}

float cvec_mean_power_f (const ComplexFloat* z, int n)
{
    return energy (z, n) / (float) (n > 0 ? n : 0);
}

float cvec_rms_f (const ComplexFloat* z, int n)
{
    return std::sqrt (cvec_mean_power_f (z, n));
}

float cvec_normalize_f (ComplexFloat* z, int n)
{
    const float norm = std::sqrt (energy (z, n));
    if (! (norm >= FLT_MIN))
        return 1.0f;

    const float gain = 1.0f / norm;
    for (int i = 0; i < n; ++i)
        z[i] = { z[i].re * gain, z[i].im * gain };
    return gain;
}

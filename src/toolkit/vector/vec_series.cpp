#include "toolkit/vector/vector.h"
#include "toolkit/math/math_constants.h"

#include <bit>
#include <cmath>
#include <cstdint>

namespace
{
// Clenshaw's recurrence for c[0] T0(x) + ... + c[degree] Tdegree(x), with the full c[0].
template <typename T, typename Coef>
T clenshaw (T x, const Coef* c, int degree)
{
    const T t = x + x;
    T b1 = T (0), b2 = T (0);
    for (int k = degree; k >= 1; --k)
    {
        const T b = (t * b1 + (T) c[k]) - b2;
        b2 = b1;
        b1 = b;
    }
    return ((t * T (0.5)) * b1 + (T) c[0]) - b2;
}

// The unwrapping constants are single precision; the large-step threshold is the float one step
// above the float nearest 20 pi.
constexpr float unwrapPi = tkmath::piFloat;
constexpr float unwrapTwoPi = tkmath::twoPiFloat;
constexpr float largeStep = 62.831856f;
constexpr float floorShrink = 0.9999999f;

// Folds one step into [-pi, pi]; d and the running correction always receive the same addends.
void foldStep (float& d, float& offset)
{
    if (std::fabs (d) < largeStep)
    {
        if (d > unwrapPi)
        {
            while (d > unwrapPi)
            {
                d -= unwrapTwoPi;
                offset -= unwrapTwoPi;
            }
        }
        else if (d < -unwrapPi)
        {
            while (d < -unwrapPi)
            {
                d += unwrapTwoPi;
                offset += unwrapTwoPi;
            }
        }
        return;
    }

    // Large steps (and NaN) by whole turns at once.
    const float k = std::floor (((std::fabs (d) + unwrapPi) / unwrapTwoPi) * floorShrink) * unwrapTwoPi;
    if (d > unwrapPi)
    {
        d -= k;
        offset -= k;
        if (d > unwrapPi)
        {
            d -= unwrapTwoPi;
            offset -= unwrapTwoPi;
        }
    }
    if (d < -unwrapPi)
    {
        d += k;
        offset += k;
        if (d < -unwrapPi)
        {
            d += unwrapTwoPi;
            offset += unwrapTwoPi;
        }
    }
}

constexpr double twoTo32 = 4294967296.0;

// The low 32 bits of value truncated toward zero, as the fixed-point phase of the table reader.
// Values beyond the 64-bit range are reduced modulo 2^32 exactly first; NaN gives 0.
uint32_t wrapToPhase (float value)
{
    if (std::isnan (value))
        return 0;
    double v = std::trunc ((double) value);
    if (std::fabs (v) >= 9.0e18)
        v = std::fmod (v, twoTo32);
    return (uint32_t) (uint64_t) (int64_t) v;
}
} // namespace

void vec_cheb_eval_f (float* x, int n, const float* c, int degree)
{
    for (int i = 0; i < n; ++i)
        x[i] = clenshaw<float> (x[i], c, degree);
}

void vec_cheb_eval_dcoef_f (float* x, int n, const double* c, int degree)
{
    for (int i = 0; i < n; ++i)
        x[i] = (float) clenshaw<double> ((double) x[i], c, degree);
}

void vec_unwrap_phase_f (float* phase, int n)
{
    if (n < 2)
        return;

    float offset = 0.0f, previous = phase[0];
    for (int i = 1; i < n; ++i)
    {
        float d = (phase[i] + offset) - previous;
        foldStep (d, offset);
        previous = previous + d;
        phase[i] = previous;
    }
}

float vec_table_read_lerp_f (float* out, int n, const float* table, int bits, float start, float increment)
{
    // Only tables of 2^1 .. 2^30 entries have a meaning; others are refused.
    if (bits < 1 || bits > 30)
        return start;

    const int fractionBits = 32 - bits;
    const float scale = std::ldexp (1.0f, fractionBits);
    uint32_t phase = wrapToPhase (start * scale + 0.5f);
    const uint32_t step = wrapToPhase (increment * scale + 0.5f);
    const uint32_t fractionMask = (uint32_t) ((1ull << fractionBits) - 1u);

    for (int i = 0; i < n; ++i)
    {
        const uint32_t index = phase >> fractionBits;
        const uint32_t fraction = phase & fractionMask;
        // The fraction field's top 23 bits become the mantissa of a float in [1, 2).
        const uint32_t mantissa = bits >= 9 ? fraction << (bits - 9) : fraction >> (9 - bits);
        const float f = std::bit_cast<float> (0x3f800000u | (mantissa & 0x007fffffu)) - 1.0f;
        out[i] = (table[index + 1] - table[index]) * f + table[index];
        phase += step;
    }

    return (float) phase * std::ldexp (1.0f, bits - 32);
}

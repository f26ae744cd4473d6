#include "toolkit/vector/vector.h"
#include "toolkit/math/math_constants.h"

#include <cfloat>
#include <cmath>

namespace
{
constexpr float sqrtHalf = tkmath::sqrtHalfFloat;
using tkmath::halfPi;
} // namespace

void vec_map_range_f (float* x, int n, float outA, float outB, float inA, float inB)
{
    const float mid = (outA + outB) * 0.5f;
    const float d = inA - inB;

    // Nearly equal input bounds map everything onto the middle of the output range.
    float gain = d, offset = mid;
    if (std::fabs (d) >= FLT_MIN)
    {
        gain = (outA - outB) / d;
        offset = mid + (-0.5f * gain) * (inA + inB);
    }

    for (int i = 0; i < n; ++i)
        x[i] = x[i] * gain + offset;
}

// The weight is accumulated in double, one step per element.
void vec_crossfade_linear_f (float* a, const float* b, int n)
{
    if (n < 1)
        return;
    if (n == 1)
    {
        a[0] = (b[0] + a[0]) * 0.5f;
        return;
    }

    const double step = 1.0 / (n - 1);
    double t = 0.0;
    for (int i = 0; i < n; ++i)
    {
        const float w = (float) t;
        a[i] = (b[i] - a[i]) * w + a[i];
        t += step;
    }
}

void vec_lerp_f (float* a, const float* b, const float* w, int n)
{
    for (int i = 0; i < n; ++i)
        a[i] = (b[i] - a[i]) * w[i] + a[i];
}

// The gains are the cosine and sine of the fade angle, turned by a double-precision phasor.
void vec_crossfade_power_f (float* a, const float* b, int n)
{
    if (n < 1)
        return;
    if (n == 1)
    {
        a[0] = (b[0] + a[0]) * sqrtHalf;
        return;
    }

    const double delta = halfPi / (n - 1);
    const double c = std::cos (delta), s = std::sin (delta);
    double p = 1.0, q = 0.0;
    for (int i = 0; i < n; ++i)
    {
        a[i] = (float) p * a[i] + (float) q * b[i];
        const double turned = p * c - q * s;
        q = q * c + p * s;
        p = turned;
    }
}

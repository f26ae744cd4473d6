#include "toolkit/vector/vector.h"
#include "toolkit/math/math_constants.h"

#include <cfloat>
#include <cmath>

// The n samples of a block cover the span t = 0 .. 1 in n - 1 steps; frequencies count cycles over
// the span and phases are in cycles. Periodic generators return the phase at t = 1, wrapped.

namespace
{
using tkmath::twoPi;
using tkmath::pi;
using tkmath::twoPiFloat;
// Below this time constant e^(-0.5/tau) is under 2^-23.
constexpr float smallestVisibleTau = 0.031362936f;
constexpr double negligibleExponentPerSample = 1.4901161193847656e-08; // 2^-26
constexpr float skewLimitLow = 1.1920929e-07f;                         // 2^-23
constexpr float skewLimitHigh = 0.99999988f;                           // 1 - 2^-23

float wrapped (float q)
{
    return q - std::floor (q);
}

// x[i] = v with v a double running from start in steps of (end - start)/(n - 1).
void linearRamp (float* x, int n, float start, float end)
{
    const double step = (double) (end - start) / (n - 1);
    double v = start;
    for (int i = 0; i < n; ++i)
    {
        x[i] = (float) v;
        v += step;
    }
}

// A unit phasor from angle theta0 turned by delta per sample; `write` receives (cos, sin).
template <typename Write>
void rotatePhasor (int n, double theta0, double delta, Write write)
{
    const double cd = std::cos (delta), sd = std::sin (delta);
    double c = std::cos (theta0), s = std::sin (theta0);
    for (int i = 0; i < n; ++i)
    {
        write (i, c, s);
        const double turned = c * cd - s * sd;
        s = s * cd + c * sd;
        c = turned;
    }
}
} // namespace

void vec_ramp_f (float* x, int n, float start, float end)
{
    if (n <= 0)
        return;
    if (n == 1)
    {
        x[0] = (start + end) * 0.5f;
        return;
    }
    linearRamp (x, n, start, end);
}

void vec_exp_ramp_f (float* x, int n, float start, float end, float tau)
{
    if (n <= 0)
        return;
    if (n == 1)
    {
        x[0] = tau < smallestVisibleTau ? end : start + (end - start) / (1.0f + std::exp (-0.5f / tau));
        return;
    }
    if (tau <= 0.0f)
    {
        x[0] = start;
        for (int i = 1; i < n; ++i)
            x[i] = end;
        return;
    }
    if ((double) tau * negligibleExponentPerSample > 1.0 / (n - 1))
    {
        linearRamp (x, n, start, end);
        return;
    }

    // Exponential approach towards the asymptote T that passes end at the last sample.
    const double e = std::exp (-1.0 / tau);
    const double asymptote = start + (end - start) / (1.0 - e);
    const double r = std::exp ((1.0 / (n - 1)) * (-1.0 / tau));
    const double d = start - asymptote;
    double power = 1.0;
    for (int i = 0; i < n; ++i)
    {
        x[i] = (float) (asymptote + d * power);
        power *= r;
    }
}

void vec_geometric_ramp_f (float* x, int n, float start, float end)
{
    if (n <= 0)
        return;

    const float product = start * end;
    if (! (product > 0.0f))
    {
        for (int i = 0; i < n; ++i)
            x[i] = 0.0f;
        return;
    }
    if (n == 1)
    {
        const float g = std::sqrt (product);
        x[0] = start > 0.0f ? g : -g;
        return;
    }

    const double r = std::pow ((double) (end / start), 1.0 / (n - 1));
    double power = 1.0;
    for (int i = 0; i < n; ++i)
    {
        x[i] = (float) (start * power);
        power *= r;
    }
}

float vec_sine_f (float* x, int n, float cycles, float phase, bool centre)
{
    if (centre)
        phase = phase - 0.5f * cycles;

    if (n == 1)
        x[0] = std::sin (twoPiFloat * phase);
    else if (n > 1)
        rotatePhasor (n, twoPi * phase, twoPi * cycles / (n - 1), [x] (int i, double, double s) { x[i] = (float) s; });

    return wrapped (phase + cycles);
}

float cvec_phasor_f (ComplexFloat* z, int n, float cycles, float phase, bool centre)
{
    if (centre)
        phase = phase - 0.5f * cycles;

    if (n >= 1)
    {
        const double delta = n > 1 ? twoPi * cycles / (n - 1) : 0.0;
        rotatePhasor (n, twoPi * phase, delta, [z] (int i, double c, double s) { z[i] = { (float) c, (float) s }; });
    }

    return wrapped (phase + cycles);
}

float vec_chirp_linear_f (float* x, int n, float f0, float f1, float phase)
{
    if (n == 1)
    {
        x[0] = std::sin (twoPiFloat * phase);
    }
    else if (n > 1)
    {
        // The phase step grows by B per sample, starting from A.
        const double h = 1.0 / (n - 1);
        const double d = (double) (f1 - f0) * pi * h * h;
        const double a = twoPi * f0 * h + d;
        const double b = 2.0 * d;
        const double growC = std::cos (b), growS = std::sin (b);
        double zc = std::cos (twoPi * phase), zs = std::sin (twoPi * phase);
        double wc = std::cos (a), ws = std::sin (a);
        for (int i = 0; i < n; ++i)
        {
            x[i] = (float) zs;
            const double nextC = zc * wc - zs * ws;
            zs = zc * ws + zs * wc;
            zc = nextC;
            const double nextWc = wc * growC - ws * growS;
            ws = wc * growS + ws * growC;
            wc = nextWc;
        }
    }

    return wrapped ((f0 + f1) * 0.5f + phase);
}

float vec_chirp_exp_f (float* x, int n, float f0, float f1, float phase)
{
    const double startFrequency = f0 > FLT_MIN ? f0 : FLT_MIN; // a NaN also becomes FLT_MIN
    const double endFrequency = f1 > FLT_MIN ? f1 : FLT_MIN;
    const double p0 = (double) phase - std::floor ((double) phase);
    if (n <= 0)
        return (float) p0;

    const double h = n >= 3 ? 1.0 / (n - 1) : 1.0;
    const double l = std::log (endFrequency / startFrequency) * h;
    const double r = std::exp (l);
    const double k = std::fabs (l) > 1e-7 ? (r - 1.0) * startFrequency / l : startFrequency;
    const double increment = h * k;

    // The phase of sample i is inc * (1 + r + ... + r^(i-1)) + p0, wrapped into one cycle.
    double sum = 0.0, power = 1.0, last = p0;
    for (int i = 0; i < n; ++i)
    {
        const double phi = increment * sum + p0;
        last = phi - std::trunc (phi);
        x[i] = (float) (twoPi * last);
        sum += power;
        power *= r;
    }
    for (int i = 0; i < n; ++i)
        x[i] = std::sin (x[i]);

    // One sample sits at t = 0; the phase reached at t = 1 is one increment on.
    if (n == 1)
    {
        const double end = increment + p0;
        return (float) (end - std::trunc (end));
    }
    return (float) last;
}

float vec_triangle_f (float* x, int n, float cycles, float skew, float phase, bool centre)
{
    if (centre)
        phase = phase - 0.5f * cycles;
    const float whole = std::floor (phase);

    const double increment = n >= 2 ? 2.0 * (double) cycles / (n - 1) : 0.0;
    float s = skew < skewLimitHigh ? skew : skewLimitHigh;
    s = s > skewLimitLow ? s : skewLimitLow;
    const float rise = 1.0f / s, fall = 1.0f / (s - 1.0f);

    // The phase in half cycles, in [0, 2) at the start; wrapped at most once per sample.
    double p = 2.0 * (double) (phase - whole);
    for (int i = 0; i < n; ++i)
    {
        if (p > 1.0)
            p -= 2.0;
        const float m = (float) p;
        if (std::fabs (m) <= s)
            x[i] = m * rise;
        else
            x[i] = m >= 0.0f ? (m - 1.0f) * fall : (m + 1.0f) * fall;
        p += increment;
    }

    return wrapped ((phase - whole) + cycles);
}

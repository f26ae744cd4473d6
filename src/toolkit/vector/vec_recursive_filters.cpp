#include "toolkit/vector/vec_filter_noise_state.h"
#include "toolkit/vector/vector.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>

// The first-order sections and the biquad keep their recursions out of the denormal range with
// offsets of about 1e-15 from private generators (s <- s * 663608941 mod 2^32, starting at 1),
// stepped once per call. The states are atomic, so calls from several threads never race on them;
// each call takes a step of its own.

namespace
{
constexpr uint32_t multiplier = 663608941u;
constexpr uint32_t floatTwoBits = 0x40000000u;          // exponent of [2, 4)
constexpr double allPoleFlush = 1.0000000036274937e-15; // the float 1e-15

std::atomic<uint32_t> iir1State { 1 };
std::atomic<uint32_t> iir1RampState { 1 };
std::atomic<uint32_t> biquadState { 1 };

// One generator step: the float whose bit pattern is (s >> 9) | 0x40000000, in [2, 4).
float step (std::atomic<uint32_t>& state)
{
    uint32_t s = state.load (std::memory_order_relaxed), next;
    do
        next = s * multiplier;
    while (! state.compare_exchange_weak (s, next, std::memory_order_relaxed));
    return std::bit_cast<float> ((next >> 9) | floatTwoBits);
}

struct Noise
{
    float a; // in [1e-15, 1.5e-15)
    float b; // in (-6e-16, -3e-16]
    float c;
    float out; // the gliding section's output offset
};

Noise noiseFrom (float r)
{
    return { (2.0f + r) * 2.5e-16f, r * -1.5e-16f, 8e-17f, (r + -2.761f) * 8e-17f };
}
} // namespace

uint32_t tkvec::iir1NoiseState() { return iir1State.load(); }
uint32_t tkvec::iir1RampNoiseState() { return iir1RampState.load(); }
uint32_t tkvec::biquadNoiseState() { return biquadState.load(); }

void vec_allpole_dcoef_f (float* x, int n, const double* a, int order, double* state)
{
    for (int i = 0; i < n; ++i)
    {
        double y = x[i];
        if (order >= 2)
        {
            // The state shifts by one place while it is consumed.
            for (int k = order; k >= 2; --k)
            {
                y = y - a[k] * state[k - 1];
                state[k - 1] = state[k - 2];
            }
        }
        y = y - a[1] * state[0];
        if (std::fabs (y) < allPoleFlush)
            y = 0.0;
        state[0] = y;
        x[i] = (float) y;
    }
}

// Direct form II with the noise injected at fixed places: the first n mod 4 samples one at a time,
// then groups of four unrolled through the state two samples ahead.
void vec_iir1_f (float* x, int n, const float* a, const float* b, float* state)
{
    const Noise noise = noiseFrom (step (iir1State));
    if (n <= 0)
        return;

    const float a1 = a[1], b0 = b[0];
    const float c = b[1] - a1 * b0;
    float s = *state;

    const int head = n % 4;
    const float headNoise[3] = { noise.a, noise.b, noise.c };
    for (int k = 0; k < head; ++k)
    {
        const float v = x[k];
        x[k] = c * s + b0 * v;
        s = -a1 * s + v + headNoise[k];
    }

    const float p = -a1 * c, q = a1 * a1;
    for (int i = head; i < n; i += 4)
    {
        const float x0 = x[i], x1 = x[i + 1], x2 = x[i + 2], x3 = x[i + 3];
        x[i] = (c * s + b0 * x0) + noise.c;
        x[i + 1] = (b0 * x1 + (c * x0 + p * s)) + noise.b;
        const float t = (q * s + -a1 * x0) + (noise.a + x1);
        x[i + 2] = (c * t + b0 * x2) + noise.c;
        x[i + 3] = (b0 * x3 + (c * x2 + p * t)) + noise.b;
        s = (q * t + -a1 * x2) + (noise.a + x3);
    }
    *state = s;
}

// Each coefficient reaches its value for sample i by repeated addition of its step.
void vec_iir1_ramp_f (float* x, int n, const float* aStart, const float* aEnd, const float* bStart, const float* bEnd,
                      float* state)
{
    const Noise noise = noiseFrom (step (iir1RampState));
    if (n <= 0)
        return;

    const float m = 1.0f / std::max (1.0f, (float) (n - 1));
    const float da = (aEnd[1] - aStart[1]) * m;
    const float d0 = (bEnd[0] - bStart[0]) * m;
    const float d1 = (bEnd[1] - bStart[1]) * m;

    float na = da - aStart[1];
    float b0 = bStart[0] - d0;
    float b1 = bStart[1];
    float s = *state;
    for (int i = 0; i < n; ++i)
    {
        const float v = x[i] + ((i & 1) == 0 ? noise.a : noise.b);
        const float nextB1 = d1 + b1;
        na = na - da;
        const float w = s * na + v;
        b0 = b0 + d0;
        x[i] = (b0 * w + b1 * s) + noise.out;
        s = w;
        b1 = nextB1;
    }
    *state = s;
}

// Transposed direct form II; the noise, scaled by the smaller of the denominator's magnitudes at
// DC and at Nyquist, enters the second state on alternate samples.
void vec_biquad_dcoef_f (float* x, int n, const double* a, const double* b, double* state)
{
    const Noise noise = noiseFrom (step (biquadState));
    if (n <= 0)
        return;

    const double a1 = a[1], a2 = a[2], b0 = b[0];
    const double g = std::min (std::fabs ((a1 + 1.0) + a2), std::fabs ((1.0 - a1) + a2));
    const double injected[2] = { g * (double) noise.a, g * (double) noise.b };
    const double c1 = b[1] - a1 * b0;
    const double c2 = b[2] - a2 * b0;

    double s1 = state[0], s2 = state[1];
    for (int i = 0; i < n; ++i)
    {
        const double u = x[i];
        const double y = b0 * u + s1;
        const double nextS1 = (c1 * u + s2) - a1 * s1;
        const double nextS2 = (c2 * u - a2 * s1) + injected[i & 1];
        s1 = nextS1;
        s2 = nextS2;
        x[i] = (float) y;
    }
    state[0] = s1;
    state[1] = s2;
}

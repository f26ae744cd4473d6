/*
 * Runs four recursions over a block of samples: an adaptive filter that subtracts its prediction
 * from a desired signal, a phase-locked loop, an envelope follower and an onset detector. Their
 * running values live in arrays the caller owns, so consecutive blocks continue one signal only if
 * the same state is passed back each time. In the loop, the filtered I/Q pair gives a phase error,
 * which corrects both the oscillator's phase and its per-sample rotation. The dither generator is
 * the only state shared between calls.
 */
#include "toolkit/spectral/spectral.h"
#include "toolkit/math/math_constants.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>

// Sample-by-sample trackers whose memory lives in the caller's state.

namespace
{
constexpr float nlmsFloor = 1e-30f;

// The loop's dither comes from a process-wide generator of its own (s <- s * 663608941 mod 2^32,
// starting at 1), stepped once per call. It only seeds dither of the order of 1e-16; the state is
// atomic so that loops on several threads never race on it.
constexpr uint32_t multiplier = 663608941u;
constexpr uint32_t floatTwoBits = 0x40000000u; // exponent of [2, 4)
std::atomic<uint32_t> pllDitherState { 1 };

using tkmath::twoPiFloat;
using tkmath::halfPiFloat;
constexpr float proportionalPerBandwidth = 19.5f;
// With ki = kp^2 / 4 the linearised loop, leaving out the I/Q low-pass, has a double pole at 1 -
// kp / 2, so it settles without ringing. A bandwidth of 0.01 gives kp = 0.195 and ki of about
// 0.0095.
constexpr float integralPerProportional2 = 0.25f;
constexpr float cutoffPerBandwidth = 6.28f;
constexpr float phaseErrorBias = 1e-8f;
constexpr float followerFloor = 1e-15f;
constexpr float rmsFloor = 1e-30f;
constexpr float onsetGain = 1.4f;

// r = 2 (1 + m / 2^23) with m the top 23 bits of the new state: uniform in [2, 4).
float nextDither()
{
    // A failed exchange reloads s, so next is recomputed from the state another thread stored. The
    // first call yields 663608941, whose top 23 bits are 1296111, hence r is about 2.309.
    uint32_t s = pllDitherState.load (std::memory_order_relaxed), next;
    do
        next = s * multiplier;
    while (! pllDitherState.compare_exchange_weak (s, next, std::memory_order_relaxed));
    return std::bit_cast<float> ((next >> 9) | floatTwoBits);
}

float coefficient (float time)
{
    return 1.0f / std::max (1.0f, time);
}

struct Phasor
{
    float c, s;

    // Rotation by a small angle with cos a ~ 1 - a^2/2 and sin a ~ a.
    Phasor rotatedBySmall (float a) const
    {
        // The squared length grows by a factor of 1 + a^4 / 4, which would build up over the
        // samples; hence the renormalisation after each use.
        const float ca = 1.0f - a * a * 0.5f;
        return { c * ca - s * a, s * ca + c * a };
    }

    Phasor rotatedBy (const Phasor& r) const
    {
        return { c * r.c - s * r.s, s * r.c + c * r.s };
    }

    // One Newton step towards unit length.
    Phasor renormalised() const
    {
        const float k = (3.0f - (c * c + s * s)) * 0.5f;
        return { c * k, s * k };
    }
};

// The angle of (I, Q) over the whole circle from |I| + |Q|, without trigonometry.
float phaseError (float I, float Q)
{
    // Linear in I / (|I| + |Q|): I = Q > 0 gives pi/4 as atan2 would, angles between are
    // approximate. FLT_MIN avoids 0/0, so I = Q = 0 yields a quarter turn.
    float e = (1.0f - I / (std::fabs (I) + std::fabs (Q) + FLT_MIN)) * halfPiFloat;
    if (Q < 0.0f)
        e = -e;
    return e + phaseErrorBias;
}
} // namespace

// w holds L + 1 weights and hist the last L inputs, oldest first, so w[0] weighs the oldest sample
// and w[L] the current one. errOut must not overlap x, because each error is stored before x[t] is
// read for the update.
void spec_nlms_f (float* errOut, const float* x, const float* d, float* w, float* hist, int n, int L, float mu)
{
    if (n <= 0 || L < 0)
        return;

    // z is the history followed by the block.
    auto z = [x, hist, L] (int i) { return i < L ? hist[i] : x[i - L]; };

    double power = (double) nlmsFloor;
    for (int j = 0; j < L; ++j)
        power += (double) hist[j] * (double) hist[j];

    for (int t = 0; t < n; ++t)
    {
        float e = d[t];
        for (int j = 0; j <= L; ++j)
            e = e - w[j] * z (t + j);
        errOut[t] = e;

        // Until here power covers the L samples before x[t]; adding x[t] completes the window the
        // weights saw. With L = 3 and t = 0 that is hist[0..2] and x[0], and hist[0] leaves after
        // the update.
        power += (double) x[t] * (double) x[t];
        const float g = (e * mu) / (float) power;
        for (int j = 0; j <= L; ++j)
            w[j] = w[j] + g * z (t + j);
        const double oldest = z (t);
        power -= oldest * oldest;
    }

    if (L == 0)
        return;
    if (n >= L)
        std::memcpy (hist, x + (n - L), (size_t) L * sizeof (float));
    else
    {
        // The ranges can overlap, hence memmove. With L = 4 and n = 1, three samples move down and
        // one is appended.
        std::memmove (hist, hist + n, (size_t) (L - n) * sizeof (float));
        std::memcpy (hist + (L - n), x, (size_t) n * sizeof (float));
    }
}

float spec_pll_track_f (const float* x, float* out, int n, float bandwidth, float cutoffFloor, float* freq, float* phase,
                        float* lowpass)
{
    const float r = nextDither();
    const float inputDither[2] = { (2.0f + r) * 2.5e-16f, r * -1.5e-16f };
    const float ditherI = (r - 2.761f) * 8e-17f;
    const float ditherQ = (r - 1.629f) * -1.3e-16f;

    const float kp = std::min (1.0f, proportionalPerBandwidth * bandwidth);
    const float ki = integralPerProportional2 * kp * kp;
    const float cutoff = std::min (1.0f, cutoffPerBandwidth * std::max (2.0f * bandwidth, cutoffFloor));

    Phasor p { std::cos (*phase), std::sin (*phase) };
    const float omega = twoPiFloat * *freq;
    Phasor increment { std::cos (omega), std::sin (omega) };
    float I = lowpass[0], Q = lowpass[1];

    for (int t = 0; t < n; ++t)
    {
        // Mixing halves the amplitude, so the factor 2 restores it: a unit cosine leading the
        // oscillator by a settles near I = cos a, Q = sin a.
        const float s = 2.0f * x[t] + inputDither[t & 1];
        I = I + cutoff * (s * p.c - I);
        Q = Q + cutoff * (-s * p.s - Q);
        out[2 * t] = I + ditherI;
        out[2 * t + 1] = Q + ditherQ;

        const float e = phaseError (I, Q);
        const float h = kp * e, g = ki * e;
        // Uses the increment before its own correction, so the frequency change g first acts on
        // the next sample.
        p = p.rotatedBy (increment.rotatedBySmall (h)).renormalised();
        increment = increment.rotatedBySmall (g).renormalised();
    }
    lowpass[0] = I;
    lowpass[1] = Q;

    *phase = std::atan2 (p.s, p.c);
    *freq = std::atan2 (increment.s, increment.c) / twoPiFloat;
    return *freq;
}

void spec_follower_f (const float* x, float* out, float* state, int n, float attack, float release, int mode)
{
    const float ka = coefficient (attack), kr = coefficient (release);
    float env = *state;
    for (int t = 0; t < n; ++t)
    {
        // The state holds a squared value in every mode but 0, so it must not be carried over
        // between mode 0 and the others.
        const float v = mode == 0   ? std::fabs (x[t]) + followerFloor
                        : mode == 1 ? x[t] * x[t] + followerFloor
                                    : x[t] * x[t] + rmsFloor;
        env = env + (env < v ? ka : kr) * (v - env);
        out[t] = (mode == 0 || mode == 1) ? env : std::sqrt (env);
    }
    *state = env;
}

void spec_onset_follower_f (const float* x, float* out, SpecOnsetState* state, int n, float attack, float release,
                            float hold, float offset)
{
    const float ka = coefficient (attack), kr = coefficient (release);
    SpecOnsetState st = *state;
    for (int t = 0; t < n; ++t)
    {
        const float v = std::fabs (x[t]) + followerFloor;
        st.envelope = st.envelope + (v > st.envelope ? ka : kr) * (v - st.envelope);
        if (st.hold > 0.0f)
        {
            st.reference = st.envelope;
            st.hold = st.hold - 1.0f;
        }
        else
            st.reference = st.reference + kr * (st.envelope - st.reference);

        // During a hold the reference equals the envelope, so a positive offset gives 0 and no
        // retrigger. Otherwise envelope 0.9 over reference 0.5 with offset 0 gives 0.8 * 1.4 =
        // 1.12, which starts a hold.
        const float o = std::max (0.0f, (st.envelope / (st.reference + offset) - 1.0f) * onsetGain);
        out[t] = o;
        if (o > 1.0f)
            st.hold = hold;
    }
    *state = st;
}

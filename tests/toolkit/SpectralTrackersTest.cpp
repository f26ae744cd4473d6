/*
 * Checks the adaptive and tracking processors that run sample by sample: an NLMS filter, a
 * phase-locked loop, envelope followers and an onset follower. Each keeps its state in caller
 * memory, so a long signal can be cut into blocks as long as the same state goes to every call in
 * order. NLMS is judged by the coefficients it recovers from a known FIR, the loop by the
 * frequency and amplitude it settles on, and the followers by hand-computed values and timing.
 */
#include "toolkit/spectral/spectral.h"
#include "ToolkitNoise.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

namespace
{
using toolkit_test::noise;

// d[t] = sum_j taps[j] x[t - L + j] (taps oldest first), with x zero before the start.
std::vector<float> filtered (const std::vector<float>& x, const std::vector<float>& taps)
{
    // The last tap weighs the newest sample. Terms before the start are skipped, which matches the
    // zero history an Nlms begins with.
    const int L = (int) taps.size() - 1;
    std::vector<float> d (x.size(), 0.0f);
    for (int t = 0; t < (int) x.size(); ++t)
        for (int j = 0; j <= L; ++j)
            if (t - L + j >= 0)
                d[(size_t) t] += taps[(size_t) j] * x[(size_t) (t - L + j)];
    return d;
}

// Holds L + 1 coefficients, the L inputs before the current block, and the error of the whole
// signal. run writes the errors at their absolute position, so successive blocks must be given in
// order and without gaps.
struct Nlms
{
    std::vector<float> w, hist, err;

    Nlms (int L, int n) : w ((size_t) L + 1, 0.0f), hist ((size_t) L, 0.0f), err ((size_t) n) {}

    void run (const std::vector<float>& x, const std::vector<float>& d, int from, int count, float mu)
    {
        spec_nlms_f (err.data() + from, x.data() + from, d.data() + from, w.data(), hist.data(), count,
                     (int) hist.size(), mu);
    }
};
} // namespace

TEST (SpectralTrackers, NlmsIdentifiesAnFir)
{
    const std::vector<float> taps { 0.1f, -0.3f, 0.5f, 0.8f };
    const int n = 3000, L = 3;
    const auto x = noise (n, 21);
    const auto d = filtered (x, taps);

    Nlms whole (L, n), pieces (L, n);
    whole.run (x, d, 0, n, 0.5f);
    // Blocks shorter and longer than the order continue the same signal.
    int at = 0;
    // These blocks cover 1048 samples and the rest follows in one call. Sizes 1 and 2 are below
    // the order 3, so the history must keep part of its old content instead of being replaced by
    // the block.
    for (const int size : { 1, 2, 5, 40, 1000 })
    {
        pieces.run (x, d, at, size, 0.5f);
        at += size;
    }
    pieces.run (x, d, at, n - at, 0.5f);

    for (int j = 0; j <= L; ++j)
    {
        EXPECT_NEAR (whole.w[(size_t) j], taps[(size_t) j], 1e-4f) << j;
        EXPECT_NEAR (pieces.w[(size_t) j], whole.w[(size_t) j], 1e-5f) << j;
    }
    // The history ends as the last three inputs, oldest first like the coefficients.
    EXPECT_EQ (whole.hist, std::vector<float> (x.end() - L, x.end()));
    EXPECT_NEAR (whole.err[n - 1], 0.0f, 1e-4f);

    // mu = 0: the coefficients stay and the error is d minus their output.
    Nlms frozen (L, n);
    // Only the newest sample has a weight, so the output is 2 x[t] and the expected error needs no
    // history.
    frozen.w = { 0.0f, 0.0f, 0.0f, 2.0f };
    frozen.run (x, d, 0, 10, 0.0f);
    EXPECT_EQ (frozen.w, (std::vector<float> { 0, 0, 0, 2 }));
    for (int t = 0; t < 10; ++t)
        EXPECT_FLOAT_EQ (frozen.err[(size_t) t], d[(size_t) t] - 2.0f * x[(size_t) t]);

    // Order 0 adapts a single gain on the newest sample.
    Nlms gain (0, n);
    std::vector<float> scaled = x;
    for (auto& v : scaled)
        v *= -0.6f;
    gain.run (x, scaled, 0, n, 0.3f);
    EXPECT_NEAR (gain.w[0], -0.6f, 1e-5f);
}

// The loop locks onto a cosine near its start frequency: frequency, in-phase amplitude and a
// quadrature near 0, whatever the block size.
TEST (SpectralTrackers, PhaseLockedLoopLocksOnACosine)
{
    const float f = 0.05f, amplitude = 0.7f;
    const int n = 6000;
    std::vector<float> x ((size_t) n), out (2 * (size_t) n);
    for (int t = 0; t < n; ++t)
        x[(size_t) t] = amplitude * (float) std::cos (2 * std::numbers::pi * f * t + 1.0);

    // The loop starts 0.003 below the tone. Frequency, phase and both lowpass values go from block
    // to block.
    float freq = 0.047f, phase = 0.0f, lowpass[2] = { 0.0f, 0.0f };
    for (int at = 0; at < n; at += 250)
        spec_pll_track_f (x.data() + at, out.data() + 2 * at, 250, 0.005f, 0.0f, &freq, &phase, lowpass);

    EXPECT_NEAR (freq, f, 1e-4f);
    double I = 0, Q = 0;
    // Averaging starts after the loop has settled, and 1000 samples are 50 whole cycles of the
    // tone, so ripple at its harmonics cancels.
    const int tail = 1000;
    for (int t = n - tail; t < n; ++t)
    {
        I += out[2 * (size_t) t];
        Q += out[2 * (size_t) t + 1];
    }
    EXPECT_NEAR (I / tail, amplitude, 0.02);
    EXPECT_NEAR (Q / tail, 0.0, 0.02);
    EXPECT_GT (phase, -std::numbers::pi_v<float>);
    EXPECT_LE (phase, std::numbers::pi_v<float>);

    // An empty block only folds the state.
    freq = 0.7f;
    phase = 4.0f;
    EXPECT_NEAR (spec_pll_track_f (nullptr, nullptr, 0, 0.01f, 0.0f, &freq, &phase, lowpass), -0.3f, 1e-5f);
    EXPECT_NEAR (phase, 4.0f - 2 * std::numbers::pi_v<float>, 1e-5f);
}

TEST (SpectralTrackers, EnvelopeFollowers)
{
    const std::vector<float> x { 0.5f, -2.0f, 0.0f, 1.0f };
    std::vector<float> out (4);
    float state = 0.0f;
    // Attack and release times of one sample or less follow at once, so the output is the
    // magnitude in both of these modes.
    spec_follower_f (x.data(), out.data(), &state, 4, 1.0f, 0.5f, 0);
    for (int t = 0; t < 4; ++t)
        EXPECT_NEAR (out[(size_t) t], std::fabs (x[(size_t) t]), 1e-7f);
    state = 0.0f;
    spec_follower_f (x.data(), out.data(), &state, 4, 0.0f, 1.0f, 2);
    for (int t = 0; t < 4; ++t)
        EXPECT_NEAR (out[(size_t) t], std::fabs (x[(size_t) t]), 1e-7f);

    // Power mode with an attack of 4 and a release of 10 samples.
    state = 0.0f;
    const std::vector<float> step { 2, 2, 0 };
    // The input is squared to 4, and each step covers 1/4 of the gap when rising: 0 to 1, then 1 +
    // 3/4 = 1.75. Falling to 0 it loses a tenth, 1.75 * 0.9 = 1.575.
    spec_follower_f (step.data(), out.data(), &state, 3, 4.0f, 10.0f, 1);
    EXPECT_FLOAT_EQ (out[0], 1.0f);
    EXPECT_FLOAT_EQ (out[1], 1.75f);
    EXPECT_FLOAT_EQ (out[2], 1.575f);
    EXPECT_FLOAT_EQ (state, 1.575f);
}

TEST (SpectralTrackers, OnsetFollowerHoldsAfterAnOnset)
{
    std::vector<float> x (200, 0.0f);
    // The sign alternates but the magnitude is constant, so the envelope has a single step at
    // sample 50.
    for (size_t t = 50; t < x.size(); ++t)
        x[t] = t % 2 == 0 ? 0.5f : -0.5f;
    std::vector<float> out (x.size());
    SpecOnsetState state {};
    spec_onset_follower_f (x.data(), out.data(), &state, (int) x.size(), 2.0f, 400.0f, 30.0f, 1e-3f);

    int onset = -1;
    // Stops at the first output above 1. If there is none, onset stays -1 and the assertion ends
    // the test before it is used in the loops below.
    for (int t = 0; t < (int) x.size() && onset < 0; ++t)
        if (out[(size_t) t] > 1.0f)
            onset = t;
    ASSERT_GE (onset, 50);
    EXPECT_LT (onset, 55);
    for (int t = 0; t < 50; ++t)
        EXPECT_EQ (out[(size_t) t], 0.0f);
    // While the hold runs the reference is the envelope itself.
    for (int t = onset + 2; t < onset + 30; ++t)
        EXPECT_EQ (out[(size_t) t], 0.0f) << t;
}

/*
 * Checks the generators that fill arrays with ramps, sines, phasors, chirps and triangles.
 * Frequencies are in cycles over the whole array and phases in cycles, with the last of n samples
 * lying n - 1 steps after the first. The oscillators return their end phase wrapped into one
 * cycle, which the tests compare along with the samples. Expected values come from short tables,
 * from closed formulas or from another generator that must agree.
 */
#include "toolkit/vector/vector.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <vector>

namespace
{
// A tolerance of 0 demands equality, which the tables use where the result must be exact.
void expectNear (const std::vector<float>& actual, const std::vector<float>& expected, float tolerance, const char* what)
{
    ASSERT_EQ (actual.size(), expected.size()) << what;
    for (size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR (actual[i], expected[i], tolerance) << what << ", element " << i;
}
} // namespace

TEST (VectorGenerators, Ramps)
{
    // The exponential rows follow start + (end - start) * (1 - e^(-t/tau)) / (1 - e^(-1/tau)).
    // With tau 0.25 and t = 0.25 that is 1 + 2 * 0.6321 / 0.9817 = 2.2878. A huge tau gives a
    // straight line; tau of zero or less jumps to the end after the first sample. A single sample
    // is taken at the middle, t = 0.5.
    const struct
    {
        const char* name;
        int n;
        void (*generate) (float*, int);
        // Geometric ramps multiply by a constant ratio, here 16^(1/4) = 2. One sample is the
        // geometric mean with the sign kept, so -2 and -8 give -4. Ends of opposite sign have no
        // such ramp and give zeros.
        std::vector<float> expected;
        float tolerance;
    } cases[] = {
        { "ramp n 1", 1, [] (float* x, int n) { vec_ramp_f (x, n, 1, 3); }, { 2 }, 0 },
        { "ramp n 2", 2, [] (float* x, int n) { vec_ramp_f (x, n, 1, 3); }, { 1, 3 }, 0 },
        { "ramp n 5", 5, [] (float* x, int n) { vec_ramp_f (x, n, 1, 3); }, { 1, 1.5f, 2, 2.5f, 3 }, 0 },
        { "exp ramp tau 0.25", 5, [] (float* x, int n) { vec_exp_ramp_f (x, n, 1, 3, 0.25f); }, { 1, 2.28783f, 2.76159f, 2.93588f, 3 }, 1e-5f },
        { "exp ramp tau 1e9", 5, [] (float* x, int n) { vec_exp_ramp_f (x, n, 1, 3, 1e9f); }, { 1, 1.5f, 2, 2.5f, 3 }, 0 },
        { "exp ramp tau 0", 4, [] (float* x, int n) { vec_exp_ramp_f (x, n, 1, 3, 0); }, { 1, 3, 3, 3 }, 0 },
        { "exp ramp tau -1", 3, [] (float* x, int n) { vec_exp_ramp_f (x, n, 1, 3, -1); }, { 1, 3, 3 }, 0 },
        { "exp ramp n 1 tau 0.5", 1, [] (float* x, int n) { vec_exp_ramp_f (x, n, 1, 3, 0.5f); }, { 2.46212f }, 1e-5f },
        { "exp ramp n 1 tau 0.01", 1, [] (float* x, int n) { vec_exp_ramp_f (x, n, 1, 3, 0.01f); }, { 3 }, 0 },
        { "geometric 1..16", 5, [] (float* x, int n) { vec_geometric_ramp_f (x, n, 1, 16); }, { 1, 2, 4, 8, 16 }, 2e-6f },
        { "geometric -2..-8 n 1", 1, [] (float* x, int n) { vec_geometric_ramp_f (x, n, -2, -8); }, { -4 }, 0 },
        { "geometric -1..2", 3, [] (float* x, int n) { vec_geometric_ramp_f (x, n, -1, 2); }, { 0, 0, 0 }, 0 },
    };

    for (const auto& c : cases)
    {
        // The filler value makes an element the generator failed to write stand out.
        std::vector<float> x ((size_t) c.n, -99.0f);
        c.generate (x.data(), c.n);
        expectNear (x, c.expected, c.tolerance, c.name);
    }

    // The steps accumulate in double from start: the ramp lands on its end to rounding.
    std::vector<float> long_ (1001);
    vec_ramp_f (long_.data(), 1001, -1.0f, 0.3f);
    EXPECT_NEAR (long_[1000], 0.3f, 1e-6f);
    EXPECT_EQ (long_[0], -1.0f);

    std::vector<float> untouched { 7 };
    vec_ramp_f (untouched.data(), 0, 1, 2);
    vec_exp_ramp_f (untouched.data(), -1, 1, 2, 1);
    vec_geometric_ramp_f (untouched.data(), 0, 1, 2);
    EXPECT_EQ (untouched[0], 7.0f);
}

TEST (VectorGenerators, SinesPhasorsAndChirps)
{
    std::vector<float> x (5);
    // Five samples make four quarter-cycle steps. The last one sits at phase 1, which is returned
    // as 0.
    EXPECT_EQ (vec_sine_f (x.data(), 5, 1.0f, 0.0f, false), 0.0f);
    expectNear (x, { 0, 1, 0, -1, 0 }, 1e-7f, "sine phase 0");
    EXPECT_EQ (vec_sine_f (x.data(), 5, 1.0f, 0.25f, false), 0.25f);
    expectNear (x, { 1, 0, -1, 0, 1 }, 1e-7f, "sine phase 0.25");

    std::vector<float> four (4);
    // Centring starts half the cycles early, at 0.1 - 1.5/2 = -0.65, and the end is -0.65 + 1.5 =
    // 0.85.
    EXPECT_NEAR (vec_sine_f (four.data(), 4, 1.5f, 0.1f, true), 0.85f, 1e-6f);
    EXPECT_NEAR (four[0], std::sin (2 * M_PI * -0.65), 1e-6);
    std::vector<float> one (1);
    vec_sine_f (one.data(), 1, 3.0f, 0.125f, false);
    // A single sample sits at the start phase whatever the frequency. The product is formed in
    // float here because exact equality needs the same rounding.
    EXPECT_EQ (one[0], std::sin (6.2831855f * 0.125f));

    std::vector<ComplexFloat> z (5);
    EXPECT_EQ (cvec_phasor_f (z.data(), 5, 1.0f, 0.0f, false), 0.0f);
    const float expectedRe[] = { 1, 0, -1, 0, 1 }, expectedIm[] = { 0, 1, 0, -1, 0 };
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_NEAR (z[(size_t) i].re, expectedRe[i], 1e-7f) << "phasor " << i;
        EXPECT_NEAR (z[(size_t) i].im, expectedIm[i], 1e-7f) << "phasor " << i;
    }

    // A linear chirp with equal end frequencies is the sine; from 1 to 3 cycles its phase ends on
    // a whole number of cycles.
    std::vector<float> chirp (64), sine (64);
    const float chirpEnd = vec_chirp_linear_f (chirp.data(), 64, 2.5f, 2.5f, 0.3f);
    const float sineEnd = vec_sine_f (sine.data(), 64, 2.5f, 0.3f, false);
    EXPECT_EQ (chirpEnd, sineEnd);
    expectNear (chirp, sine, 1e-6f, "chirp with equal frequencies");

    std::vector<float> nine (9);
    // The phase is the integral of 1 + 2t, that is t + t*t, which reaches 2 at the end and wraps
    // to 0.
    EXPECT_EQ (vec_chirp_linear_f (nine.data(), 9, 1.0f, 3.0f, 0.0f), 0.0f);
    EXPECT_NEAR (nine[8], 0.0f, 1e-6f);
    for (int i = 0; i < 9; ++i)
    {
        const double t = i / 8.0;
        EXPECT_NEAR (nine[(size_t) i], std::sin (2 * M_PI * (t + t * t)), 1e-6) << "chirp sample " << i;
    }

    // The exponential chirp with one frequency is the sine at that frequency.
    std::vector<float> flat (5);
    // Equal frequencies make ln(F1/F0) zero, so the general formula would be 0/0 and cannot serve
    // this case.
    EXPECT_NEAR (vec_chirp_exp_f (flat.data(), 5, 2.0f, 2.0f, 0.1f), 0.1f, 1e-6f);
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR (flat[(size_t) i], std::sin (2 * M_PI * (0.1 + 2.0 * i / 4.0)), 2e-6) << "sample " << i;

    // From 1 to 8 cycles: phase(t) = F0 ((F1/F0)^t - 1)/ln(F1/F0) + p0.
    std::vector<float> sweep (33);
    const float sweepEnd = vec_chirp_exp_f (sweep.data(), 33, 1.0f, 8.0f, 0.0f);
    for (int i = 0; i < 33; ++i)
    {
        const double t = i / 32.0;
        EXPECT_NEAR (sweep[(size_t) i], std::sin (2 * M_PI * (std::pow (8.0, t) - 1) / std::log (8.0)), 2e-5) << "sample " << i;
    }
    // At t = 1 the formula gives (8 - 1)/ln 8, about 3.366, so the returned phase is about 0.366.
    const double endPhase = 7.0 / std::log (8.0);
    EXPECT_NEAR (sweepEnd, endPhase - std::floor (endPhase), 1e-5);

    // f0 = 0 counts as FLT_MIN: the first samples stay at the start phase.
    std::vector<float> fromZero (8);
    // A true zero would make the frequency ratio infinite. From FLT_MIN the phase has barely moved
    // by t = 1/7, so the second sample still equals sin(2 pi * 0.25) = 1.
    vec_chirp_exp_f (fromZero.data(), 8, 0.0f, 4.0f, 0.25f);
    EXPECT_NEAR (fromZero[0], 1.0f, 1e-6f);
    EXPECT_NEAR (fromZero[1], 1.0f, 1e-6f);
}

TEST (VectorGenerators, Triangles)
{
    std::vector<float> x (9);
    EXPECT_EQ (vec_triangle_f (x.data(), 9, 1.0f, 0.5f, 0.0f, false), 0.0f);
    expectNear (x, { 0, 0.5f, 1, 0.5f, 0, -0.5f, -1, -0.5f, 0 }, 1e-7f, "symmetric");

    // Skew 0.9 puts the peak at phase 0.45, between samples 3 and 4, so 1 is not seen: sample 3 is
    // 0.375/0.45 = 0.8333. The second half mirrors the first with the sign reversed.
    vec_triangle_f (x.data(), 9, 1.0f, 0.9f, 0.0f, false);
    expectNear (x, { 0, 0.2778f, 0.5556f, 0.8333f, 0, -0.8333f, -0.5556f, -0.2778f, 0 }, 1e-4f, "skew 0.9");

    // Skews at the limits are held inside (0, 1); centring moves the start back by half the cycles.
    vec_triangle_f (x.data(), 9, 1.0f, 2.0f, 0.0f, false);
    for (float v : x)
        EXPECT_TRUE (std::isfinite (v));
    EXPECT_NEAR (vec_triangle_f (x.data(), 9, 2.0f, 0.5f, 0.25f, true), 0.25f, 1e-7f);
    EXPECT_NEAR (x[0], 1.0f, 1e-6f); // phase 0.25 - 1 lands on the peak
}

#include "toolkit/vector/vec_filter_noise_state.h"
#include "toolkit/vector/vector.h"
#include "ToolkitNoise.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <thread>
#include <vector>

// The anti-denormal generators are process-wide and start at 1 when the library is loaded. CTest
// runs every test in a process of its own; run together in one process, the tests that need the
// states as loaded skip.

namespace
{
constexpr uint32_t multiplier = 663608941u;

float generatorValue (uint32_t state)
{
    return std::bit_cast<float> ((state >> 9) | 0x40000000u);
}

using toolkit_test::noise;

uint32_t power (uint32_t base, int exponent)
{
    uint32_t result = 1;
    for (int i = 0; i < exponent; ++i)
        result *= base;
    return result;
}
} // namespace

TEST (VectorRecursiveFilters, AllPole)
{
    const double a[2] = { 1.0, -0.5 };
    double state[1] = { 0.0 };
    std::vector<float> x { 1, 0, 0 };
    vec_allpole_dcoef_f (x.data(), 3, a, 1, state);
    EXPECT_EQ (x, (std::vector<float> { 1, 0.5f, 0.25f }));

    // Outputs below 1e-15 are stored and emitted as 0.
    std::vector<float> tiny { 5e-16f, 2e-15f };
    state[0] = 0.0;
    const double none[2] = { 1.0, 0.0 };
    vec_allpole_dcoef_f (tiny.data(), 2, none, 1, state);
    EXPECT_EQ (tiny[0], 0.0f);
    EXPECT_EQ (tiny[1], 2e-15f);
    EXPECT_EQ (state[0], (double) 2e-15f);

    // A third-order filter in blocks against a long double recursion.
    const double coefficients[4] = { 1.0, -0.9, 0.4, -0.1 };
    std::vector<double> s (3, 0.0);
    const auto signal = noise (40, 3);
    std::vector<float> out;
    for (size_t at = 0; at < signal.size(); at += 8)
    {
        std::vector<float> block (signal.begin() + (long) at, signal.begin() + (long) at + 8);
        vec_allpole_dcoef_f (block.data(), 8, coefficients, 3, s.data());
        out.insert (out.end(), block.begin(), block.end());
    }
    std::vector<long double> y;
    for (size_t i = 0; i < signal.size(); ++i)
    {
        long double v = signal[i];
        for (int k = 1; k <= 3; ++k)
            if (i >= (size_t) k)
                v -= coefficients[k] * y[i - (size_t) k];
        y.push_back (v);
        EXPECT_NEAR (out[i], (double) v, 1e-6) << i;
    }
}

TEST (VectorRecursiveFilters, FirstNoiseValuesAfterLoad)
{
    if (tkvec::iir1NoiseState() != 1u || tkvec::iir1RampNoiseState() != 1u || tkvec::biquadNoiseState() != 1u)
        GTEST_SKIP() << "needs the generators as loaded: run it through CTest (one process per test)";

    // The first step gives r = 2.3090169429779053.
    EXPECT_EQ (generatorValue (multiplier), 2.3090169429779053f);

    // A pass-through section shows the offsets: the first n mod 4 samples unchanged, the others
    // with noiseC on the first and third and noiseB on the second and fourth of each group.
    const float a[2] = { 1, 0 }, b[2] = { 1, 0 };
    float state = 0.0f;
    std::vector<float> x { 1, 1, 1, 1, 1, 1 };
    vec_iir1_f (x.data(), 6, a, b, &state);
    EXPECT_EQ (tkvec::iir1NoiseState(), multiplier);
    const float noiseB = -3.4635257e-16f, noiseC = 8e-17f;
    EXPECT_EQ (x, (std::vector<float> { 1, 1, 1 + noiseC, 1 + noiseB, 1 + noiseC, 1 + noiseB }));
    EXPECT_EQ ((2.0f + generatorValue (multiplier)) * 2.5e-16f, 1.0772543e-15f);

    // The gliding section on silence with zero numerators emits its output offset.
    const float zero[2] = { 0, 0 };
    float silence[1] = { 0.0f };
    float rampState = 0.0f;
    vec_iir1_ramp_f (silence, 1, a, a, zero, zero, &rampState);
    EXPECT_EQ (tkvec::iir1RampNoiseState(), multiplier);
    EXPECT_EQ (silence[0], -3.6158639e-17f);

    // The biquad with an empty block steps its generator and touches no array.
    double biquadState[2] = { 0.25, 0.5 };
    float untouched = 3.0f;
    const double ba[3] = { 1, 0, 0 }, bb[3] = { 1, 0, 0 };
    vec_biquad_dcoef_f (&untouched, 0, ba, bb, biquadState);
    vec_biquad_dcoef_f (&untouched, -4, ba, bb, biquadState);
    EXPECT_EQ (tkvec::biquadNoiseState(), multiplier * multiplier);
    EXPECT_EQ (untouched, 3.0f);
    EXPECT_EQ (biquadState[0], 0.25);
    EXPECT_EQ (biquadState[1], 0.5);
}

TEST (VectorRecursiveFilters, SectionsAgainstDirectForms)
{
    const auto signal = noise (37, 9);

    // First order: (0.3 + 0.2 z^-1)/(1 - 0.6 z^-1), in blocks, against a double recursion.
    const float a[2] = { 1, -0.6f }, b[2] = { 0.3f, 0.2f };
    float state = 0.0f;
    std::vector<float> out;
    size_t at = 0;
    for (int n : { 5, 0, 8, 3, 4, 17 })
    {
        std::vector<float> block (signal.begin() + (long) at, signal.begin() + (long) at + n);
        vec_iir1_f (block.data(), n, a, b, &state);
        out.insert (out.end(), block.begin(), block.end());
        at += (size_t) n;
    }
    double w = 0.0;
    for (size_t i = 0; i < signal.size(); ++i)
    {
        const double next = signal[i] - a[1] * w;
        EXPECT_NEAR (out[i], b[0] * next + b[1] * w, 1e-6) << i;
        w = next;
    }

    // The gliding section with equal ends is the fixed section; with n = 1 it uses the start.
    float fixedState = 0.0f, rampState = 0.0f;
    std::vector<float> fixed (signal.begin(), signal.begin() + 12), ramp = fixed;
    vec_iir1_f (fixed.data(), 12, a, b, &fixedState);
    vec_iir1_ramp_f (ramp.data(), 12, a, a, b, b, &rampState);
    for (size_t i = 0; i < 12; ++i)
        EXPECT_NEAR (ramp[i], fixed[i], 1e-6) << i;
    const float aEnd[2] = { 1, 0.9f }, bEnd[2] = { 2, -1 };
    float one = 1.0f, oneState = 0.0f;
    vec_iir1_ramp_f (&one, 1, a, aEnd, b, bEnd, &oneState);
    EXPECT_NEAR (one, b[0], 1e-6);
    EXPECT_NEAR (oneState, 1.0f, 1e-6);

    // A gliding block moves every coefficient linearly from its start to its end value: sample i
    // uses start + i (end - start)/(n - 1).
    const int n = 20;
    std::vector<float> glide (signal.begin(), signal.begin() + n);
    float glideState = 0.25f;
    vec_iir1_ramp_f (glide.data(), n, a, aEnd, b, bEnd, &glideState);
    double previous = 0.25;
    for (int i = 0; i < n; ++i)
    {
        const double t = (double) i / (n - 1);
        const double a1 = a[1] + t * (aEnd[1] - a[1]), b0 = b[0] + t * (bEnd[0] - b[0]), b1 = b[1] + t * (bEnd[1] - b[1]);
        const double current = signal[(size_t) i] - a1 * previous;
        EXPECT_NEAR (glide[(size_t) i], b0 * current + b1 * previous, 1e-5) << i;
        previous = current;
    }
    EXPECT_NEAR (glideState, previous, 1e-5);

    // Biquad: the transposed form against a long double direct form, in blocks.
    const double ba[3] = { 1, -1.2, 0.5 }, bb[3] = { 0.2, 0.1, -0.05 };
    double s[2] = { 0, 0 };
    out.clear();
    at = 0;
    for (int n : { 4, 9, 1, 23 })
    {
        std::vector<float> block (signal.begin() + (long) at, signal.begin() + (long) at + n);
        vec_biquad_dcoef_f (block.data(), n, ba, bb, s);
        out.insert (out.end(), block.begin(), block.end());
        at += (size_t) n;
    }
    std::vector<long double> y;
    for (size_t i = 0; i < signal.size(); ++i)
    {
        long double v = bb[0] * signal[i];
        if (i >= 1)
            v += bb[1] * signal[i - 1] - ba[1] * y[i - 1];
        if (i >= 2)
            v += bb[2] * signal[i - 2] - ba[2] * y[i - 2];
        y.push_back (v);
        EXPECT_NEAR (out[i], (double) v, 1e-6) << i;
    }

    // With b = a = (1, 0, 0) each output is its input plus the offset injected two samples before.
    const double unit[3] = { 1, 0, 0 };
    double us[2] = { 0, 0 };
    std::vector<float> zeros (6, 0.0f);
    vec_biquad_dcoef_f (zeros.data(), 6, unit, unit, us);
    EXPECT_EQ (zeros[0], 0.0f);
    EXPECT_EQ (zeros[1], 0.0f);
    EXPECT_GT (zeros[2], 9e-16f);
    EXPECT_LT (zeros[3], -2.9e-16f);
}

// Every call takes one step of its generator, also when calls run on several threads at once.
TEST (VectorRecursiveFilters, GeneratorStepsAreNeverLost)
{
    const uint32_t before = tkvec::iir1NoiseState();
    constexpr int threads = 4, calls = 2000;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back ([] {
            const float a[2] = { 1, 0 }, b[2] = { 1, 0 };
            float state = 0.0f, x[4] = { 0, 0, 0, 0 };
            for (int i = 0; i < calls; ++i)
                vec_iir1_f (x, 4, a, b, &state);
        });
    for (auto& w : workers)
        w.join();
    EXPECT_EQ (tkvec::iir1NoiseState(), before * power (multiplier, threads * calls));
}

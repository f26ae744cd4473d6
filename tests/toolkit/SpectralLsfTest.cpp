/*
 * Checks the conversion from predictor coefficients to line spectral frequencies and the synthesis
 * filters that run on those frequencies. The reference works backwards: predictorOf multiplies
 * chosen frequencies out into coefficients, so the conversion has a known answer and the
 * direct-form filter has matching coefficients. Frequencies are in cycles per sample and rise
 * between 0 and 0.5. The filters overwrite their signal and carry state from call to call, so two
 * runs can be compared only if each has its own signal and state, started from equal values.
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
using Poly = std::vector<long double>;

// Convolution of the coefficient lists, index i holding the factor of z^-i. Both operands need at
// least one coefficient, since the result has a.size() + b.size() - 1 of them.
Poly times (const Poly& a, const Poly& b)
{
    Poly c (a.size() + b.size() - 1, 0.0L);
    for (size_t i = 0; i < a.size(); ++i)
        for (size_t j = 0; j < b.size(); ++j)
            c[i + j] += a[i] * b[j];
    return c;
}

// The predictor whose line spectral frequencies are lsf (even order): A = (P + Q)/2 with
// P = (1 + z^-1) prod (1 - 2 cos w z^-1 + z^-2) over the even positions and Q = (1 - z^-1) prod
// over the odd ones.
std::vector<double> predictorOf (const std::vector<float>& lsf)
{
    // Each of P and Q takes half of the sections, so for order p both end with p + 2 coefficients.
    Poly P { 1.0L, 1.0L }, Q { 1.0L, -1.0L };
    for (size_t i = 0; i < lsf.size(); ++i)
    {
        // A root pair on the unit circle: a frequency of 0.25 has cosine 0 and gives 1 + z^-2.
        const Poly section { 1.0L, -2.0L * std::cos (2 * std::numbers::pi_v<long double> * lsf[i]), 1.0L };
        (i % 2 == 0 ? P : Q) = times (i % 2 == 0 ? P : Q, section);
    }
    // The sum has one coefficient more than the predictor. It is left out because P ends in +1 and
    // Q in -1, which cancel.
    std::vector<double> a (lsf.size() + 1);
    for (size_t k = 0; k < a.size(); ++k)
        a[k] = (double) ((P[k] + Q[k]) / 2);
    return a;
}

using toolkit_test::noise;

// The count must be even and the values rising, so that the roots of P and Q alternate. Neighbours
// lying close together, such as 0.03 and 0.045, make the filter resonate.
const std::vector<float> formants { 0.03f, 0.045f, 0.09f, 0.11f, 0.18f, 0.2f, 0.27f, 0.3f, 0.36f, 0.41f };
} // namespace

TEST (SpectralLsf, TrivialPredictorIsEvenlySpaced)
{
    // With A = 1 the two polynomials are 1 + z^-11 and 1 - z^-11, whose roots interleave at
    // multiples of 1/22. The first is 0.04545, and the tolerance is one step of the 256 grid.
    const int p = 10;
    std::vector<double> a ((size_t) p + 1, 0.0);
    a[0] = 1.0;
    std::vector<float> lsf ((size_t) p);
    EXPECT_EQ (spec_lpc_to_lsf_f (lsf.data(), a.data(), p, 256), 1);
    for (int i = 0; i < p; ++i)
        EXPECT_NEAR (lsf[(size_t) i], (i + 1) / (2.0f * (p + 1)), 0.5f / 256) << i;

    // Order 0 succeeds with nothing to find, while an odd order is refused.
    EXPECT_EQ (spec_lpc_to_lsf_f (lsf.data(), a.data(), 0, 64), 1);
    EXPECT_EQ (spec_lpc_to_lsf_f (lsf.data(), a.data(), 3, 64), 0);
}

TEST (SpectralLsf, ConversionFindsTheFrequenciesOfAPredictor)
{
    const int p = (int) formants.size();
    const auto a = predictorOf (formants);
    std::vector<float> lsf ((size_t) p);
    ASSERT_EQ (spec_lpc_to_lsf_f (lsf.data(), a.data(), p, 1024), 1);
    for (int i = 0; i < p; ++i)
        EXPECT_NEAR (lsf[(size_t) i], formants[(size_t) i], 2e-5f) << i;

    // Two roots of the sum polynomial 0.002 apart, inside one step of a grid of 64 (0.5/64), leave
    // no sign change there; a grid of 4096 separates them.
    auto close = formants;
    // Positions 0 and 2 belong to P, so 0.032 and 0.034 are the pair that can be missed. The root
    // of Q at 0.033 keeps the alternation.
    close[0] = 0.032f;
    close[1] = 0.033f;
    close[2] = 0.034f;
    const auto b = predictorOf (close);
    EXPECT_EQ (spec_lpc_to_lsf_f (lsf.data(), b.data(), p, 64), 0);
    ASSERT_EQ (spec_lpc_to_lsf_f (lsf.data(), b.data(), p, 4096), 1);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR (lsf[(size_t) i], close[(size_t) i], 2e-5f) << i;
}

TEST (SpectralLsf, SynthesisMatchesTheDirectForm)
{
    const int p = (int) formants.size(), n = 400;
    const auto a = predictorOf (formants);
    const auto input = noise (n, 11);

    std::vector<float> direct = input, lsfOut = input;
    // The filter on frequencies needs 2p + 1 state values where the direct form needs p. Running
    // it in eight blocks of 50 against one call of 400 also checks that its state carries over.
    std::vector<double> directState ((size_t) p, 0.0), lsfState (2 * (size_t) p + 1, 0.0);
    spec_lpc_synthesis_filter_f (direct.data(), directState.data(), a.data(), n, p);
    for (int at = 0; at < n; at += 50)
        spec_lsf_synthesis_f (lsfOut.data() + at, formants.data(), lsfState.data(), 50, p);
    for (int t = 0; t < n; ++t)
        EXPECT_NEAR (lsfOut[(size_t) t], direct[(size_t) t], 1e-4f * (1.0f + std::fabs (direct[(size_t) t]))) << t;

    // Order 0 passes the input through.
    std::vector<float> through { 0.5f, -2.0f };
    // For order 0 the state is still one value (2 * 0 + 1) and the call changes it, although no
    // frequencies are given.
    double state[1] = { 0.0 };
    spec_lsf_synthesis_f (through.data(), nullptr, state, 2, 0);
    EXPECT_EQ (through, (std::vector<float> { 0.5f, -2.0f }));
    EXPECT_EQ (state[0], 1.0);
}

TEST (SpectralLsf, GlidingSynthesis)
{
    const int p = (int) formants.size(), n = 60;
    // Raising everything by a tenth keeps the order, and the highest value, 0.451, stays below
    // 0.5.
    auto end = formants;
    for (auto& f : end)
        f *= 1.1f;
    const auto input = noise (3 * n, 13);

    // Equal ends are the plain filter exactly; a single sample takes the midpoint.
    std::vector<float> plain = input, same = input;
    std::vector<double> s1 (2 * (size_t) p + 1, 0.0), s2 = s1;
    spec_lsf_synthesis_f (plain.data(), formants.data(), s1.data(), n, p);
    spec_lsf_synthesis_interp_f (same.data(), formants.data(), formants.data(), s2.data(), n, p);
    EXPECT_EQ (plain, same);
    EXPECT_EQ (s1, s2);

    std::vector<float> mid ((size_t) p);
    for (int i = 0; i < p; ++i)
        mid[(size_t) i] = (formants[(size_t) i] + end[(size_t) i]) * 0.5f;
    // Both states are equal here, as just checked, so the two single-sample calls start from the
    // same point and can be compared exactly.
    float one = 0.3f, other = 0.3f;
    spec_lsf_synthesis_interp_f (&one, formants.data(), end.data(), s1.data(), 1, p);
    spec_lsf_synthesis_f (&other, mid.data(), s2.data(), 1, p);
    EXPECT_EQ (one, other);

    // A glide, a single sample and a glide back on one state against the plain filter sample by
    // sample at the interpolated frequencies.
    std::vector<float> glide = input, stepwise = input;
    // The earlier calls left both states filled; the glide comparison has to start from rest.
    std::fill (s1.begin(), s1.end(), 0.0);
    std::fill (s2.begin(), s2.end(), 0.0);
    spec_lsf_synthesis_interp_f (glide.data(), formants.data(), end.data(), s1.data(), n, p);
    spec_lsf_synthesis_interp_f (glide.data() + n, end.data(), end.data(), s1.data(), 1, p);
    spec_lsf_synthesis_interp_f (glide.data() + n + 1, end.data(), formants.data(), s1.data(), n, p);
    // Sample t of a glide lies t/(n - 1) of the way, so sample 0 uses the start frequencies and
    // sample 59 the end ones. Dividing by n would never reach the end.
    auto at = [&] (const std::vector<float>& from, const std::vector<float>& to, int t) {
        std::vector<float> f ((size_t) p);
        for (int i = 0; i < p; ++i)
            f[(size_t) i] = from[(size_t) i] + (float) t * (to[(size_t) i] - from[(size_t) i]) / (float) (n - 1);
        return f;
    };
    for (int t = 0; t < n; ++t)
        spec_lsf_synthesis_f (stepwise.data() + t, at (formants, end, t).data(), s2.data(), 1, p);
    spec_lsf_synthesis_f (stepwise.data() + n, end.data(), s2.data(), 1, p);
    for (int t = 0; t < n; ++t)
        spec_lsf_synthesis_f (stepwise.data() + n + 1 + t, at (end, formants, t).data(), s2.data(), 1, p);
    for (int t = 0; t < 2 * n + 1; ++t)
        EXPECT_NEAR (glide[(size_t) t], stepwise[(size_t) t], 1e-4f * (1.0f + std::fabs (stepwise[(size_t) t]))) << t;
}

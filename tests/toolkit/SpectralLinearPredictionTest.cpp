/*
 * Tests linear prediction from autocorrelation to filtering. The helpers shape seeded noise into a
 * resonant signal, take its autocorrelation and solve the same equations by an independent route.
 * The Levinson recursion turns that autocorrelation into direct-form coefficients a and reflection
 * coefficients k, which then drive the direct and lattice filters that are checked against each
 * other. The filters work in place and carry their state from one call to the next.
 */
#include "toolkit/spectral/spectral.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace
{
// A fixed seed repeats the same values from run to run, but the standard leaves the algorithm of
// normal_distribution open, so another library may give other numbers. Expectations should not
// depend on particular samples.
std::vector<float> noise (int count, unsigned seed)
{
    std::mt19937 generator (seed);
    std::normal_distribution<float> distribution (0.0f, 1.0f);
    std::vector<float> values ((size_t) count);
    for (auto& v : values)
        v = distribution (generator);
    return values;
}

// Noise through two resonances (pole pairs 0.95 e^(+-0.3j) and 0.8 e^(+-1.2j)) and its
// autocorrelation up to lag p.
std::vector<float> autocorrelation (int p)
{
    const auto e = noise (4000, 7);
    const double c1 = 2 * 0.95 * std::cos (0.3), c2 = 2 * 0.8 * std::cos (1.2);
    // Two leading zeros stand for the filter at rest, so the loop can start at t = 2 and look two
    // samples back.
    std::vector<double> u (e.size() + 2, 0.0), y (e.size() + 2, 0.0);
    for (size_t t = 2; t < y.size(); ++t)
    {
        // A pole pair of radius R and angle w gives the terms 2 R cos w and -R * R; here 0.95
        // squared is 0.9025, and below 0.8 squared is 0.64.
        u[t] = e[t - 2] + c1 * u[t - 1] - 0.9025 * u[t - 2];
        y[t] = u[t] + c2 * y[t - 1] - 0.64 * y[t - 2];
    }
    std::vector<float> r ((size_t) p + 1);
    for (int lag = 0; lag <= p; ++lag)
    {
        double sum = 0;
        for (size_t t = (size_t) lag; t < y.size(); ++t)
            sum += y[t] * y[t - (size_t) lag];
        // Dividing by the full length at every lag, not by the number of products, keeps the
        // Toeplitz matrix positive semidefinite, which bounds the reflection coefficients by 1.
        r[(size_t) lag] = (float) (sum / (double) y.size());
    }
    return r;
}

// Solves sum_j r[|i - j|] a[j] = -r[i], i = 1 .. p, by Gaussian elimination in long double.
std::vector<long double> toeplitzSolve (const std::vector<float>& r, int p)
{
    // Each row carries its right-hand side in the extra last column, so elimination updates both
    // together.
    std::vector<std::vector<long double>> m ((size_t) p, std::vector<long double> ((size_t) p + 1));
    for (int i = 0; i < p; ++i)
    {
        for (int j = 0; j < p; ++j)
            m[(size_t) i][(size_t) j] = r[(size_t) std::abs (i - j)];
        m[(size_t) i][(size_t) p] = -(long double) r[(size_t) i + 1];
    }
    for (int c = 0; c < p; ++c)
        for (int i = c + 1; i < p; ++i)
        {
            // There is no pivoting: the pivots of a positive definite matrix are positive. An
            // autocorrelation with r[0] = 0 would divide by zero here.
            const long double f = m[(size_t) i][(size_t) c] / m[(size_t) c][(size_t) c];
            for (int j = c; j <= p; ++j)
                m[(size_t) i][(size_t) j] -= f * m[(size_t) c][(size_t) j];
        }
    std::vector<long double> a ((size_t) p);
    // Back substitution from the last row, where only one unknown is left.
    for (int i = p - 1; i >= 0; --i)
    {
        long double v = m[(size_t) i][(size_t) p];
        for (int j = i + 1; j < p; ++j)
            v -= m[(size_t) i][(size_t) j] * a[(size_t) j];
        a[(size_t) i] = v / m[(size_t) i][(size_t) i];
    }
    return a;
}

struct Predictor
{
    // For order p, a has p + 1 entries with a leading 1, and k has p.
    std::vector<double> a, k;
};

Predictor predictor (int p)
{
    Predictor result { std::vector<double> ((size_t) p + 1), std::vector<double> ((size_t) p) };
    // The temporary autocorrelation lives until the end of this full expression, so its pointer
    // stays valid throughout the call.
    spec_lpc_levinson_f (result.a.data(), result.k.data(), autocorrelation (p).data(), p);
    return result;
}
} // namespace

TEST (SpectralLinearPrediction, LevinsonSmallCases)
{
    struct Case
    {
        std::vector<float> r;
        std::vector<double> a, k;
        float maxReflection, residualRatio;
    };
    // In the third case k = -0.5 / 1 and the residual is 1 - 0.25 = 0.75. In the last, the first
    // stage gives -0.95 and leaves an error of 0.195; the second would be 1.305 / 0.195, about
    // 6.7, so every coefficient is reset, the first stage included, and the largest reflection is
    // reported as 1.
    const Case cases[] = {
        { { 1, 0, 0 }, { 1, 0, 0 }, { 0, 0 }, 0, 1 },
        { { 1, 1 }, { 1, 0 }, { 0 }, 1, 1 },
        { { 1, 0.5f }, { 1, -0.5 }, { -0.5 }, 0.5f, 0.75f },
        { { 0, 0.3f, 0.1f }, { 1, 0, 0 }, { 0, 0 }, 0, 1 },
        { { 2, 1.9f, 0.5f }, { 1, 0, 0 }, { 0, 0 }, 1, 1 }, // the second stage is unstable
    };
    for (const auto& c : cases)
    {
        const int p = (int) c.k.size();
        // Filling with 9 reveals any entry the recursion fails to write.
        std::vector<double> a ((size_t) p + 1, 9.0), k ((size_t) p, 9.0);
        const auto result = spec_lpc_levinson_f (a.data(), k.data(), c.r.data(), p);
        EXPECT_EQ (a, c.a) << c.r[1];
        EXPECT_EQ (k, c.k) << c.r[1];
        EXPECT_FLOAT_EQ (result.maxReflection, c.maxReflection) << c.r[1];
        EXPECT_FLOAT_EQ (result.residualRatio, c.residualRatio) << c.r[1];
    }
}

TEST (SpectralLinearPrediction, LevinsonSolvesTheNormalEquations)
{
    const int p = 10;
    const auto r = autocorrelation (p);
    std::vector<double> a ((size_t) p + 1), k ((size_t) p);
    const auto result = spec_lpc_levinson_f (a.data(), k.data(), r.data(), p);
    const auto expected = toeplitzSolve (r, p);

    EXPECT_EQ (a[0], 1.0);
    // The prediction error is r[0] plus the sum of a[j] r[j], so dividing by r[0] gives the
    // residual ratio without using the recursion.
    long double error = r[0];
    for (int j = 1; j <= p; ++j)
    {
        EXPECT_NEAR (a[(size_t) j], (double) expected[(size_t) j - 1], 1e-9) << j;
        error += expected[(size_t) j - 1] * r[(size_t) j];
    }
    EXPECT_NEAR (result.residualRatio, (double) (error / r[0]), 1e-6);
    EXPECT_LT (result.maxReflection, 1.0f);
    // The maximum is returned as a float while k is double, so the bound needs a little slack for
    // rounding.
    for (const double reflection : k)
        EXPECT_LE (std::fabs (reflection), result.maxReflection * (1 + 1e-7));
}

TEST (SpectralLinearPrediction, LatticeDirectFormAndAnalysisAgree)
{
    const int p = 8, n = 600;
    const auto model = predictor (p);
    const auto input = noise (n, 3);

    std::vector<float> direct = input, lattice = input;
    std::vector<double> directState ((size_t) p, 0.0), latticeState ((size_t) p, 0.0);
    // Six blocks of 100 run on the same state arrays; a state lost between calls would restart the
    // filter from rest at each block.
    for (int at = 0; at < n; at += 100)
    {
        spec_lpc_synthesis_filter_f (direct.data() + at, directState.data(), model.a.data(), 100, p);
        spec_lattice_synthesis_f (lattice.data() + at, latticeState.data(), model.k.data(), 100, p);
    }
    for (int t = 0; t < n; ++t)
        EXPECT_NEAR (lattice[(size_t) t], direct[(size_t) t], 1e-5f * (1.0f + std::fabs (direct[(size_t) t]))) << t;

    // Whitening and resynthesis give the input back.
    std::vector<float> whitened = direct;
    std::vector<float> analysisState ((size_t) p, 0.0f);
    // The analysis takes all 600 samples in one call, so recovering the input also shows that the
    // block split above left no seams.
    spec_lpc_analysis_filter_f (whitened.data(), analysisState.data(), model.a.data(), n, p);
    // The residual is a small difference of larger outputs, so the tolerance grows with the
    // filtered signal.
    for (int t = 0; t < n; ++t)
        EXPECT_NEAR (whitened[(size_t) t], input[(size_t) t], 2e-4f * (1.0f + std::fabs (direct[(size_t) t]))) << t;
}

TEST (SpectralLinearPrediction, InterpolatedLattice)
{
    const int p = 6, n = 64;
    const auto start = predictor (p).k;
    auto end = start;
    // Halving only shrinks the reflection coefficients, so the whole glide is as stable as its
    // start.
    for (auto& v : end)
        v *= 0.5;
    const auto input = noise (n, 5);

    // Equal ends: the plain lattice exactly.
    std::vector<float> plain = input, same = input;
    std::vector<double> s1 ((size_t) p, 0.0), s2 ((size_t) p, 0.0);
    spec_lattice_synthesis_f (plain.data(), s1.data(), start.data(), n, p);
    spec_lattice_synthesis_interp_f (same.data(), s2.data(), start.data(), start.data(), n, p);
    EXPECT_EQ (plain, same);
    EXPECT_EQ (s1, s2);

    // Gliding ends: sample t uses start + t (end - start)/(n - 1).
    std::vector<float> glide = input, stepwise = input;
    std::fill (s1.begin(), s1.end(), 0.0);
    std::fill (s2.begin(), s2.end(), 0.0);
    spec_lattice_synthesis_interp_f (glide.data(), s1.data(), start.data(), end.data(), n, p);
    for (int t = 0; t < n; ++t)
    {
        std::vector<double> k ((size_t) p);
        for (int j = 0; j < p; ++j)
            k[(size_t) j] = start[(size_t) j] + t * (end[(size_t) j] - start[(size_t) j]) / (n - 1);
        // The reference runs the plain lattice one sample at a time with its own coefficients,
        // while s2 carries on between calls. Sample 0 uses start and sample 63 uses end.
        spec_lattice_synthesis_f (stepwise.data() + t, s2.data(), k.data(), 1, p);
    }
    for (int t = 0; t < n; ++t)
        EXPECT_NEAR (glide[(size_t) t], stepwise[(size_t) t], 1e-5f) << t;

    // A single sample takes the midpoint.
    std::vector<double> mid ((size_t) p);
    // With one sample, n - 1 is 0 and the gliding formula has no value.
    for (int j = 0; j < p; ++j)
        mid[(size_t) j] = (start[(size_t) j] + end[(size_t) j]) * 0.5;
    float one = 0.7f, other = 0.7f;
    // From a zero state the output would equal the input whatever the coefficients, so a nonzero
    // state is needed to tell the midpoint from either end.
    std::fill (s1.begin(), s1.end(), 0.1);
    std::fill (s2.begin(), s2.end(), 0.1);
    spec_lattice_synthesis_interp_f (&one, s1.data(), start.data(), end.data(), 1, p);
    spec_lattice_synthesis_f (&other, s2.data(), mid.data(), 1, p);
    EXPECT_EQ (one, other);
}

TEST (SpectralLinearPrediction, DecayingImpulseSettlesOnZero)
{
    // At order 1 both forms describe y[t] = x[t] + 0.5 y[t - 1]. The impulse gives powers of two,
    // exact in float, which allows exact comparison.
    const std::vector<double> a { 1.0, -0.5 }, k { -0.5 };
    std::vector<float> direct (80, 0.0f), lattice (80, 0.0f);
    direct[0] = lattice[0] = 1.0f;
    std::vector<double> ds (1, 0.0), ls (1, 0.0);
    spec_lpc_synthesis_filter_f (direct.data(), ds.data(), a.data(), 80, 1);
    spec_lattice_synthesis_f (lattice.data(), ls.data(), k.data(), 80, 1);
    EXPECT_EQ (direct, lattice);
    // 2^-49 is about 1.8e-15, the last value above the threshold. One step later the output and
    // the state become exactly 0; otherwise the tail would go on halving to 2^-79.
    EXPECT_EQ (direct[49], 0x1p-49f);
    EXPECT_EQ (direct[50], 0.0f); // 2^-50 is below 1e-15
    EXPECT_EQ (direct[79], 0.0f);
    EXPECT_EQ (ds[0], 0.0);
}

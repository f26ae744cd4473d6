#include "toolkit/math/math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
// The a where the mapped variable t = a - 4.5/(a + 0.5) of ln Gamma's second region is a whole number.
double mappedSeam (double t)
{
    const double b = t - 0.5;
    return (b + std::sqrt (b * b + 4 * (4.5 + t / 2))) / 2;
}

// Where the method or the mapped segment changes; the whole numbers 4 to 7, where the rows of the
// third region meet, are held to the absolute accuracy only.
std::vector<double> logGammaSeams()
{
    std::vector<double> seams { 0.25, 0.5, 3.5, 8.0 };
    for (int t = -3; t <= 2; ++t)
        seams.push_back (mappedSeam (t));
    return seams;
}
} // namespace

TEST (MathGamma, LogGammaDoubleWithinItsAccuracy)
{
    std::vector<double> points;
    for (double a = 0.0007; a < 60.0; a += 0.00271)
        points.push_back (a);
    for (double a : { 100.5, 1e3, 1e6, 1e12, 1e100 })
        points.push_back (a);
    for (double seam : logGammaSeams())
        for (double offset : { -1e-9, -1e-15, 0.0, 1e-15, 1e-9 })
            points.push_back (seam * (1 + offset));
    for (double k : { 4.0, 5.0, 6.0, 7.0 })
        points.insert (points.end(), { std::nextafter (k, 0.0), k });

    for (double a : points)
    {
        const double reference = (double) std::lgamma ((long double) a);
        const double value = math_log_gamma_d (a);
        // Stirling's series beyond 8 loses a few units in the last place to its own cancellation.
        const double tolerance = a < 8.0 ? 4e-15 : 6e-16 * std::fabs (reference);
        ASSERT_NEAR (value, reference, tolerance) << "a = " << a;
        ASSERT_EQ (math_log_gamma_d (-a), value) << "a = " << a;
    }

    // Continuity across every seam.
    for (double seam : logGammaSeams())
        EXPECT_NEAR (math_log_gamma_d (std::nextafter (seam, 0.0)), math_log_gamma_d (seam), 1e-15) << seam;

    // Independent values at the region seams (60-digit arithmetic, rounded).
    EXPECT_NEAR (math_log_gamma_d (0.25), 1.288022524698077457371, 4e-15);
    EXPECT_NEAR (math_log_gamma_d (3.5), 1.200973602347074224816, 4e-15);
    EXPECT_NEAR (math_log_gamma_d (8.0), 8.525161361065414300166, 6e-15);

    EXPECT_NEAR (math_log_gamma_d (1.0), 0.0, 2e-16);
    EXPECT_NEAR (math_log_gamma_d (2.0), 0.0, 2e-16);
    EXPECT_NEAR (math_log_gamma_d (0.5), 0.5723649429247000870717, 4e-16);
    EXPECT_EQ (math_log_gamma_d (0.0), std::numeric_limits<double>::infinity());
}

TEST (MathGamma, LogGammaFloatByItsOwnMethod)
{
    for (int k = 1; k <= 5; ++k)
        EXPECT_EQ (math_log_gamma_f ((float) k), (float) std::lgamma ((double) k)) << k;

    for (float a = 0.01f; a < 40.0f; a += 0.0173f)
    {
        const double reference = std::lgamma ((double) a);
        ASSERT_NEAR (math_log_gamma_f (a), reference, 3e-7 + 2e-7 * std::fabs (reference)) << "a = " << a;
        ASSERT_EQ (math_log_gamma_f (-a), math_log_gamma_f (a)) << "a = " << a;
    }

    // At 6 the asymptotic series takes over from the last segment (both within a few units in the
    // last place of the value there).
    EXPECT_NEAR (math_log_gamma_f (6.0f), std::log (120.0), 1e-6);
    EXPECT_NEAR (math_log_gamma_f (std::nextafter (6.0f, 0.0f)), std::log (120.0), 1e-6);
    EXPECT_EQ (math_log_gamma_f (0.0f), std::numeric_limits<float>::infinity());
}

TEST (MathGamma, IncompleteGammaAgainstClosedForms)
{
    const struct
    {
        const char* name;
        float a;
        double (*closedForm) (double x);
    } cases[] = {
        { "P(1, x) = 1 - e^-x", 1.0f, [] (double x) { return -std::expm1 (-x); } },
        { "P(0.5, x) = erf(sqrt x)", 0.5f, [] (double x) { return std::erf (std::sqrt (x)); } },
        { "P(2, x) = 1 - (1 + x) e^-x", 2.0f, [] (double x) { return 1 - (1 + x) * std::exp (-x); } },
        { "P(3, x)", 3.0f, [] (double x) { return 1 - (1 + x + x * x / 2) * std::exp (-x); } },
    };
    for (const auto& c : cases)
        for (float x : { 1e-6f, 0.01f, 0.3f, 1.0f, 1.5f, 2.0f, 3.0f, 3.99f, 4.0f, 4.01f, 7.5f, 20.0f, 60.0f })
            EXPECT_NEAR (math_incomplete_gamma_f (c.a, x), c.closedForm (x), 2e-7) << c.name << ", x = " << x;

    // x = a + 1 exactly goes to the continued fraction, which agrees with the series next to it.
    EXPECT_NEAR (math_incomplete_gamma_f (2.0f, 3.0f), 1 - 4 * std::exp (-3.0), 1e-7);
    EXPECT_NEAR (math_incomplete_gamma_f (2.0f, 3.0f), math_incomplete_gamma_f (2.0f, std::nextafter (3.0f, 0.0f)), 1e-6);

    // Failure codes and fixed values.
    EXPECT_EQ (math_incomplete_gamma_f (0.0f, 1.0f), -1.0f);
    EXPECT_EQ (math_incomplete_gamma_f (-2.0f, 1.0f), -1.0f);
    EXPECT_EQ (math_incomplete_gamma_f (-2.0f, -1.0f), -1.0f);
    EXPECT_EQ (math_incomplete_gamma_f (1.0f, 0.0f), 0.0f);
    EXPECT_EQ (math_incomplete_gamma_f (1.0f, -3.0f), 0.0f);

    // Large shapes: around the mean both methods converge up to a = 1e7, and P(a, a + sqrt a) tends
    // to Phi(1). At 1e8 the series at x = a needs about 50000 terms and spends its budget of 20000.
    for (float a : { 1e4f, 1e6f, 1e7f })
        for (float x : { a - 1.0f, a, a + 1.0f })
            EXPECT_NEAR (math_incomplete_gamma_f (a, x), 0.5, 0.006) << a << ", " << x;
    EXPECT_NEAR (math_incomplete_gamma_f (1e8f, 1e8f + 1e4f), 0.841345, 1e-4);
    EXPECT_EQ (math_incomplete_gamma_f (1e8f, 1e8f), -1.0f);
}

TEST (MathGamma, IncompleteBetaAgainstClosedForms)
{
    // Arguments whose complements are exact in float.
    for (float x : { 0.0009765625f, 0.0625f, 0.25f, 0.5f, 0.8125f, 0.9990234375f })
    {
        EXPECT_NEAR (math_incomplete_beta_f (x, 1.0f, 1.0f), x, 1e-7) << x;
        for (float a : { 0.5f, 2.0f, 7.5f })
        {
            EXPECT_NEAR (math_incomplete_beta_f (x, a, 1.0f), std::pow ((double) x, a), 2e-7) << x << ", a = " << a;
            EXPECT_NEAR (math_incomplete_beta_f (x, 1.0f, a), 1 - std::pow (1.0 - x, a), 2e-7) << x << ", b = " << a;
        }
        // I_x(2, 2) = 3x^2 - 2x^3.
        EXPECT_NEAR (math_incomplete_beta_f (x, 2.0f, 2.0f), 3.0 * x * x - 2.0 * x * x * x, 2e-7) << x;
        for (float a : { 0.3f, 4.0f, 40.0f })
            for (float b : { 0.7f, 3.0f, 25.0f })
                EXPECT_NEAR (math_incomplete_beta_f (x, a, b) + math_incomplete_beta_f (1.0f - x, b, a), 1.0, 3e-7)
                    << x << ", " << a << ", " << b;
    }

    // The shape checks come first, then the fixed ends.
    for (float x : { -1.0f, 0.0f, 0.5f, 1.0f, 2.0f })
    {
        EXPECT_EQ (math_incomplete_beta_f (x, 0.0f, 1.0f), -1.0f) << x;
        EXPECT_EQ (math_incomplete_beta_f (x, 1.0f, -1.0f), -1.0f) << x;
    }
    EXPECT_EQ (math_incomplete_beta_f (0.0f, 2.0f, 3.0f), 0.0f);
    EXPECT_EQ (math_incomplete_beta_f (1.0f, 2.0f, 3.0f), 1.0f);

    // The continued fraction's budget: enough for shapes of 1e6, not for 1e7.
    EXPECT_NEAR (math_incomplete_beta_f (0.5f, 1e6f, 1e6f), 0.5, 1e-5);
    EXPECT_EQ (math_incomplete_beta_f (0.5f, 1e7f, 1e7f), -1.0f);
}

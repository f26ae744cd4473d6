/*
 * Tests the error function, its complement, the normal quantile and the inverse hyperbolic
 * functions against long double or standard library references. The error function is held to an
 * absolute bound, its complement to a relative one, because the complement shrinks towards zero in
 * the right tail. The quantile is compared with a bisection of the distribution built on the
 * library's erfc. Float versions of erf and erfc must equal the rounded double result, so their
 * accuracy needs no reference of its own.
 */
#include "toolkit/math/math.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <vector>

namespace
{
// Arguments that cover the line densely and sit on both sides of every segment seam of erf.
std::vector<double> erfArguments()
{
    std::vector<double> points;
    for (double x = -7.5; x <= 7.5; x += 0.000731)
        points.push_back (x);
    for (double seam : { 1.0, std::sqrt (2.0), std::sqrt (3.0), 2.0, 2.2, 3.0, 4.0, 5.0, 6.0, 6.9 })
        for (double offset : { -1e-9, -1e-15, 0.0, 1e-15, 1e-9 })
        {
            points.push_back (seam * (1 + offset));
            // The mirrored point is listed too, so both signs are tried right at the seam.
            points.push_back (-seam * (1 + offset));
        }
    return points;
}

// The p of a normal quantile x in long double: Phi(x) = erfc(-x/sqrt 2)/2.
long double normalCdf (long double x)
{
    // Using erfc keeps the left tail: at x = -9 the result is about 1e-19, which 1 + erf would
    // mostly lose to cancellation.
    return 0.5L * std::erfc (-x / std::sqrt (2.0L));
}
} // namespace

TEST (MathErrorFunction, ErfWithinItsAccuracyOnTheWholeLine)
{
    for (double x : erfArguments())
    {
        const double value = math_erf_d (x);
        // The bound is just over 2^-52, two steps of a double between 0.5 and 1.
        ASSERT_NEAR (value, (double) std::erf ((long double) x), 2.3e-16) << "x = " << x;
        ASSERT_EQ (math_erf_d (-x), -value) << "x = " << x;
        // Both sides get the argument already rounded to float; otherwise they would be evaluated
        // at different points.
        ASSERT_EQ (math_erf_f ((float) x), (float) math_erf_d ((float) x)) << "x = " << x;
    }

    // Independent values at the seams (60-digit arithmetic, rounded).
    const struct
    {
        double x;
        double erf;
    } seams[] = {
        { 1.0, 0.8427007929497148693412 },
        { 1.4142135623730951, 0.9544997361036415934179 },
        { 1.7320508075688772, 0.9856941215645703552199 },
        { 2.0, 0.9953222650189527341621 },
        { 2.2, 0.9981371537020181085565 },
        { 3.0, 0.9999779095030014145586 },
        { 4.0, 0.99999998458274209972 },
        { 5.0, 0.9999999999984625402056 },
        { 6.0, 0.9999999999999999784803 },
    };
    for (const auto& s : seams)
        EXPECT_NEAR (math_erf_d (s.x), s.erf, 2.3e-16) << "x = " << s.x;

    EXPECT_EQ (math_erf_d (0.0), 0.0);
    // From 6.9 on, 1 - erf(x) is below 2e-22, far less than half a step of a double below 1, so
    // exactly 1 is the correctly rounded value.
    for (double x : { 6.9, 7.0, 100.0, 1e300, std::numeric_limits<double>::infinity() })
    {
        EXPECT_EQ (math_erf_d (x), 1.0) << x;
        EXPECT_EQ (math_erf_d (-x), -1.0) << x;
    }
    // A NaN does not come through: the result is 1, as for a large argument.
    EXPECT_EQ (math_erf_d (std::numeric_limits<double>::quiet_NaN()), 1.0);
}

TEST (MathErrorFunction, ErfcRelativeErrorAndReflection)
{
    // The range ends at 26.5 because erfc is about 2e-307 there, still a normal double. A little
    // further on the results become subnormal and lose the digits a relative check needs.
    for (double x = -6.0; x <= 26.5; x += 0.00413)
    {
        const long double reference = std::erfc ((long double) x);
        const double value = math_erfc_d (x);
        ASSERT_NEAR (value / (double) reference, 1.0, 6e-14) << "x = " << x;
        if (x >= 0)
        {
            // The reflection is exact only in this direction. Starting from the negative side, a
            // value such as 1e-20 is already lost in 2 - 1e-20 = 2 and cannot be recovered.
            ASSERT_EQ (math_erfc_d (-x), 2.0 - value) << "x = " << x;
        }
        ASSERT_EQ (math_erfc_f ((float) x), (float) math_erfc_d ((float) x)) << "x = " << x;
    }
    EXPECT_NEAR (math_erfc_d (0.0), 1.0, 2.3e-16);
    EXPECT_EQ (math_erfc_d (40.0), 0.0);
    EXPECT_EQ (math_erfc_d (-40.0), 2.0);
}

TEST (MathErrorFunction, NormalQuantileInvertsTheDistribution)
{
    // Central region and both tails, with the seams between them: the float p of each x, and the
    // exact quantile of that p by bisection in long double.
    for (double x : { -9.0, -5.0, -3.0, -2.0, -1.9728, -1.97, -1.0, -0.1, -1e-4, 0.3, 1.0, 1.9728, 2.5, 4.0, 5.2 })
    {
        // Rounding p to float moves the quantile, most of all near 1, where floats are 6e-8 apart.
        // For x = 5.2 the complement 1.0e-7 becomes 1.2e-7, whose quantile is about 5.17, so x
        // itself cannot serve as the expected value.
        const float p = (float) normalCdf (x);
        long double lo = -40, hi = 40;
        // The distribution rises, so a midpoint with too small a p becomes the lower end. 200
        // halvings of a width of 80 go past the precision of long double; the surplus ones change
        // nothing that matters.
        for (int i = 0; i < 200; ++i)
        {
            const long double mid = (lo + hi) / 2;
            (normalCdf (mid) < (long double) p ? lo : hi) = mid;
        }
        const double exact = (double) lo;
        EXPECT_NEAR (math_normal_quantile_f (p), exact, 2e-7 * std::fabs (exact)) << "x = " << x;
    }

    EXPECT_EQ (math_normal_quantile_f (0.5f), 0.0f);
    // Probabilities at or beyond the ends give the largest finite float with the matching sign,
    // not an infinity.
    for (float p : { 0.0f, -0.5f, -std::numeric_limits<float>::infinity() })
        EXPECT_EQ (math_normal_quantile_f (p), -FLT_MAX) << p;
    for (float p : { 1.0f, 1.5f, std::numeric_limits<float>::infinity() })
        EXPECT_EQ (math_normal_quantile_f (p), FLT_MAX) << p;
    // Probabilities whose complements are exact in float.
    for (float p : { 0.0009765625f, 0.015625f, 0.0625f, 0.3125f, 0.4375f })
        EXPECT_NEAR (math_normal_quantile_f (p), -math_normal_quantile_f (1.0f - p), 1e-6f) << p;
}

TEST (MathErrorFunction, InverseHyperbolicFormulas)
{
    const double inf = std::numeric_limits<double>::infinity();
    const struct
    {
        double x, asinh, acosh, atanh;
    } cases[] = {
        { 0.0, 0.0, std::nan (""), 0.0 },
        { 0.5, std::asinh (0.5), std::nan (""), std::atanh (0.5) },
        { -0.5, std::asinh (-0.5), std::nan (""), std::atanh (-0.5) },
        { 1.0, std::asinh (1.0), 0.0, inf },
        { -1.0, std::asinh (-1.0), std::nan (""), -inf },
        { 2.0, std::asinh (2.0), std::acosh (2.0), std::nan ("") },
        { 1e10, std::asinh (1e10), std::acosh (1e10), std::nan ("") },
    };
    // NaN differs from itself and the difference of two infinities is NaN, so neither can go
    // through the tolerance check. The tolerance is absolute for small results and relative for
    // large ones.
    const auto expectSame = [] (double actual, double expected, double tolerance, const char* what, double x) {
        if (std::isnan (expected))
            EXPECT_TRUE (std::isnan (actual)) << what << " at " << x;
        else if (std::isinf (expected))
            EXPECT_EQ (actual, expected) << what << " at " << x;
        else
            EXPECT_NEAR (actual, expected, tolerance * (1 + std::fabs (expected))) << what << " at " << x;
    };
    for (const auto& c : cases)
    {
        expectSame (math_asinh_d (c.x), c.asinh, 1e-15, "asinh_d", c.x);
        expectSame (math_acosh_d (c.x), c.acosh, 1e-15, "acosh_d", c.x);
        expectSame (math_atanh_d (c.x), c.atanh, 1e-15, "atanh_d", c.x);
        expectSame (math_asinh_f ((float) c.x), c.asinh, 1e-6, "asinh_f", c.x);
        expectSame (math_acosh_f ((float) c.x), c.acosh, 1e-6, "acosh_f", c.x);
        expectSame (math_atanh_f ((float) c.x), c.atanh, 1e-6, "atanh_f", c.x);
    }
    // The formula takes no care of large negative arguments: it cancels.
    EXPECT_NE (math_asinh_d (-1e10), std::asinh (-1e10));
}

/*
 * Compares the Bessel functions J0, J1 and Jn with long double library values and with constants
 * computed independently. J0 and J1 are checked on a dense grid and closely around the arguments
 * in the seam table, where an error of one branch would show as a jump. Orders beyond 1 run
 * through a recurrence and are held to float accuracy, with the low orders required to agree
 * exactly with the double functions. The reference helper handles negative arguments for both
 * tests, while negative orders are reflected in the test itself.
 */
#include "toolkit/math/math.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <vector>

namespace
{
const double seams[] = { 1.0, 4.0, std::sqrt (32.0), std::sqrt (48.0), 8.0, 8.5, 9.0, 10.0, 11.0, 12.0, 12.5,
                         24.0 / std::sqrt (3.0), 24.0 / std::sqrt (2.0), 24.0 };

// J_n(x) for any sign of x, in long double.
long double besselReference (int n, double x)
{
    // The library function is defined for x >= 0 only, so the magnitude goes in and the sign
    // follows from J_n(-x) = (-1)^n J_n(x). The order must not be negative.
    const long double value = std::cyl_bessel_jl ((long double) n, std::fabs ((long double) x));
    return (x < 0 && (n & 1)) ? -value : value;
}

// The asymptotic form adds the argument to its phase in double: allow for that rounding.
double tolerance (double x)
{
    // The ldexp term is the spacing of doubles at x. At x = 300 it is 2^-44, about 5.7e-14, so the
    // tolerance grows to about 1.4e-14.
    return 3e-15 + 0.2 * std::ldexp (1.0, std::ilogb (std::fabs (x)) - 52);
}
} // namespace

TEST (MathBessel, J0AndJ1WithinTheirAccuracy)
{
    std::vector<double> points;
    for (double x = -60.0; x <= 300.0; x += 0.00617)
        points.push_back (x);
    for (double seam : seams)
        for (double offset : { -1e-9, -1e-15, 0.0, 1e-15, 1e-9 })
            points.push_back (seam * (1 + offset));

    for (double x : points)
    {
        const double j0 = math_bessel_j0_d (x), j1 = math_bessel_j1_d (x);
        ASSERT_NEAR (j0, (double) besselReference (0, x), tolerance (x)) << "x = " << x;
        ASSERT_NEAR (j1, (double) besselReference (1, x), tolerance (x)) << "x = " << x;
        // Exact equality: J0 is even and J1 odd, so the sign of x must not alter the rounding.
        ASSERT_EQ (math_bessel_j0_d (-x), j0) << "x = " << x;
        ASSERT_EQ (math_bessel_j1_d (-x), -j1) << "x = " << x;
    }

    // Independent values at the seams (60-digit arithmetic, rounded).
    const struct
    {
        double x, j0, j1;
    } references[] = {
        { 1.0, 0.7651976865579665514497, 0.4400505857449335159597 },
        { 4.0, -0.3971498098638473722866, -0.06604332802354913614319 },
        { 5.656854249492381, 0.04582966485981403423126, -0.3289111602546018553661 },
        { 8.5, 0.04193925184293450355176, 0.273121963674053744265 },
        { 12.0, 0.04768931079683353662381, -0.2234471044906276123677 },
        { 12.5, 0.1468840547004211023064, -0.1654838046147597184588 },
        { 16.970562748477143, -0.172657789729006516012, -0.09279188973960970792916 },
        { 24.0, -0.05623027416685926701478, -0.154038065183121221283 },
    };
    for (const auto& r : references)
    {
        EXPECT_NEAR (math_bessel_j0_d (r.x), r.j0, 3e-15) << r.x;
        EXPECT_NEAR (math_bessel_j1_d (r.x), r.j1, 3e-15) << r.x;
    }

    EXPECT_EQ (math_bessel_j0_d (0.0), 1.0);
    EXPECT_EQ (math_bessel_j1_d (0.0), 0.0);
    for (double seam : seams)
    {
        // One step below a seam may fall in the neighbouring branch. The function itself moves by
        // less than 4e-15 over that step, even at 24, so anything near 1e-14 is a mismatch between
        // branches.
        EXPECT_NEAR (math_bessel_j0_d (std::nextafter (seam, 0.0)), math_bessel_j0_d (seam), 1e-14) << seam;
        EXPECT_NEAR (math_bessel_j1_d (std::nextafter (seam, 0.0)), math_bessel_j1_d (seam), 1e-14) << seam;
    }
}

TEST (MathBessel, IntegerOrdersByRecurrence)
{
    // Orders and arguments on both recurrences (|x| > n forward, else backward), negative orders
    // and arguments (a negative x beyond the order, -8 and -20 for order 7, needs the forward
    // recurrence as much as a positive one), and orders past the start-order table.
    const struct
    {
        int n;
        float x;
    } cases[] = {
        { 2, 0.5f },
        { 2, 3.0f },
        { 3, 1e-3f },
        { 5, 4.9f },
        { 5, 5.1f },
        { 10, 10.0f },
        { 10, 10.5f },
        { 10, 30.0f },
        { 29, 7.0f },
        { 30, 12.0f },
        { 30, 31.0f },
        { 45, 50.0f },
        { 60, 20.0f },
        { 200, 150.0f },
        { 4, -3.0f },
        { 7, -8.0f },
        { 7, -20.0f },
        { 2, -0.25f },
    };
    for (const auto& c : cases)
    {
        const double reference = (double) besselReference (c.n, c.x);
        // The tolerance is relative, with a floor of about 1.2e-14 for tiny results: J_3(0.001) is
        // about 2e-11, where the relative part alone would allow only 3e-18. Note that the order
        // comes second here but first in the reference.
        EXPECT_NEAR (math_bessel_jn_f (c.x, c.n), reference, 1.5e-7 * std::fabs (reference) + 1e-7 * FLT_EPSILON)
            << "n = " << c.n << ", x = " << c.x;
        // J_-n(x) = (-1)^n J_n(x), so only odd orders change sign.
        const double reflected = (c.n & 1) ? -reference : reference;
        EXPECT_NEAR (math_bessel_jn_f (c.x, -c.n), reflected, 1.5e-7 * std::fabs (reference) + 1e-7 * FLT_EPSILON)
            << "n = " << -c.n << ", x = " << c.x;
    }

    EXPECT_EQ (math_bessel_jn_f (2.5f, 0), (float) math_bessel_j0_d (2.5));
    EXPECT_EQ (math_bessel_jn_f (2.5f, 1), (float) math_bessel_j1_d (2.5));
    EXPECT_EQ (math_bessel_jn_f (2.5f, -1), (float) -math_bessel_j1_d (2.5));
    EXPECT_EQ (math_bessel_jn_f (2.5f, -2), math_bessel_jn_f (2.5f, 2));
    // The recurrence factor 2n/x has no finite value at 0, and for x = 1e-39 even 2/x exceeds
    // FLT_MAX. The true J_3 there is far below the smallest float, so 0 is the right result for
    // both.
    EXPECT_EQ (math_bessel_jn_f (0.0f, 5), 0.0f);
    EXPECT_EQ (math_bessel_jn_f (1e-39f, 3), 0.0f);
}

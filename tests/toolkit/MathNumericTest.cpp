/*
 * Exercises peak interpolation, cubic construction, bisection and a Runge-Kutta step with small
 * cases that can be worked by hand. Cubics are judged by evaluating value and slope at their end
 * points rather than by comparing coefficients, except where a degenerate input fixes these. The
 * two numerical solvers call a function through a pointer with a context and a tag; a probe passed
 * as context supplies the actual function and counts the calls, so both the result and the number
 * of evaluations can be checked.
 */
#include "toolkit/math/math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
double value (const MathCubicPoly& p, double x)
{
    return ((p.c3 * x + p.c2) * x + p.c1) * x + p.c0;
}

// Derivative of the same polynomial, 3 c3 x^2 + 2 c2 x + c1, in nested form.
double slope (const MathCubicPoly& p, double x)
{
    return (3 * p.c3 * x + 2 * p.c2) * x + p.c1;
}

// A callback that counts its calls and checks that context and tag arrive unchanged.
struct Probe
{
    float (*f) (float);
    int calls = 0;
};

constexpr int32_t probeTag = 4711;

float callProbe (float x, void* context, int32_t tag)
{
    // The context must point to a Probe that outlives the solver call. The tag check is a
    // non-fatal EXPECT because an ASSERT returns without a value, which this function cannot do.
    auto* probe = static_cast<Probe*> (context);
    EXPECT_EQ (tag, probeTag);
    ++probe->calls;
    return probe->f (x);
}
} // namespace

TEST (MathNumeric, ParabolicPeak)
{
    // The vertex lies at (l - r) / (2 (l - 2c + r)). For 0, 1, 0.5 that is -0.5 / -3 = 1/6, and
    // the height is 1 + 0.125/6. For 0, 1, 3 it would be -1.5, so the estimate falls back to the
    // middle sample.
    const struct
    {
        float l, c, r, offset, value;
    } cases[] = {
        { 1, 2, 1, 0, 2 },
        { 0, 1, 0.5f, 1.0f / 6, 1 + 0.125f * (1.0f / 6) },
        { 0.5f, 1, 0, -1.0f / 6, 1 + 0.125f * (1.0f / 6) },
        { 1, 2, 3, 0, 2 }, // a ramp: k = 0
        { 0, 1, 3, 0, 1 }, // the vertex would lie a sample or more away
        { 2, 2, 2, 0, 2 },
    };
    for (const auto& c : cases)
    {
        const MathPeakEstimate peak = math_parabolic_peak_f (c.l, c.c, c.r);
        EXPECT_FLOAT_EQ (peak.offset, c.offset) << c.l << ", " << c.c << ", " << c.r;
        EXPECT_FLOAT_EQ (peak.value, c.value) << c.l << ", " << c.c << ", " << c.r;
    }
}

TEST (MathNumeric, CubicsThroughPointsAndSlopes)
{
    const struct
    {
        float x0, y0, s0, x1, y1, s1;
    } cases[] = {
        { 0, 1, 0, 1, 2, 0 },
        { -1, 3, 2, 2, -1, 0.5f },
        { 10, 0.5f, -1, 10.5f, 0.25f, 4 },
        { 3, 0, 0, -2, 5, 1 },
    };
    for (const auto& c : cases)
    {
        MathCubicPoly p {};
        // The point with the larger index goes first in the argument list. The rows include one
        // where x1 lies left of x0.
        math_hermite_coeffs_f (&p, c.x1, c.y1, c.s1, c.x0, c.y0, c.s0);
        // The coefficients belong to powers of x itself, not of the distance from x0, so larger
        // abscissae mean larger terms to cancel. The bound used below is 0.02 for the first row
        // and 0.215 for the third.
        const double scale = 1e-5 * (1 + std::fabs (c.x0) + std::fabs (c.x1));
        EXPECT_NEAR (value (p, c.x0), c.y0, 1e3 * scale) << c.x0;
        EXPECT_NEAR (value (p, c.x1), c.y1, 1e3 * scale) << c.x1;
        EXPECT_NEAR (slope (p, c.x0), c.s0, 1e3 * scale) << c.x0;
        EXPECT_NEAR (slope (p, c.x1), c.s1, 1e3 * scale) << c.x1;
    }
    MathCubicPoly same {};
    // Equal abscissae allow no cubic, so the result is the constant mean (1 + 3)/2 and the slopes
    // are ignored.
    math_hermite_coeffs_f (&same, 2, 1, 5, 2, 3, -5);
    EXPECT_EQ (same.c0, 2.0);
    EXPECT_EQ (same.c1, 0.0);
    EXPECT_EQ (same.c2, 0.0);
    EXPECT_EQ (same.c3, 0.0);

    // Four points: through the middle two with the mean of the neighbouring secants as slopes.
    const float xs[4] = { 0, 1, 3, 4 }, ys[4] = { 0, 2, 1, 3 };
    MathCubicPoly q {};
    math_cubic4_coeffs_f (&q, xs, ys);
    EXPECT_NEAR (value (q, 1), 2, 1e-5);
    EXPECT_NEAR (value (q, 3), 1, 1e-5);
    // The secants are 2, -0.5 and 2, so the slope is 0.75 at both middle points.
    EXPECT_NEAR (slope (q, 1), (2.0 + -0.5) / 2, 1e-5);
    EXPECT_NEAR (slope (q, 3), (-0.5 + 2.0) / 2, 1e-5);

    // Repeated outer abscissae fall back to the middle secant; repeated middle ones to the mean.
    const float repeatedXs[4] = { 1, 1, 3, 3 };
    math_cubic4_coeffs_f (&q, repeatedXs, ys);
    EXPECT_NEAR (slope (q, 1), -0.5, 1e-5);
    EXPECT_NEAR (slope (q, 3), -0.5, 1e-5);
    const float middleXs[4] = { 0, 2, 2, 4 };
    math_cubic4_coeffs_f (&q, middleXs, ys);
    EXPECT_EQ (q.c0, 1.5);
    EXPECT_EQ (q.c3, 0.0);

    float out[4];
    const float ramp[4] = { 0, 1, 2, 3 };
    math_cubic4_uniform_f (out, ramp);
    EXPECT_EQ (std::vector<float> (out, out + 4), (std::vector<float> { 1, 1, 0, 0 }));
    const float bump[4] = { 1, 4, 2, 0 };
    // The coefficients ascend in t, which runs from 0 at y1 to 1 at y2. This input gives 4, 0.5,
    // -5 and 2.5, and their sum is y2 = 2.
    math_cubic4_uniform_f (out, bump);
    const auto at = [&out] (float t) { return ((out[3] * t + out[2]) * t + out[1]) * t + out[0]; };
    EXPECT_FLOAT_EQ (at (0), 4);
    EXPECT_FLOAT_EQ (at (1), 2);
    EXPECT_FLOAT_EQ (out[1], 0.5f);                            // (y2 - y0)/2
    EXPECT_FLOAT_EQ (out[1] + 2 * out[2] + 3 * out[3], -2.0f); // (y3 - y1)/2
}

TEST (MathNumeric, BisectionAndRungeKutta)
{
    // The function must rise with x, but the two ends may come in either order.
    Probe rising { [] (float x) { return x - 0.3f; } };
    EXPECT_NEAR (math_bisect_f (callProbe, &rising, probeTag, 0.0f, 1.0f, 1e-6f), 0.3f, 1e-6f);
    EXPECT_NEAR (math_bisect_f (callProbe, &rising, probeTag, 1.0f, 0.0f, 1e-6f), 0.3f, 1e-6f);

    // A falling function leaves the loop at once: one call, at b, and the first midpoint.
    for (float b : { 1.0f, 0.0f })
    {
        // A new probe for each direction starts the call count at 0 again.
        Probe falling { [] (float x) { return 0.3f - x; } };
        EXPECT_EQ (math_bisect_f (callProbe, &falling, probeTag, 1.0f - b, b, 1e-6f), 0.5f);
        EXPECT_EQ (falling.calls, 1);
    }

    // A tolerance below the smallest normal float still ends.
    Probe tight { [] (float x) { return x - 0.3f; } };
    EXPECT_NEAR (math_bisect_f (callProbe, &tight, probeTag, 0.0f, 1.0f, 0.0f), 0.3f, 1e-7f);

    Probe growth { [] (float y) { return y; } };
    // The step returns the increment, not the new y: 0.1 + 0.1^2/2 + 0.1^3/6 + 0.1^4/24 =
    // 0.1051708 for y' = y from 1.
    EXPECT_NEAR (math_rk4_step_f (callProbe, &growth, probeTag, 1.0f, 0.1f), 0.1051708f, 2e-7f);
    EXPECT_EQ (growth.calls, 4);
    Probe decay { [] (float y) { return -2.0f * y; } };
    // The method drops terms from the fifth power on, here about 3 * 0.1^5/120 = 2.5e-7, which the
    // tolerance covers.
    EXPECT_NEAR (math_rk4_step_f (callProbe, &decay, probeTag, 3.0f, 0.05f), 3 * (std::exp (-0.1) - 1), 1e-6);
}

/*
 * Provides small float routines for peak estimation, cubic interpolation, root bracketing and one
 * Runge-Kutta step. The cubic builders produce coefficients lowest power first; the four-point one
 * estimates slopes at its two middle points and hands them to the Hermite builder. The bisection
 * and the step reach their function through a pointer, passing context and tag along untouched.
 */
#include "toolkit/math/math.h"

#include <cmath>

namespace
{
constexpr float smallestNormal = 1.1754944e-38f;

// The slope at a middle point of four: the mean of the middle secant and the outer one, or the
// middle secant alone when the outer abscissae coincide.
float neighbourSlope (float middleSecant, float xNear, float yNear, float xFar, float yFar)
{
    if (std::fabs (xFar - xNear) < smallestNormal)
        return middleSecant;
    return (middleSecant + (yFar - yNear) / (xFar - xNear)) / 2.0f;
}
} // namespace

MathPeakEstimate math_parabolic_peak_f (float left, float centre, float right)
{
    const float d = (right - left) * 0.25f;
    const float k = (left + right) * 0.5f - centre;
    // Also catches k = 0, before the division. Otherwise the vertex lies at least one sample away.
    // For 1, 3, 2: d = 0.25, k = -1.5, offset about 0.167 and peak about 3.04.
    if (std::fabs (d) >= std::fabs (k))
        return { 0.0f, centre };

    const float offset = -d / k;
    return { offset, centre + d * offset };
}

void math_hermite_coeffs_f (MathCubicPoly* out, float x1, float y1, float s1, float x0, float y0, float s0)
{
    if (std::fabs (x1 - x0) < smallestNormal)
    {
        *out = { (y1 + y0) / 2.0f, 0.0, 0.0, 0.0 };
        return;
    }

    const float g = 1.0f / (x1 - x0);
    const float h = (y1 - y0) * g; // the secant slope
    const float c3 = (s0 + s1 - 2.0f * h) * (g * g);
    const float c2 = (s1 - h) * g - (2.0f * x1 + x0) * c3;
    const float c1 = h - (x1 + x0) * c2 - (x0 * x1 + x0 * x0 + x1 * x1) * c3;
    // Solved last from y1, so the cubic meets that point up to rounding.
    const float c0 = y1 - ((c3 * x1 + c2) * x1 + c1) * x1;
    *out = { c0, c1, c2, c3 };
}

void math_cubic4_coeffs_f (MathCubicPoly* out, const float xs[4], const float ys[4])
{
    if (std::fabs (xs[2] - xs[1]) < smallestNormal)
    {
        *out = { (ys[1] + ys[2]) / 2.0f, 0.0, 0.0, 0.0 };
        return;
    }

    const float m = (ys[2] - ys[1]) / (xs[2] - xs[1]);
    const float s1 = neighbourSlope (m, xs[1], ys[1], xs[0], ys[0]);
    const float s2 = neighbourSlope (m, xs[2], ys[2], xs[3], ys[3]);
    // Either end may come first, since the same cubic results.
    math_hermite_coeffs_f (out, xs[1], ys[1], s1, xs[2], ys[2], s2);
}

void math_cubic4_uniform_f (float out[4], const float y[4])
{
    // Samples sit at -1, 0, 1 and 2. For 0, 1, 4, 9 the result is 1, 2, 1, 0. out must not overlap
    // y, which is still read after this write.
    out[0] = y[1];
    out[1] = (y[2] - y[0]) / 2.0f;
    out[3] = (y[3] - y[1]) / 2.0f + out[1] - 2.0f * (y[2] - y[1]);
    out[2] = (y[2] - y[1]) - out[1] - out[3];
}

float math_bisect_f (MathScalarFn f, void* context, int32_t tag, float a, float b, float tolerance)
{
    const float tol = tolerance > smallestNormal ? tolerance : smallestNormal;
    // Only b is tested; a is taken to have the opposite sign.
    const bool bIsNegative = f (b, context, tag) < 0.0f;
    float nonNegativeEnd = bIsNegative ? a : b;
    float negativeEnd = bIsNegative ? b : a;

    float mid = (a + b) / 2.0f;
    // Once the ends are neighbouring floats, mid rounds onto one and the loop stops, even at the
    // smallest tolerance.
    while (nonNegativeEnd - mid > tol && mid - negativeEnd > tol)
    {
        if (f (mid, context, tag) < 0.0f)
            negativeEnd = mid;
        else
            nonNegativeEnd = mid; // also for NaN
        mid = (nonNegativeEnd + negativeEnd) / 2.0f;
    }
    return mid;
}

float math_rk4_step_f (MathScalarFn f, void* context, int32_t tag, float y, float h)
{
    const float half = h / 2.0f;
    const float k1 = f (y, context, tag);
    const float k2 = f (y + half * k1, context, tag);
    const float k3 = f (y + half * k2, context, tag);
    const float k4 = f (y + h * k3, context, tag);
    // Returns the increment, which the caller adds to y.
    return h * ((k1 + k4) * 0.16666667f + (k2 + k3) * 0.33333334f);
}

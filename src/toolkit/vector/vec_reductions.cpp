/*
 * Reduces float arrays to one value or index, and turns an array in place into its running sum,
 * derivative or integral. Norm, power, RMS and normalization rest on one sum of squares, while the
 * index searches share one scan and differ in the comparison they pass. The derivative and the
 * integral treat the n samples as spanning one unit of time, so the spacing h is 1/(n - 1).
 */
#include "toolkit/vector/vector.h"
#include "toolkit/vector/vector_loops.h"

#include <cfloat>
#include <cmath>

using namespace tkvec;

namespace
{
constexpr int sumBlock = 16;
constexpr int squareBlock = 8;

float energy (const float* x, int n)
{
    return (float) blockedSum<squareBlock> (n, [x] (int i) { return x[i] * x[i]; });
}

// The first index whose score beats every earlier one strictly (so ties keep the first, and a NaN
// never takes over).
template <typename Better>
int bestIndex (int n, Better better)
{
    // With n of 0 or below the result is still 0 and nothing is read. A NaN at index 0 is kept,
    // since no comparison against it is true.
    int best = 0;
    for (int i = 1; i < n; ++i)
        if (better (i, best))
            best = i;
    return best;
}
} // namespace

float vec_sum_f (const float* x, int n)
{
    return (float) blockedSum<sumBlock> (n, [x] (int i) { return x[i]; });
}

float vec_energy_f (const float* x, int n)
{
    return energy (x, n);
}

float vec_norm_f (const float* x, int n)
{
    return std::sqrt (energy (x, n));
}

float vec_mean_power_f (const float* x, int n)
{
    // A negative n divides by 0 as an empty block does, so neither gives a finite mean.
    return energy (x, n) / (float) (n > 0 ? n : 0);
}

float vec_rms_f (const float* x, int n)
{
    return std::sqrt (vec_mean_power_f (x, n));
}

float vec_normalize_f (float* x, int n)
{
    const float norm = std::sqrt (energy (x, n));
    // The negated test also catches a NaN norm. From FLT_MIN upwards the reciprocal stays finite;
    // otherwise x is left untouched.
    if (! (norm >= FLT_MIN))
        return 1.0f;

    const float gain = 1.0f / norm;
    vec_scale_f (x, gain, n);
    return gain;
}

float vec_dot_f (const float* a, const float* b, int n)
{
    return (float) blockedSum<sumBlock> (n, [a, b] (int i) { return a[i] * b[i]; });
}

float vec_distance2_f (const float* a, const float* b, int n)
{
    float sum = 0.0f;
    for (int i = 0; i < n; ++i)
    {
        const float d = a[i] - b[i];
        sum += d * d;
    }
    return sum;
}

int vec_argmax_f (const float* x, int n)
{
    return bestIndex (n, [x] (int i, int best) { return x[i] > x[best]; });
}

int vec_argmin_f (const float* x, int n)
{
    return bestIndex (n, [x] (int i, int best) { return x[i] < x[best]; });
}

int vec_argfar_f (const float* x, float v, int n)
{
    return bestIndex (n, [x, v] (int i, int best) { return std::fabs (x[i] - v) > std::fabs (x[best] - v); });
}

int vec_argnear_f (const float* x, float v, int n)
{
    return bestIndex (n, [x, v] (int i, int best) { return std::fabs (x[i] - v) < std::fabs (x[best] - v); });
}

void vec_cumsum_f (float* x, int n)
{
    // The total stays in double, so the rounding of each stored element never feeds into the next.
    double sum = 0.0;
    for (int i = 0; i < n; ++i)
    {
        sum += x[i];
        x[i] = (float) sum;
    }
}

// Every stencil reads input values: the two inputs left of the element being written are kept
// aside before they are overwritten.
void vec_derivative_f (float* x, int n)
{
    if (n <= 0)
        return;
    if (n == 1)
    {
        x[0] = 0.0f;
        return;
    }
    if (n == 2)
    {
        x[0] = x[1] = x[1] - x[0];
        return;
    }

    const float e = (float) (n - 1) * 0.5f; // 1/(2h)
    const float g = e / 6.0f;               // 1/(12h)
    const float eightG = 8.0f * g;

    const float x0 = x[0], x1 = x[1], x2 = x[2];
    // Saved up front because from n = 5 on the loop overwrites x[n - 3] before the end stencils
    // need it.
    const float last = x[n - 1], beforeLast = x[n - 2], thirdLast = x[n - 3];

    x[0] = (-3.0f * x0 + (4.0f * x1 - x2)) * e;
    float older = x0, old = x1; // inputs at i-2 and i-1
    x[1] = (x2 - x0) * e;

    for (int i = 2; i <= n - 3; ++i)
    {
        const float current = x[i];
        // Fourth-order central difference. For t^2 at n = 5, x[2] becomes 8/3 * (9/16 - 1/16) -
        // 1/3 * (1 - 0) = 1, which is 2t at t = 0.5.
        x[i] = eightG * (x[i + 1] - old) + (x[i + 2] - older) * (-g);
        older = old;
        old = current;
    }

    // At n = 3 this element is x[1], already written above.
    if (n > 3)
        x[n - 2] = (last - thirdLast) * e;
    x[n - 1] = e * (3.0f * last - 4.0f * beforeLast + thirdLast);
}

void vec_integrate_f (float* x, int n, bool cubic, float before, float after)
{
    if (n <= 0)
        return;
    if (n == 1)
    {
        x[0] = 0.0f;
        return;
    }

    double integral = 0.0;
    if (! cubic)
    {
        // Half the spacing, for the trapezoid rule: {0, 1, 2} has f = 0.25 and becomes {0, 0.25,
        // 1}. The outer values before and after are not used here.
        const float f = 0.5f / (float) (n - 1);
        float previous = x[0];
        x[0] = 0.0f;
        for (int i = 1; i < n; ++i)
        {
            const float current = x[i];
            integral += (previous + current) * f;
            x[i] = (float) integral;
            previous = current;
        }
        return;
    }

    // Interval i runs from sample i-1 to i and also reads samples i-2 and i+1, with the caller's
    // values one spacing beyond either end.
    const float g = 1.0f / (24.0f * (float) (n - 1));
    const float thirteenG = 13.0f * g;
    float leftOuter = before, left = x[0];
    x[0] = 0.0f;
    for (int i = 1; i < n; ++i)
    {
        const float right = x[i];
        const float rightOuter = i + 1 < n ? x[i + 1] : after;
        // The weights are (-1, 13, 13, -1)/24 of the spacing and add up to 1, so a constant 1
        // gains exactly one spacing per interval, given outer values of 1.
        integral += (left + right) * thirteenG + (leftOuter + rightOuter) * (-g);
        x[i] = (float) integral;
        leftOuter = left;
        left = right;
    }
}

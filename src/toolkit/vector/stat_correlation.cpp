/*
 * Measures of how two equally long float series vary together: covariance, linear correlation, and
 * two rank-based coefficients. The first two subtract float means and add the products in double.
 * The rank-based ones depend on order alone, one through two sorts and the other by comparing
 * every pair, so its cost grows with the square of n.
 */
#include "toolkit/vector/vector.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
constexpr double floatMin = 1.1754943508222875e-38;

float meanOf (const float* x, int n)
{
    return vec_sum_f (x, n) / (float) n;
}
} // namespace

float stat_covariance_f (const float* x, const float* y, int n)
{
    n = std::max (n, 0);
    const float mx = meanOf (x, n), my = meanOf (y, n);
    double sum = 0.0;
    for (int i = 0; i < n; ++i)
        sum += (y[i] - my) * (x[i] - mx);
    // Divides by n, not n - 1.
    return (float) sum / (float) n;
}

float stat_correlation_f (const float* x, const float* y, int n)
{
    n = std::max (n, 0);
    const float mx = meanOf (x, n), my = meanOf (y, n);
    double sxx = 0.0, sxy = 0.0, syy = 0.0;
    for (int i = 0; i < n; ++i)
    {
        const float dx = x[i] - mx, dy = y[i] - my;
        sxx += dx * dx;
        sxy += dx * dy;
        syy += dy * dy;
    }
    const double den = std::sqrt (syy * sxx);
    // A constant series makes den 0, and an empty one does too; both return 0, as does a NaN den,
    // which fails the comparison.
    return den >= floatMin ? (float) (sxy / den) : 0.0f;
}

// Ranks from the library's descending sort, ties not averaged: x is ranked, y is arranged in that
// order and ranked in turn, which leaves each y-rank's x-rank in the index array.
float stat_spearman_f (const float* x, const float* y, int n)
{
    if (n < 2)
        return 0.0f;

    std::vector<float> xs (x, x + n), ys ((size_t) n);
    std::vector<int> idx ((size_t) n);
    for (int i = 0; i < n; ++i)
        idx[(size_t) i] = i;
    vec_quicksort_desc_f (xs.data(), idx.data(), n - 1, 0);
    for (int r = 0; r < n; ++r)
        ys[(size_t) r] = y[idx[(size_t) r]];
    // The index array restarts at 0, 1, 2 so that the second sort carries x-ranks instead of
    // original positions.
    for (int i = 0; i < n; ++i)
        idx[(size_t) i] = i;
    vec_quicksort_desc_f (ys.data(), idx.data(), n - 1, 0);

    double squares = 0.0;
    float s = 0.0f;
    for (int k = 0; k < n; ++k)
    {
        const float d = (float) idx[(size_t) k] - s;
        squares += d * d;
        s += 1.0f;
    }
    const float nf = (float) n;
    // For x = 1, 2, 3 and y = 1, 3, 2 the rank differences are 1, -1 and 0, so squares is 2 and
    // the result is 1 - 12/24 = 0.5.
    return ((float) squares * -6.0f) / ((nf * nf - 1.0f) * nf) + 1.0f;
}

float stat_kendall_f (const float* x, const float* y, int n)
{
    if (n < 2)
        return 0.0f;

    double score = 0.0;
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
        {
            const float q = (y[j] - y[i]) * (x[j] - x[i]);
            // Pairs ordered alike in x and y add 1, opposite pairs subtract 1, and ties add 0 yet
            // still count in the divisor.
            score += q > 0.0f ? 1.0 : (q < 0.0f ? -1.0 : 0.0);
        }
    const float nf = (float) n;
    return 2.0f * (float) score / (nf * nf - nf);
}

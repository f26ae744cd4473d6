#include "toolkit/vector/vector.h"
#include "toolkit/vector/vector_loops.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <vector>

using tkvec::blockedSum;

namespace
{
constexpr int groupSize = 4;
constexpr double floatMin = 1.1754943508222875e-38;

// Running products of the geometric mean: below the underflow bound a product is 0; outside the
// spill bounds its logarithm moves to the accumulator, so one more float factor can neither
// underflow nor overflow; outside the pairing bounds the two products are not multiplied together.
constexpr double productUnderflow = 2.2250738585072014e-308; // DBL_MIN
constexpr double spillLow = 1.8928853907503372e-270;
constexpr double spillHigh = 5.282940343299123e+269;
constexpr double pairLow = 1.4916696379081875e-154;
constexpr double pairHigh = 1.3407794522134665e+154;

const float notANumber = std::numeric_limits<float>::quiet_NaN();

bool holdsNaN (const float* x, int n)
{
    return std::any_of (x, x + n, [] (float v) { return std::isnan (v); });
}

// The largest of a[0 .. k-1], all of which nth_element has left at or below a[k].
float largestBelow (const std::vector<float>& a, size_t k)
{
    return *std::max_element (a.begin(), a.begin() + (std::ptrdiff_t) k);
}

// The median of a copy; nth_element needs a strict weak order, which a NaN would break.
float medianOf (std::vector<float>& a)
{
    const size_t k = a.size() / 2;
    std::nth_element (a.begin(), a.begin() + (std::ptrdiff_t) k, a.end());
    if (a.size() % 2 != 0)
        return a[k];
    return (a[k] + largestBelow (a, k)) * 0.5f;
}

// Moves a product's logarithm to the accumulator when it leaves the spill bounds.
void spill (double& product, double& logSum)
{
    if (product < spillLow || product > spillHigh)
    {
        logSum += std::log (product);
        product = 1.0;
    }
}
} // namespace

float stat_mean_f (const float* x, int n)
{
    n = std::max (n, 0);
    return vec_sum_f (x, n) / (float) n;
}

float stat_weighted_mean_f (const float* w, const float* x, int n)
{
    n = std::max (n, 0);
    const double weighted = blockedSum<groupSize> (n, [w, x] (int i) { return w[i] * x[i]; });
    const double weights = blockedSum<groupSize> (n, [w] (int i) { return w[i]; });
    if (weights >= floatMin)
        return (float) (weighted / weights);
    return stat_mean_f (x, n); // weights summing below FLT_MIN, negative or NaN
}

float stat_variance_f (const float* x, int n)
{
    if (n < 2)
        return 0.0f;
    const float m = stat_mean_f (x, n);
    const double squares = blockedSum<groupSize> (n, [x, m] (int i) {
        const float d = x[i] - m;
        return d * d;
    });
    return (float) squares / (float) (n - 1);
}

// Unbiased for reliability weights: Q V1 / (V1^2 - V2).
float stat_weighted_variance_f (const float* w, const float* x, int n)
{
    n = std::max (n, 0);
    const float m = stat_weighted_mean_f (w, x, n);
    const double q = blockedSum<groupSize> (n, [w, x, m] (int i) {
        const float d = x[i] - m;
        return w[i] * (d * d);
    });
    const double v2 = blockedSum<groupSize> (n, [w] (int i) { return w[i] * w[i]; });
    const double v1 = blockedSum<groupSize> (n, [w] (int i) { return w[i]; });
    if (v1 * v1 > v2)
        return (float) (q * v1 / (v1 * v1 - v2));
    return stat_variance_f (x, n);
}

float stat_mean_abs_dev_f (const float* x, int n, float c)
{
    n = std::max (n, 0);
    double sum = 0.0;
    for (int i = 0; i < n; ++i)
        sum += std::fabs (x[i] - c);
    return (float) sum / (float) n;
}

float stat_median_f (const float* x, int n)
{
    if (n <= 0 || holdsNaN (x, n))
        return notANumber;
    std::vector<float> a (x, x + n);
    return medianOf (a);
}

float stat_mad_f (const float* x, int n)
{
    const float med = stat_median_f (x, n);
    if (std::isnan (med))
        return notANumber;
    std::vector<float> a (x, x + n);
    for (float& v : a)
        v = std::fabs (v - med);
    return holdsNaN (a.data(), n) ? notANumber : medianOf (a);
}

float stat_quantile_f (const float* x, float p, int n)
{
    if (n <= 0 || std::isnan (p) || holdsNaN (x, n))
        return notANumber;

    const double a = (double) n * (double) p - 0.5; // zero-based, so that p = 0.5 is the median
    if (a <= 0.0)
        return *std::min_element (x, x + n);
    if (a >= n - 1)
        return *std::max_element (x, x + n);

    const int k = (int) a;
    std::vector<float> s (x, x + n);
    std::nth_element (s.begin(), s.begin() + k, s.end());
    const float lo = s[(size_t) k];
    const float hi = *std::min_element (s.begin() + k + 1, s.end());
    return (hi - lo) * (float) (a - k) + lo;
}

float stat_geometric_mean_f (const float* x, int n)
{
    n = std::max (n, 0);
    double even = 1.0, odd = 1.0, logSum = 0.0;
    int i = 0;
    for (; i < n - 1; i += 2)
    {
        even *= x[i];
        if (even < productUnderflow)
            return 0.0f;
        odd *= x[i + 1];
        if (odd < productUnderflow)
            return 0.0f;
        spill (even, logSum);
        spill (odd, logSum);
    }
    if (i < n)
    {
        even *= x[i];
        if (even < productUnderflow)
            return 0.0f;
    }

    const bool apart = even < pairLow || even > pairHigh || odd < pairLow || odd > pairHigh;
    const double d = apart ? std::log (even) + std::log (odd) : std::log (even * odd);
    return std::exp ((float) (logSum + d) / (float) n);
}

float stat_harmonic_mean_f (const float* x, int n)
{
    n = std::max (n, 0);
    double sum = 0.0;
    for (int i = 0; i < n; ++i)
    {
        if (! (x[i] >= FLT_MIN))
            return 0.0f; // zero, negative, below the normal range or NaN
        sum += 1.0f / x[i];
    }
    return (float) ((double) n / sum);
}

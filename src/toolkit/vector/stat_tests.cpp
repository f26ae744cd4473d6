/*
 * Scores outliers and computes p-values for tests on means, variances, counts and proportions.
 * Each test reduces its input to a statistic and reads the tail from the incomplete beta or gamma
 * function. The Grubbs and t tests share the Student tail, and the Levene test runs the t test on
 * absolute deviations. Very small samples and vanishing variances are floored or answered
 * directly, so that the divisions and the tail functions keep usable arguments.
 */
#include "toolkit/math/math.h"
#include "toolkit/vector/vector.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <vector>

namespace
{
constexpr float outlierScale = 5.18f;
// Caps only the degrees of freedom given to the tail function; the statistics themselves use the
// full count.
constexpr float maxDegreesOfFreedom = 1e6f;
// Beyond this multiple of the degrees of freedom the Student tail is taken as exactly 0 (or 1):
// the float nearest 10/sqrt(FLT_EPSILON).
constexpr float tailCutoff = 28963.09375f;

// P(T > t) for Student's t with v degrees of freedom.
float studentUpperTail (float t, float v)
{
    // The beta argument is (1 - t/s)/2: t = 0 gives 0.5, while t = 3 with v = 16 gives s = 5 and
    // 0.2. A negative t lands above 0.5, so the same formula covers both signs.
    const float s = std::sqrt (t * t + v);
    return math_incomplete_beta_f (0.5f + (t / s) * -0.5f, v / 2.0f, v / 2.0f);
}

// A sample's size for the tests: below 3 it counts as 2.
float effectiveCount (int n)
{
    // The floor keeps count - 1 at 1 or more, which the callers divide by or use as degrees of
    // freedom.
    return (float) (n >= 3 ? n : 2);
}

float meanOf (const float* x, int n)
{
    return vec_sum_f (x, n) / (float) n;
}

// The absolute deviations of a copy of x from its median or mean.
std::vector<float> deviations (const float* x, int n, bool fromMedian)
{
    const float centre = fromMedian ? stat_median_f (x, n) : meanOf (x, n);
    std::vector<float> d (x, x + std::max (n, 0));
    for (float& v : d)
        v = std::fabs (v - centre);
    return d;
}

// Folds a doubled one-sided probability into a two-sided one.
float twoSided (float u)
{
    // A tail of 0.7 arrives as 1.4 and leaves as 0.6, twice the opposite tail of 0.3.
    return u > 1.0f ? 2.0f - u : u;
}
} // namespace

// A score is the distance from the median over the threshold, less 1, so positive means outlier;
// the return value counts those. For 1, 2, 3, 4, 100 and k = 1 the median is 3, the median
// deviation 1 and the threshold 5.18, and the last value scores about 17.7.
int stat_outlier_scores_f (float* scores, const float* x, int n, float k)
{
    if (n <= 0)
        return 0;

    const float med = stat_median_f (x, n);
    for (int i = 0; i < n; ++i)
        scores[i] = std::fabs (x[i] - med);
    const float threshold = stat_median_f (scores, n) * (k * outlierScale);
    // Written as a negation so that a NaN threshold also takes this exit.
    if (! (threshold > FLT_MIN))
    {
        std::fill (scores, scores + n, -1.0f); // no spread
        return 0;
    }

    const float inverse = 1.0f / threshold;
    int above = 0;
    for (int i = 0; i < n; ++i)
    {
        scores[i] = scores[i] * inverse - 1.0f;
        above += scores[i] > 0.0f ? 1 : 0;
    }
    return above;
}

// summary, when given, holds the mean and variance, in that order, and spares computing them.
// outIndex is written even when n < 3 and the result is a fixed 0.
float stat_grubbs_test_f (const float* x, int n, int* outIndex, const float* summary)
{
    const float mean = summary != nullptr ? summary[0] : meanOf (x, std::max (n, 0));
    const float variance = summary != nullptr ? summary[1] : stat_variance_f (x, n);

    const int index = n < 2 ? 0 : vec_argfar_f (x, mean, n);
    if (outIndex != nullptr)
        *outIndex = index;
    if (n < 3)
        return 0.0f;

    const float count = (float) n;
    const float df = count - 2.0f;
    const float v = std::min (df, maxDegreesOfFreedom);
    const float d = x[index] - mean;
    const float g = d * d * count;
    // Turns the largest deviation into a Student t with n - 2 degrees of freedom. For n = 5,
    // variance 12.5 and d = 6, g is 180 and t is sqrt(3 * 180 / 20), about 5.2.
    const float t = std::sqrt (df * g / (variance * (count - 1.0f) * (count - 1.0f) - g));
    return 2.0f * count * studentUpperTail (t, v); // Bonferroni over the n values, not clamped
}

// A positive nB selects the pooled two-sample test, otherwise A's mean is tested against delta0.
// The one-sided p-value is the upper tail, small when A lies above; effect is the difference in
// standard deviations.
StatTTestResult stat_t_test_f (float delta0, int nA, float meanA, float varA, bool oneSided, int nB, float meanB,
                               float varB, float* tOut)
{
    const float countA = effectiveCount (nA);
    const float varianceA = std::max (varA, FLT_MIN);
    float df = 0.0f, effect = 0.0f, t = 0.0f;
    if (nB > 0)
    {
        const float countB = effectiveCount (nB);
        const float varianceB = std::max (varB, FLT_MIN);
        df = countA + countB - 2.0f;
        // Two samples of 8 with variance 4 and means 5 and 3 give df = 14, an effect of 2 *
        // sqrt(14/56) = 1 and t = 2.
        effect = (meanA - meanB - delta0) * std::sqrt (df / ((countA - 1.0f) * varianceA + (countB - 1.0f) * varianceB));
        t = std::sqrt (countA * countB / (countA + countB)) * effect;
    }
    else
    {
        df = countA - 1.0f;
        effect = (meanA - delta0) / std::sqrt (varianceA);
        t = std::sqrt (countA) * effect;
    }
    if (tOut != nullptr)
        *tOut = t;

    const float v = std::min (df, maxDegreesOfFreedom);
    const bool inRange = tailCutoff * v > std::fabs (t);
    float p = 0.0f;
    if (oneSided)
        p = inRange ? studentUpperTail (t, v) : (t > 0.0f ? 0.0f : 1.0f);
    else
        p = inRange ? 2.0f * studentUpperTail (std::fabs (t), v) : 0.0f;
    return { p, effect };
}

float stat_variance_test_f (float varA, int nA, float varB, int nB, bool oneSided)
{
    const float d1 = effectiveCount (nA) - 1.0f;
    if (nB <= 0)
    {
        // One sample against the reference variance varB: chi-square with d1 degrees of freedom.
        if (varB < FLT_MIN)
        {
            // A vanishing reference variance cannot be divided by, so the answer depends only on
            // whether the sample has spread.
            const bool noSpread = varA < FLT_MIN;
            return oneSided ? (noSpread ? 0.5f : 0.0f) : (noSpread ? 1.0f : 0.0f);
        }
        const float halfChi2 = (d1 * 0.5f * varA) / varB;
        const float lower = math_incomplete_gamma_f (d1 / 2.0f, halfChi2);
        return oneSided ? 1.0f - lower : twoSided (2.0f * lower);
    }

    // Two samples: F = varA/varB with (d1, d2) degrees of freedom.
    const float d2 = effectiveCount (nB) - 1.0f;
    if (varA < FLT_MIN && varB < FLT_MIN)
        return oneSided ? 0.5f : 1.0f;
    // Equals d2/(d2 + d1 F), the beta argument for the upper tail of F; variances 3 and 1 with d1
    // = d2 = 5 give 0.25.
    const float upper = varB * d2 / (varA * d1 + varB * d2);
    if (oneSided)
        return math_incomplete_beta_f (upper, d2 / 2.0f, d1 / 2.0f);
    if (varA > varB)
        return twoSided (2.0f * math_incomplete_beta_f (upper, d2 / 2.0f, d1 / 2.0f));
    // The complement of upper, formed directly instead of by subtraction from 1, which would lose
    // digits when it is small.
    const float lower = varA * d1 / (varA * d1 + varB * d2);
    return twoSided (2.0f * math_incomplete_beta_f (lower, d1 / 2.0f, d2 / 2.0f));
}

// Compares spreads by comparing mean absolute deviations, about each sample's median or mean.
float stat_levene_test_f (const float* a, int na, const float* b, int nb, bool oneSided, bool useMedian)
{
    const std::vector<float> da = deviations (a, na, useMedian), db = deviations (b, nb, useMedian);
    const int countA = (int) da.size(), countB = (int) db.size();
    return stat_t_test_f (0.0f, na, meanOf (da.data(), countA), stat_variance_f (da.data(), countA), oneSided, nb,
                          meanOf (db.data(), countB), stat_variance_f (db.data(), countB), nullptr)
        .pValue;
}

// exp is changed in place: it is rescaled to the observed total, so proportions may be passed
// instead of counts.
StatTestResult stat_chi2_test_f (const float* obs, float* exp, int n, int constraints, bool yates)
{
    const float observedTotal = vec_sum_f (obs, n), expectedTotal = vec_sum_f (exp, n);
    if (n > 0)
    {
        const float rescale = observedTotal / expectedTotal;
        for (int i = 0; i < n; ++i)
            exp[i] *= rescale;
    }

    float chi2 = 0.0f;
    for (int i = 0; i < n; ++i)
    {
        const float d = yates ? std::fabs (exp[i] - obs[i]) - 0.5f : exp[i] - obs[i];
        chi2 += d * d / exp[i];
    }

    // Subtracted in 64 bits to avoid overflow, then held at 1 or more.
    const int64_t freedom = (int64_t) n - constraints;
    const float dof = (float) (freedom >= 2 ? freedom : 1);
    return { 1.0f - math_incomplete_gamma_f (dof / 2.0f, chi2 / 2.0f), chi2 };
}

float stat_binomial_test_f (float prob, int k, int n, bool oneSided)
{
    if (k > n)
        return 0.0f;

    // P(X >= k) = I_prob(k, n - k + 1); P(X <= k) = I_(1 - prob)(n - k, k + 1).
    const float successes = (float) k, rest = (float) ((int64_t) n - k + 1);
    // At least 0 successes is certain, and the beta function would get a first parameter of 0.
    if (oneSided)
        return k <= 0 ? 1.0f : math_incomplete_beta_f (prob, successes, rest);

    float tail = 0.0f;
    // Doubles the tail on k's side of the expected count. For n = 10, prob = 0.5 and k = 8 it is
    // 56/1024, giving about 0.109.
    if (successes > (float) n * prob)
        tail = math_incomplete_beta_f (prob, successes, rest);
    else if (k == n)
        return 1.0f;
    else
        tail = math_incomplete_beta_f (1.0f - prob, (float) ((int64_t) n - k), (float) ((int64_t) k + 1));
    // Each tail includes k itself, so doubling can pass 1: n = 2, k = 1 and prob = 0.5 give 1.5.
    return 2.0f * tail > 1.0f ? 1.0f : 2.0f * tail;
}

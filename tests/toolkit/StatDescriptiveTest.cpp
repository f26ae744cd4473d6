/*
 * Checks means, variances, absolute deviations and order statistics on small literal samples and
 * on seeded noise. Two kinds of expectation stand side by side: exact equality with a reference
 * that repeats the summation order and the float and double steps, and a tolerance against
 * definitions evaluated in long double. A change in how a routine accumulates can therefore fail
 * the first kind while the second still passes. The two tests share helpers but no state, and both
 * also cover empty input.
 */
#include "toolkit/vector/vector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace
{
constexpr float qnan = std::numeric_limits<float>::quiet_NaN();

// The generator is local and seeded by the caller, so a repeated call with the same arguments
// gives the same values and a failing case can be run again.
std::vector<float> noise (int count, unsigned seed, float low = -1.0f, float high = 1.0f)
{
    std::mt19937 generator (seed);
    std::uniform_real_distribution<float> distribution (low, high);
    std::vector<float> values ((size_t) count);
    for (auto& v : values)
        v = distribution (generator);
    return values;
}

// Groups of four after a head of n mod 4, each group's sum in float, the group sums in double.
template <typename Term>
double grouped (int n, Term term)
{
    // The remainder goes first so that the main loop sees whole groups: n = 17 gives a head of 1
    // and four groups, while n = 3 is all head and skips the loop.
    const int head = n % 4;
    float partial = 0.0f;
    for (int i = 0; i < head; ++i)
        partial += term (i);
    double total = partial;
    for (int i = head; i < n; i += 4)
    {
        // Rounding happens in float inside a group and in double between groups. Widening this
        // variable would change the last bits and break the exact comparisons built on it.
        float group = 0.0f;
        for (int j = i; j < i + 4; ++j)
            group += term (j);
        total += group;
    }
    return total;
}
} // namespace

TEST (StatDescriptive, MeansAndVariancesFollowTheirAccumulation)
{
    // Counts 1 to 3 stay within the head, 5 adds one full group, and 1001 has 250 groups, enough
    // for a different accumulation order to show.
    for (int n : { 1, 2, 3, 5, 17, 1001 })
    {
        // Values from 0.5 upwards keep the reciprocals and logarithms below finite. The separate
        // seed for w keeps the weights from following x.
        const auto x = noise (n, (unsigned) n, 0.5f, 3.0f), w = noise (n, (unsigned) n + 100, 0.0f, 2.0f);
        EXPECT_EQ (stat_mean_f (x.data(), n), vec_sum_f (x.data(), n) / (float) n) << n;

        const double weighted = grouped (n, [&] (int i) { return w[(size_t) i] * x[(size_t) i]; });
        const double weights = grouped (n, [&] (int i) { return w[(size_t) i]; });
        // The quotient is formed in double and narrowed once; dividing two floats could round
        // differently and miss the exact match.
        EXPECT_EQ (stat_weighted_mean_f (w.data(), x.data(), n), (float) (weighted / weights)) << n;

        // The sample variance divides by n - 1, which is zero for a single value.
        if (n >= 2)
        {
            // Deviations are taken from the mean already rounded to float, as the exact comparison
            // requires; the long double check further down uses an unrounded mean.
            const float m = stat_mean_f (x.data(), n);
            const double squares = grouped (n, [&] (int i) {
                const float d = x[(size_t) i] - m;
                return d * d;
            });
            // The sum of squares is narrowed to float before the division, unlike the weighted
            // mean above, where the division comes first.
            EXPECT_EQ (stat_variance_f (x.data(), n), (float) squares / (float) (n - 1)) << n;
        }

        // Against long double definitions.
        long double sum = 0, sw = 0, swx = 0;
        for (int i = 0; i < n; ++i)
        {
            sum += x[(size_t) i];
            sw += w[(size_t) i];
            swx += (long double) w[(size_t) i] * x[(size_t) i];
        }
        const long double mean = sum / n, wmean = swx / sw;
        long double ss = 0, q = 0, v2 = 0, mad = 0, inverse = 0, logs = 0;
        for (int i = 0; i < n; ++i)
        {
            ss += (x[(size_t) i] - mean) * (x[(size_t) i] - mean);
            q += w[(size_t) i] * (x[(size_t) i] - wmean) * (x[(size_t) i] - wmean);
            v2 += (long double) w[(size_t) i] * w[(size_t) i];
            mad += std::fabs (x[(size_t) i] - 1.5L);
            inverse += 1.0L / x[(size_t) i];
            logs += std::log ((long double) x[(size_t) i]);
        }
        const double tolerance = 1e-5;
        if (n >= 2)
        {
            EXPECT_NEAR (stat_variance_f (x.data(), n), (double) (ss / (n - 1)), tolerance) << n;
            // The divisor corrects for unequal weights. With n weights of 1, sw and v2 are both n,
            // so q * n / (n * n - n) reduces to the usual q / (n - 1).
            EXPECT_NEAR (stat_weighted_variance_f (w.data(), x.data(), n), (double) (q * sw / (sw * sw - v2)), tolerance) << n;
        }
        EXPECT_NEAR (stat_mean_abs_dev_f (x.data(), n, 1.5f), (double) (mad / n), tolerance) << n;
        EXPECT_NEAR (stat_harmonic_mean_f (x.data(), n), (double) (n / inverse), tolerance) << n;
        EXPECT_NEAR (stat_geometric_mean_f (x.data(), n), (double) std::exp (logs / n), tolerance) << n;
    }

    // All weights 1 give the sample variance; weights summing to 0 fall back to the plain forms.
    const std::vector<float> x { 1, 4, 2, 8 }, ones (4, 1.0f), zeros (4, 0.0f), cancelling { 1, -1, 2, -2 };
    EXPECT_NEAR (stat_weighted_variance_f (ones.data(), x.data(), 4), stat_variance_f (x.data(), 4), 1e-6);
    // Falls back to the plain mean, 15 / 4 = 3.75, instead of dividing 0 by 0.
    EXPECT_EQ (stat_weighted_mean_f (zeros.data(), x.data(), 4), 3.75f);
    // These weights are nonzero but add up to 0, so the fallback has to depend on their sum and
    // not on each weight being zero.
    EXPECT_EQ (stat_weighted_variance_f (cancelling.data(), x.data(), 4), stat_variance_f (x.data(), 4));

    // Degenerate counts.
    EXPECT_TRUE (std::isnan (stat_mean_f (x.data(), 0)));
    EXPECT_TRUE (std::isnan (stat_mean_abs_dev_f (x.data(), 0, 1.0f)));
    EXPECT_TRUE (std::isnan (stat_geometric_mean_f (x.data(), 0)));
    EXPECT_TRUE (std::isnan (stat_harmonic_mean_f (x.data(), 0)));
    EXPECT_TRUE (std::isnan (stat_mean_f (x.data(), -3)));
    // Too few values give a variance of 0, whereas the means above give NaN for an empty input.
    EXPECT_EQ (stat_variance_f (x.data(), 1), 0.0f);
    EXPECT_EQ (stat_variance_f (x.data(), 0), 0.0f);

    // Products that would leave the double range, and elements that end a mean at once.
    const std::vector<float> tiny (1000, 1e-30f), huge (999, 1e30f);
    // Dividing by the expected value makes the check relative. An absolute tolerance of 1e-5 would
    // accept nearly anything near 1e-30, even 0.
    EXPECT_NEAR (stat_geometric_mean_f (tiny.data(), 1000) / 1e-30f, 1.0f, 1e-5f);
    EXPECT_NEAR (stat_geometric_mean_f (huge.data(), 999) / 1e30f, 1.0f, 1e-5f);
    const std::vector<float> pair { 2, 8 }, withZero { 2, 0, 8 }, withNegative { 2, 8, -1 }, three { 1, 2, 4 };
    EXPECT_FLOAT_EQ (stat_geometric_mean_f (pair.data(), 2), 4.0f);
    EXPECT_EQ (stat_geometric_mean_f (withZero.data(), 3), 0.0f);
    EXPECT_EQ (stat_geometric_mean_f (withNegative.data(), 3), 0.0f);
    // 3 / (1 + 1/2 + 1/4) = 3 / (7/4) = 12/7.
    EXPECT_FLOAT_EQ (stat_harmonic_mean_f (three.data(), 3), 12.0f / 7.0f);
    EXPECT_EQ (stat_harmonic_mean_f (withZero.data(), 3), 0.0f);
    EXPECT_EQ (stat_harmonic_mean_f (withNegative.data(), 3), 0.0f);
}

TEST (StatDescriptive, OrderStatistics)
{
    // An even count averages the two middle values: -1, 0, 2, 3, 3, 8 gives (2 + 3) / 2 = 2.5.
    // Repeated values keep their separate places in the order.
    const struct
    {
        std::vector<float> x;
        float median;
    } medians[] = {
        { { 3, 1, 2 }, 2 },
        { { 4, 1, 3, 2 }, 2.5f },
        { { 7 }, 7 },
        { { 5, 5, 1, 5 }, 5 },
        { { -1, 8, 3, 3, 0, 2 }, 2.5f },
    };
    for (const auto& c : medians)
    {
        // Finding a median needs reordering, so this copy shows whether the routine reordered the
        // caller's data.
        const auto before = c.x;
        EXPECT_EQ (stat_median_f (c.x.data(), (int) c.x.size()), c.median);
        EXPECT_EQ (c.x, before) << "the input stays";
    }
    const std::vector<float> spread { 1, 2, 3, 4, 100 };
    // The median is 3 and the deviations are 2, 1, 0, 1, 97, whose median is 1. The result is the
    // raw deviation, with no scaling towards a standard deviation.
    EXPECT_EQ (stat_mad_f (spread.data(), 5), 1.0f);

    // Quantiles: the ends, the median positions and linear interpolation between order statistics.
    const std::vector<float> four { 40, 10, 30, 20 }, five { 5, 1, 4, 2, 3 };
    // Position a = n * p - 0.5 is -0.5 here and 3.5 for p = 1, both outside indices 0 to 3, so the
    // result is held at the smallest or largest element.
    EXPECT_EQ (stat_quantile_f (four.data(), 0.0f, 4), 10.0f);
    EXPECT_EQ (stat_quantile_f (four.data(), 1.0f, 4), 40.0f);
    EXPECT_EQ (stat_quantile_f (four.data(), 0.5f, 4), 25.0f); // a = 1.5
    EXPECT_EQ (stat_quantile_f (five.data(), 0.5f, 5), 3.0f);
    EXPECT_FLOAT_EQ (stat_quantile_f (four.data(), 0.3f, 4), 17.0f); // a = 0.7
    const auto random = noise (101, 4);
    auto sorted = random;
    std::sort (sorted.begin(), sorted.end());
    for (float p : { 0.01f, 0.1f, 0.25f, 0.5f, 0.9f, 0.995f })
    {
        // With 101 values, p = 0.01 gives a = 0.51 and p = 0.995 about 99.995, so interpolation is
        // tested close to both ends. The bound at 100 keeps the index a + 1 inside the sorted
        // copy.
        const double a = 101.0 * p - 0.5;
        const double expected = a <= 0 ? sorted.front() : (a >= 100 ? sorted.back() : sorted[(size_t) a] + (a - (int) a) * (sorted[(size_t) a + 1] - sorted[(size_t) a]));
        EXPECT_NEAR (stat_quantile_f (random.data(), p, 101), expected, 1e-6) << p;
    }

    // No elements, or a NaN among them, leave no order: NaN.
    const std::vector<float> withNaN { 1, qnan, 3 };
    EXPECT_TRUE (std::isnan (stat_median_f (four.data(), 0)));
    EXPECT_TRUE (std::isnan (stat_mad_f (four.data(), 0)));
    EXPECT_TRUE (std::isnan (stat_quantile_f (four.data(), 0.5f, 0)));
    EXPECT_TRUE (std::isnan (stat_median_f (withNaN.data(), 3)));
    EXPECT_TRUE (std::isnan (stat_mad_f (withNaN.data(), 3)));
    EXPECT_TRUE (std::isnan (stat_quantile_f (withNaN.data(), 0.5f, 3)));
    // Here the data are sound and the requested probability is the NaN; it has to reach the result
    // and not become an index.
    EXPECT_TRUE (std::isnan (stat_quantile_f (four.data(), qnan, 4)));
}

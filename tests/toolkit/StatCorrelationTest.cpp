/*
 * Checks covariance and the Pearson, Spearman and Kendall coefficients, first on tiny samples
 * worked out by hand, then on 60 noisy pairs against their textbook formulas. The references are
 * computed in wider types, with ranks obtained by a separate sort, so they do not share the
 * rounding or the ranking of the functions under test. Tied values are handled last, because the
 * library ranks them by sort position and the reference then has to use the library's own sort.
 */
#include "toolkit/vector/vector.h"
#include "ToolkitNoise.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace
{
using toolkit_test::noise;

// Ranks 1 .. n of distinct values.
std::vector<double> ranks (const std::vector<float>& x)
{
    std::vector<size_t> order (x.size());
    for (size_t i = 0; i < x.size(); ++i)
        order[i] = i;
    // Sorts positions by value, then inverts the permutation. For 0.3, 0.1, 0.2 the order is 1, 2,
    // 0 and the ranks are 3, 1, 2.
    std::sort (order.begin(), order.end(), [&x] (size_t a, size_t b) { return x[a] < x[b]; });
    std::vector<double> r (x.size());
    for (size_t k = 0; k < order.size(); ++k)
        r[order[k]] = (double) k + 1;
    return r;
}
} // namespace

TEST (StatCorrelation, CasesAndPerfectRelations)
{
    const std::vector<float> x { 1, 2, 3, 4 }, y { 2, 4, 6, 8 }, negated { -1, -2, -3, -4 }, constant (4, 5.0f);
    // The divisor is n: the products of the deviations sum to 10, and 10/4 = 2.5, where n - 1
    // would give 3.33. With no samples covariance is NaN, unlike the coefficients below, which
    // return 0.
    EXPECT_EQ (stat_covariance_f (x.data(), y.data(), 4), 2.5f);
    EXPECT_TRUE (std::isnan (stat_covariance_f (x.data(), y.data(), 0)));

    for (auto* measure : { stat_correlation_f, stat_spearman_f, stat_kendall_f })
    {
        EXPECT_NEAR (measure (x.data(), x.data(), 4), 1.0f, 1e-6f);
        EXPECT_NEAR (measure (x.data(), y.data(), 4), 1.0f, 1e-6f);
        EXPECT_NEAR (measure (x.data(), negated.data(), 4), -1.0f, 1e-6f);
        EXPECT_EQ (measure (x.data(), y.data(), 0), 0.0f);
        EXPECT_EQ (measure (x.data(), y.data(), 1), 0.0f);
    }
    // A constant has no variance and no ordered pairs, so these two return 0. Spearman is not
    // checked here, since tied values still get different ranks and its result depends on how the
    // sort leaves them.
    EXPECT_EQ (stat_correlation_f (x.data(), constant.data(), 4), 0.0f);
    EXPECT_EQ (stat_kendall_f (x.data(), constant.data(), 4), 0.0f);

    const std::vector<float> a { 1, 2, 3 }, b { 1, 3, 2 };
    // The rank differences are 0, -1 and 1, so the value is 1 - 6 * 2 / (3 * 8) = 0.5. For Kendall
    // two of the three pairs agree and one does not, (2 - 1)/3.
    EXPECT_FLOAT_EQ (stat_spearman_f (a.data(), b.data(), 3), 0.5f);
    EXPECT_FLOAT_EQ (stat_kendall_f (a.data(), b.data(), 3), 1.0f / 3.0f);
}

TEST (StatCorrelation, AgainstDefinitions)
{
    const int n = 60;
    const auto x = noise (n, 1), e = noise (n, 2);
    std::vector<float> y ((size_t) n);
    // The shared part and the cubed independent noise give a relation that is neither perfect nor
    // linear, so the three coefficients differ.
    for (int i = 0; i < n; ++i)
        y[(size_t) i] = 0.6f * x[(size_t) i] + 0.4f * e[(size_t) i] * e[(size_t) i] * e[(size_t) i];

    long double mx = 0, my = 0;
    for (int i = 0; i < n; ++i)
    {
        mx += x[(size_t) i];
        my += y[(size_t) i];
    }
    mx /= n;
    my /= n;
    long double sxy = 0, sxx = 0, syy = 0;
    for (int i = 0; i < n; ++i)
    {
        sxy += (x[(size_t) i] - mx) * (y[(size_t) i] - my);
        sxx += (x[(size_t) i] - mx) * (x[(size_t) i] - mx);
        syy += (y[(size_t) i] - my) * (y[(size_t) i] - my);
    }
    EXPECT_NEAR (stat_covariance_f (x.data(), y.data(), n), (double) (sxy / n), 1e-6);
    EXPECT_NEAR (stat_correlation_f (x.data(), y.data(), n), (double) (sxy / std::sqrt (sxx * syy)), 1e-6);

    const auto rx = ranks (x), ry = ranks (y);
    double d2 = 0;
    for (int i = 0; i < n; ++i)
        d2 += (rx[(size_t) i] - ry[(size_t) i]) * (rx[(size_t) i] - ry[(size_t) i]);
    // The short formula from squared rank differences holds only without ties.
    EXPECT_NEAR (stat_spearman_f (x.data(), y.data(), n), 1 - 6 * d2 / (n * ((double) n * n - 1)), 1e-5);

    int concordant = 0;
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
        {
            const double q = ((double) x[(size_t) j] - x[(size_t) i]) * ((double) y[(size_t) j] - y[(size_t) i]);
            concordant += q > 0 ? 1 : (q < 0 ? -1 : 0);
        }
    // n * n - n is twice the number of pairs, 3540 for 1770 pairs, which accounts for the factor
    // 2.
    EXPECT_NEAR (stat_kendall_f (x.data(), y.data(), n), 2.0 * concordant / ((double) n * n - n), 1e-6);

    // Ties are not averaged: each tied value takes its own rank, so a sample with ties in x is not
    // the tie-corrected coefficient; its ranks come from the library's descending sort.
    const std::vector<float> tied { 1, 1, 2, 2 }, other { 1, 2, 3, 4 };
    std::vector<float> xs = tied;
    std::vector<int> idx { 0, 1, 2, 3 };
    // The sort moves idx along with the values, so idx[r] is the original position of the value at
    // rank r.
    vec_quicksort_desc_f (xs.data(), idx.data(), 3, 0);
    std::vector<float> ys ((size_t) 4);
    for (int r = 0; r < 4; ++r)
        ys[(size_t) r] = other[(size_t) idx[(size_t) r]];
    std::vector<int> idy { 0, 1, 2, 3 };
    vec_quicksort_desc_f (ys.data(), idy.data(), 3, 0);
    double ties = 0;
    // ys was already in the order of x, so idy[s] is the rank in x of the value at rank s in y,
    // and idy[s] - s is the rank difference. The divisor 4 * 15 is n (n * n - 1).
    for (int s = 0; s < 4; ++s)
        ties += ((double) idy[(size_t) s] - s) * ((double) idy[(size_t) s] - s);
    EXPECT_FLOAT_EQ (stat_spearman_f (tied.data(), other.data(), 4), (float) (1 - 6 * ties / (4 * 15)));
}

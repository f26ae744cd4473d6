/*
 * Compares p-values, distribution functions and test statistics with GSL, and checks histogram,
 * normal plot and outlier routines on small samples with known results. Most references are
 * rebuilt in double from the textbook statistic and then passed to a GSL tail function, so both
 * the statistic and the probability are covered. Some routines sort or rescale the caller's
 * arrays, and the tests check this as part of the result. Exact comparisons are used for
 * degenerate input such as zero variance, zero counts or an impossible number of successes.
 */
#include "toolkit/math/math.h"
#include "toolkit/vector/vector.h"

#include <gsl/gsl_cdf.h>
#include <gsl/gsl_errno.h>
#include <gsl/gsl_sf_gamma.h>
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <numeric>
#include <random>
#include <vector>

// Probabilities against GSL, an independent implementation, on tables of cases.

namespace
{
// GSL's default error handler aborts the program. The static object below switches it off during
// initialisation, before the tests run, so a GSL error in one reference cannot end the whole run.
// The setting holds for the entire process.
struct QuietGsl
{
    QuietGsl() { gsl_set_error_handler_off(); }
} quietGsl;

std::vector<float> noise (int count, unsigned seed, float centre, float scale)
{
    std::mt19937 generator (seed);
    std::normal_distribution<float> distribution (centre, scale);
    std::vector<float> values ((size_t) count);
    for (auto& v : values)
        v = distribution (generator);
    return values;
}

// Single-precision results of double-precision references: a few float ulps and a floor.
void expectProbability (float actual, double expected, const char* what)
{
    // The relative part rules for ordinary probabilities: 0.5 is allowed 1.2e-5. For a tail such
    // as 1e-9 just the floor of 2e-6 remains, so very small tails are checked for being small and
    // not digit by digit.
    EXPECT_NEAR (actual, expected, 2e-6 + 2e-5 * std::fabs (expected)) << what;
}

double meanOf (const std::vector<float>& x)
{
    // The start value 0.0 makes the accumulation run in double; an integer or float zero would
    // change the type of the sum.
    return std::accumulate (x.begin(), x.end(), 0.0) / (double) x.size();
}

double varianceOf (const std::vector<float>& x)
{
    // Divides by n - 1, so at least two values are needed.
    const double m = meanOf (x);
    double s = 0;
    for (float v : x)
        s += (v - m) * (v - m);
    return s / (double) (x.size() - 1);
}
} // namespace

TEST (StatTests, IncompleteIntegralsAgainstGsl)
{
    for (float a : { 0.3f, 1.0f, 2.5f, 10.0f, 75.0f, 900.0f })
        for (float scale : { 0.05f, 0.5f, 0.9f, 1.0f, 1.1f, 2.0f, 5.0f })
        {
            // Scaling by a puts x below, at and above a for small and large shapes alike, so the
            // cases cover both the rising part of the function and its approach to 1.
            const float x = a * scale;
            expectProbability (math_incomplete_gamma_f (a, x), gsl_sf_gamma_inc_P (a, x), "P(a, x)");
        }
    // The argument orders differ: the toolkit function takes x first, GSL takes it last.
    for (float a : { 0.4f, 1.0f, 3.0f, 20.0f, 500.0f })
        for (float b : { 0.6f, 2.0f, 7.0f, 150.0f })
            for (float x : { 0.001f, 0.1f, 0.35f, 0.5f, 0.8f, 0.999f })
                expectProbability (math_incomplete_beta_f (x, a, b), gsl_sf_beta_inc (a, b, x), "I_x(a, b)");
}

TEST (StatTests, NormalDistribution)
{
    for (float x : { -6.0f, -2.5f, -1.0f, 0.0f, 0.3f, 1.96f, 4.0f })
        for (auto [mean, sd] : { std::pair { 0.0f, 1.0f }, std::pair { 2.0f, 0.5f }, std::pair { -10.0f, 7.0f } })
        {
            // GSL's Gaussian functions assume a mean of 0, hence the shift by the mean before the
            // call.
            expectProbability (stat_normal_cdf_f (x, mean, sd), gsl_cdf_gaussian_P (x - mean, sd), "cdf");
            // The upper tail is tested as a function of its own, because 1 - cdf would lose its
            // digits far to the right.
            expectProbability (stat_normal_sf_f (x, mean, sd), gsl_cdf_gaussian_Q (x - mean, sd), "sf");
        }
    EXPECT_EQ (stat_normal_cdf_f (0, 0, 1), 0.5f);
    // Without a positive deviation the distribution becomes a step at the mean: 1 above it, 0
    // below it and 0.5 exactly on it. The upper tail mirrors this, and a negative deviation is
    // treated the same way.
    EXPECT_EQ (stat_normal_cdf_f (2, 1, 0), 1.0f);
    EXPECT_EQ (stat_normal_sf_f (2, 1, 0), 0.0f);
    EXPECT_EQ (stat_normal_cdf_f (0.5f, 1, -1), 0.0f);
    EXPECT_EQ (stat_normal_sf_f (0.5f, 1, 0), 1.0f);
    EXPECT_EQ (stat_normal_cdf_f (1, 1, 0), 0.5f);
    EXPECT_EQ (stat_normal_sf_f (1, 1, 0), 0.5f);

    for (float level : { 0.5f, 0.9f, 0.95f, 0.99f, 0.999f })
    {
        const StatInterval interval = stat_normal_interval_f (10.0f, 2.0f, level);
        // The level is the central mass, so half of the rest lies on either side: 0.95 asks for
        // the 0.975 quantile, about 1.96, and gives roughly 6.08 to 13.92.
        const double z = gsl_cdf_ugaussian_Pinv ((1 + level) / 2);
        EXPECT_NEAR (interval.low, 10 - 2 * z, 1e-5) << level;
        EXPECT_NEAR (interval.high, 10 + 2 * z, 1e-5) << level;
    }
}

TEST (StatTests, HistogramAndNormalPlot)
{
    std::vector<int> bins (4, 0);
    const std::vector<float> x { 0, 0.25f, 0.999f, 1, 1.5f, -0.1f };
    // Bins are 0.25 wide. The values 0 and 0.25 open bins 0 and 1, while 0.999 and the upper limit
    // 1 both land in bin 3. The return value counts what lies outside, here 1.5 and -0.1.
    EXPECT_EQ (stat_histogram_f (x.data(), bins.data(), 6, 4, 0, 1), 2);
    EXPECT_EQ (bins, (std::vector<int> { 1, 1, 0, 2 }));
    // Takes the first three values, adding one each to bins 0, 1 and 3. Callers have to zero the
    // bins themselves when they want a fresh count.
    EXPECT_EQ (stat_histogram_f (x.data(), bins.data(), 3, 4, 0, 1), 0); // accumulates
    EXPECT_EQ (bins, (std::vector<int> { 2, 2, 0, 3 }));
    EXPECT_EQ (stat_histogram_f (x.data(), bins.data(), 0, 4, 0, 1), 0);
    // An empty range leaves the bins alone and reports all six values as outside.
    EXPECT_EQ (stat_histogram_f (x.data(), bins.data(), 6, 4, 1, 1), 6); // no width
    EXPECT_EQ (stat_histogram_f (x.data(), bins.data(), 6, 0, 0, 1), 6); // no bins
    EXPECT_EQ (bins, (std::vector<int> { 2, 2, 0, 3 }));

    std::vector<float> q (1), one { 3.0f };
    stat_normal_plot_f (q.data(), one.data(), 1, true);
    EXPECT_NEAR (q[0], 0.0f, 1e-7f);

    std::vector<float> obs { 3, -1, 2, 0, 1 }, quantiles (5);
    // With the flag set, the first array receives normal quantiles, and the observations are
    // sorted in place so that index i pairs up in both.
    stat_normal_plot_f (quantiles.data(), obs.data(), 5, true);
    EXPECT_EQ (obs, (std::vector<float> { -1, 0, 1, 2, 3 }));
    // Position (i + 0.625) / 5.25 is symmetric about the middle: i = 2 gives 2.625 / 5.25 = 0.5
    // and so a quantile of 0.
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR (quantiles[(size_t) i], gsl_cdf_ugaussian_Pinv ((i + 0.625) / 5.25), 1e-6) << i;
    std::vector<float> second { 9, 7, 8, 5, 6 };
    // With the flag cleared, the first array is an input, a second sample that is sorted in place
    // for comparison with the first.
    stat_normal_plot_f (second.data(), obs.data(), 5, false);
    EXPECT_EQ (second, (std::vector<float> { 5, 6, 7, 8, 9 }));
}

TEST (StatTests, TAndVarianceTests)
{
    // Summary statistics: one and two samples, one- and two-sided.
    const struct
    {
        float delta0;
        int nA;
        float meanA, varA;
        int nB;
        float meanB, varB;
    } tCases[] = {
        { 0, 10, 1.2f, 2.0f, 0, 0, 0 },
        { 0.5f, 25, 0.1f, 0.8f, 0, 0, 0 },
        { 0, 12, 5.0f, 1.5f, 15, 4.2f, 2.5f },
        { 1, 40, 3.0f, 4.0f, 30, 2.5f, 3.0f },
        { 0, 4, 10.0f, 9.0f, 5, 12.0f, 7.0f },
        { 0, 3000, 0.02f, 1.0f, 2500, 0.0f, 1.1f },
    };
    for (const auto& c : tCases)
    {
        double df, t, e;
        if (c.nB > 0)
        {
            df = c.nA + c.nB - 2;
            // The pooled variance weights each sample by its degrees of freedom. For the third
            // case that is (11 * 1.5 + 14 * 2.5) / 25 = 2.06.
            const double pooled = ((c.nA - 1) * (double) c.varA + (c.nB - 1) * (double) c.varB) / df;
            // The effect size is the difference in units of the deviation, free of sample size;
            // the next line brings in the counts to turn it into t.
            e = (c.meanA - c.meanB - c.delta0) / std::sqrt (pooled);
            t = e * std::sqrt ((double) c.nA * c.nB / (c.nA + c.nB));
        }
        else
        {
            df = c.nA - 1;
            e = (c.meanA - c.delta0) / std::sqrt ((double) c.varA);
            t = e * std::sqrt ((double) c.nA);
        }
        float tOut = 0;
        // The one-sided form measures the upper tail, so a mean below the hypothesis gives more
        // than 0.5, as checked further down. The t output is optional and is left null in the
        // second call.
        const StatTTestResult one = stat_t_test_f (c.delta0, c.nA, c.meanA, c.varA, true, c.nB, c.meanB, c.varB, &tOut);
        const StatTTestResult two = stat_t_test_f (c.delta0, c.nA, c.meanA, c.varA, false, c.nB, c.meanB, c.varB, nullptr);
        EXPECT_NEAR (tOut, t, 1e-5 * (1 + std::fabs (t)));
        EXPECT_NEAR (one.effectSize, e, 1e-5 * (1 + std::fabs (e)));
        expectProbability (one.pValue, gsl_cdf_tdist_Q (t, df), "one-sided t");
        expectProbability (two.pValue, 2 * gsl_cdf_tdist_Q (std::fabs (t), df), "two-sided t");
    }
    const StatTTestResult centred = stat_t_test_f (3.0f, 8, 3.0f, 1.0f, false, 0, 0, 0, nullptr);
    // When the mean equals the hypothesis, t is 0: the two-sided p-value is 1 and the one-sided
    // p-value 0.5.
    EXPECT_EQ (centred.pValue, 1.0f);
    EXPECT_EQ (stat_t_test_f (3.0f, 8, 3.0f, 1.0f, true, 0, 0, 0, nullptr).pValue, 0.5f);
    EXPECT_GT (stat_t_test_f (3.0f, 8, 2.0f, 1.0f, true, 0, 0, 0, nullptr).pValue, 0.5f);
    // Constant samples: the variance is raised to FLT_MIN and the tail cut off.
    EXPECT_EQ (stat_t_test_f (0, 5, 1.0f, 0.0f, false, 5, 2.0f, 0.0f, nullptr).pValue, 0.0f);
    // Equal constant samples have no difference to scale, so t stays 0 even with the tiny
    // variance.
    EXPECT_EQ (stat_t_test_f (0, 5, 1.0f, 0.0f, false, 5, 1.0f, 0.0f, nullptr).pValue, 1.0f);
    // One observation counts as two.
    EXPECT_EQ (stat_t_test_f (0, 1, 1.0f, 2.0f, false, 0, 0, 0, nullptr).pValue,
               stat_t_test_f (0, 2, 1.0f, 2.0f, false, 0, 0, 0, nullptr).pValue);

    // Variance tests: chi-square against a reference variance, F between two samples.
    for (auto [varA, nA, reference] : { std::tuple { 2.0f, 10, 1.0f }, std::tuple { 0.5f, 30, 1.2f }, std::tuple { 1.0f, 5, 1.0f } })
    {
        // For variance 2 from 10 values against a reference of 1, chi-square is 9 * 2 / 1 = 18
        // with 9 degrees of freedom. A second count of 0 makes varB the reference.
        const double chi2 = (nA - 1) * (double) varA / reference;
        expectProbability (stat_variance_test_f (varA, nA, reference, 0, true), gsl_cdf_chisq_Q (chi2, nA - 1), "chi2 one-sided");
        const double lower = gsl_cdf_chisq_P (chi2, nA - 1);
        // The distribution is not symmetric, so the two-sided value doubles the smaller tail
        // instead of doubling a fixed one.
        expectProbability (stat_variance_test_f (varA, nA, reference, 0, false), 2 * std::min (lower, 1 - lower), "chi2 two-sided");
    }
    for (auto [varA, nA, varB, nB] : { std::tuple { 2.0f, 10, 1.0f, 12 }, std::tuple { 0.7f, 20, 1.5f, 8 }, std::tuple { 3.0f, 6, 3.0f, 6 } })
    {
        // The first sample is the numerator and its n - 1 comes first in the F distribution: the
        // first case is F = 2 with 9 and 11 degrees of freedom.
        const double f = (double) varA / varB;
        const double upper = gsl_cdf_fdist_Q (f, nA - 1, nB - 1);
        expectProbability (stat_variance_test_f (varA, nA, varB, nB, true), upper, "F one-sided");
        expectProbability (stat_variance_test_f (varA, nA, varB, nB, false), 2 * std::min (upper, 1 - upper), "F two-sided");
    }
    // Equal variances and equal counts put F at its median, where both tails are 0.5 and the
    // doubled tail is 1.
    EXPECT_NEAR (stat_variance_test_f (3.0f, 6, 3.0f, 6, false), 1.0f, 1e-6f);
    EXPECT_EQ (stat_variance_test_f (0.0f, 6, 0.0f, 6, false), 1.0f);
    // Zero variance against a zero reference counts as no evidence either way, 0.5 one-sided,
    // while a positive variance against zero gives 0 in the next line.
    EXPECT_EQ (stat_variance_test_f (0.0f, 6, 0.0f, 0, true), 0.5f);
    EXPECT_EQ (stat_variance_test_f (1.0f, 6, 0.0f, 0, false), 0.0f);
}

TEST (StatTests, SampleTests)
{
    // Levene (mean-centred) and Brown-Forsythe (median-centred) as a t test of absolute deviations.
    const auto a = noise (30, 1, 0.0f, 1.0f), b = noise (25, 2, 0.5f, 2.0f);
    for (bool useMedian : { false, true })
    {
        std::vector<float> da = a, db = b;
        // The sample is passed by value, so sorting it leaves a and b in order. For 30 values the
        // median averages indices 14 and 15; for 25 it is index 12.
        const auto centre = [useMedian] (std::vector<float> v) {
            std::sort (v.begin(), v.end());
            return useMedian ? (v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2) : (float) meanOf (v);
        };
        // The centre is rounded to float before the deviations are formed, and must be computed
        // from the original sample, not from the deviations.
        const float ca = centre (a), cb = centre (b);
        for (auto& v : da)
            v = std::fabs (v - ca);
        for (auto& v : db)
            v = std::fabs (v - cb);
        const double df = 53;
        const double pooled = (29 * varianceOf (da) + 24 * varianceOf (db)) / df;
        // A pooled two-sample t on the absolute deviations, with 30 + 25 - 2 = 53 degrees of
        // freedom. Its sign is a minus b, which the one-sided check depends on.
        const double t = (meanOf (da) - meanOf (db)) / std::sqrt (pooled * (1.0 / 30 + 1.0 / 25));
        expectProbability (stat_levene_test_f (a.data(), 30, b.data(), 25, false, useMedian), 2 * gsl_cdf_tdist_Q (std::fabs (t), df), "levene");
        expectProbability (stat_levene_test_f (a.data(), 30, b.data(), 25, true, useMedian), gsl_cdf_tdist_Q (t, df), "levene one-sided");
    }

    // Chi-square goodness of fit.
    std::vector<float> obs { 10, 20 }, expected { 1, 1 };
    // The expected values are proportions on entry and are rescaled in place to the observed
    // total: 1 and 1 become 15 and 15. The statistic is then 25/15 + 25/15 = 10/3.
    const StatTestResult fair = stat_chi2_test_f (obs.data(), expected.data(), 2, 0, false);
    EXPECT_EQ (expected, (std::vector<float> { 15, 15 }));
    EXPECT_FLOAT_EQ (fair.statistic, 10.0f / 3.0f);
    expectProbability (fair.pValue, gsl_cdf_chisq_Q (10.0 / 3.0, 2), "chi2 of 2 cells"); // n - 0 constraints
    std::vector<float> counts { 18, 22, 30, 14, 16 }, model { 1, 1, 1.5f, 1, 0.5f };
    // One constraint leaves 5 - 1 = 4 degrees of freedom for the p-value.
    const StatTestResult dice = stat_chi2_test_f (counts.data(), model.data(), 5, 1, false);
    double chi2 = 0;
    const double scale = 100.0 / 5.0;
    for (int i = 0; i < 5; ++i)
    {
        // The proportions are written out again because the call has already rescaled model. Times
        // 20 they give 20, 20, 30, 20 and 10, and a statistic of 0.2 + 0.2 + 0 + 1.8 + 3.6 = 5.8.
        const double e = (i == 2 ? 1.5 : (i == 4 ? 0.5 : 1.0)) * scale;
        chi2 += (counts[(size_t) i] - e) * (counts[(size_t) i] - e) / e;
    }
    EXPECT_NEAR (dice.statistic, chi2, 1e-4);
    expectProbability (dice.pValue, gsl_cdf_chisq_Q (chi2, 4), "chi2 of 5 cells");
    std::vector<float> same { 4, 6 }, sameExpected { 4, 6 };
    const StatTestResult identical = stat_chi2_test_f (same.data(), sameExpected.data(), 2, 0, false);
    EXPECT_EQ (identical.statistic, 0.0f);
    EXPECT_EQ (identical.pValue, 1.0f);
    std::vector<float> yatesExpected { 1, 1 };
    // The continuity correction takes 0.5 off each absolute difference before squaring: |10 - 15|
    // - 0.5 = 4.5.
    EXPECT_FLOAT_EQ (stat_chi2_test_f (obs.data(), yatesExpected.data(), 2, 0, true).statistic, 2 * 4.5f * 4.5f / 15);

    // Exact binomial test.
    for (auto [prob, k, n] : { std::tuple { 0.5f, 7, 10 }, std::tuple { 0.3f, 2, 20 }, std::tuple { 0.1f, 5, 12 }, std::tuple { 0.7f, 70, 100 } })
    {
        // GSL's Q is the probability of strictly more than its argument, so k - 1 gives at least
        // k. The guard keeps k = 0 from wrapping round as an unsigned number.
        const double atLeast = k > 0 ? gsl_cdf_binomial_Q ((unsigned) k - 1, prob, (unsigned) n) : 1.0;
        const double atMost = gsl_cdf_binomial_P ((unsigned) k, prob, (unsigned) n);
        expectProbability (stat_binomial_test_f (prob, k, n, true), atLeast, "binomial one-sided");
        // The side is chosen by comparing k with the expected count: 7 against 5 takes the upper
        // tail, 2 against 6 the lower. Near the expected count a tail can exceed one half, so the
        // doubled value is capped at 1.
        const double tail = (float) k > (float) n * prob ? atLeast : atMost;
        expectProbability (stat_binomial_test_f (prob, k, n, false), std::min (1.0, 2 * tail), "binomial two-sided");
    }
    // Eleven successes in ten trials cannot happen, which gives 0, whereas at least zero successes
    // is certain and gives 1.
    EXPECT_EQ (stat_binomial_test_f (0.5f, 11, 10, false), 0.0f);
    EXPECT_EQ (stat_binomial_test_f (0.5f, 0, 10, true), 1.0f);
    EXPECT_EQ (stat_binomial_test_f (0.5f, 5, 10, false), 1.0f);
}

TEST (StatTests, OutliersAndGrubbs)
{
    std::vector<float> x { 1, 2, 3, 4, 100 }, scores (5);
    // The median is 3 and the median absolute deviation 1, so the value 100 lies 97 deviations
    // out. Scores are shifted by -1, which makes a positive score mark an outlier, and the return
    // value counts them.
    EXPECT_EQ (stat_outlier_scores_f (scores.data(), x.data(), 5, 1.0f), 1);
    EXPECT_NEAR (scores[4], 97.0f / 5.18f - 1.0f, 1e-4f);
    for (int i = 0; i < 4; ++i)
        EXPECT_LT (scores[(size_t) i], 0.0f);
    std::vector<float> flat (4, 2.0f), flatScores (4);
    // Constant data have a median absolute deviation of 0; the score still comes out as -1 and not
    // as NaN.
    EXPECT_EQ (stat_outlier_scores_f (flatScores.data(), flat.data(), 4, 1.0f), 0);
    EXPECT_EQ (flatScores, (std::vector<float> (4, -1.0f)));

    // 0 .. 19: t = sqrt 3 with 18 degrees of freedom, and the p-value is not clamped.
    std::vector<float> ramp (20);
    std::iota (ramp.begin(), ramp.end(), 0.0f);
    int index = -1;
    // The mean is 9.5, so 0 and 19 are equally far from it. The factor 40 is twice the sample
    // size, a correction for testing each value on both sides, and it can lift the result above 1.
    const float p = stat_grubbs_test_f (ramp.data(), 20, &index, nullptr);
    EXPECT_EQ (index, 0); // the first of the two extremes
    expectProbability (p, 40 * gsl_cdf_tdist_Q (std::sqrt (3.0), 18), "grubbs");
    EXPECT_GT (p, 1.0f);

    const std::vector<float> sample { 2.1f, 1.9f, 2.0f, 2.2f, 1.8f, 2.05f, 3.4f };
    // The optional summary holds the mean first and the variance second, not the deviation.
    // Swapping them would still compile.
    const float summary[2] = { (float) meanOf (sample), (float) varianceOf (sample) };
    const float withSummary = stat_grubbs_test_f (sample.data(), 7, &index, summary);
    EXPECT_EQ (index, 6);
    const double g = (sample[6] - meanOf (sample)) / std::sqrt (varianceOf (sample));
    // Turns the largest standardised distance g into a t value with n - 2 degrees of freedom; for
    // n = 7 the constants are n - 2 = 5 and (n - 1) squared = 36.
    const double t = std::sqrt (5 * 7 * g * g / (36 - 7 * g * g));
    expectProbability (withSummary, 14 * gsl_cdf_tdist_Q (t, 5), "grubbs with summary");
    // Without a summary the routine works out mean and variance itself, and the index output may
    // be null. The small tolerance allows for the different rounding of the two routes.
    EXPECT_NEAR (stat_grubbs_test_f (sample.data(), 7, nullptr, nullptr), withSummary, 1e-5f);

    const std::vector<float> pair { 1, 5 };
    // Two values leave n - 2 = 0 degrees of freedom, so the result is a fixed 0, with the index at
    // the first value.
    EXPECT_EQ (stat_grubbs_test_f (pair.data(), 2, &index, nullptr), 0.0f);
    EXPECT_EQ (index, 0);
}

/*
 * Tests linear regression and polynomial fitting against exact data, hand-made edge cases and a
 * long double solver. The fitting calls write coefficients to the first argument and replace the
 * response with residuals, so a test that needs the response again keeps a copy. Regression can
 * also fill a pair of p-value and F statistic, the standard errors, and a cache of the normal
 * matrix that a later call reuses. The solver works from explicit design columns, including the
 * column of ones that the regression adds by itself.
 */
#include "toolkit/vector/vector.h"
#include "ToolkitNoise.h"

#include <gsl/gsl_cdf.h>
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <random>
#include <vector>

namespace
{
using toolkit_test::noise;

// Least squares by the normal equations in long double: coefficients and (X'X)^-1.
struct Reference
{
    // The inverse is stored row by row, so with k columns the diagonal entry for coefficient j is
    // at j * k + j. The standard errors are built from those diagonal entries.
    std::vector<long double> coef, inverse;
};

// Solves by Gauss-Jordan elimination on one augmented matrix, which yields coefficients and
// inverse together. Columns must be linearly independent, because each pivot is used as a divisor.
// A null weights pointer counts each observation once.
Reference leastSquares (const std::vector<std::vector<float>>& columns, const std::vector<float>& y,
                        const std::vector<float>* weights = nullptr)
{
    const size_t k = columns.size(), m = y.size();
    std::vector<long double> a (k * k), aug (k * (2 * k + 1));
    // A row holds the normal matrix in columns 0 to k - 1, the identity in k to 2k - 1 and the
    // right-hand side in 2k. With k = 3 a row is 7 wide and the right-hand side is column 6.
    for (size_t r = 0; r < k; ++r)
    {
        for (size_t c = 0; c < k; ++c)
        {
            long double s = 0;
            for (size_t i = 0; i < m; ++i)
                s += (weights ? (*weights)[i] : 1.0L) * columns[r][i] * columns[c][i];
            aug[r * (2 * k + 1) + c] = s;
        }
        aug[r * (2 * k + 1) + k + r] = 1;
        long double s = 0;
        for (size_t i = 0; i < m; ++i)
            s += (weights ? (*weights)[i] : 1.0L) * columns[r][i] * y[i];
        aug[r * (2 * k + 1) + 2 * k] = s;
    }
    const size_t w = 2 * k + 1;
    for (size_t j = 0; j < k; ++j)
    {
        // Picks the largest remaining entry of the column as pivot, which limits rounding error
        // and avoids dividing by a zero that a row swap can move away.
        size_t p = j;
        for (size_t r = j + 1; r < k; ++r)
            if (std::fabs (aug[r * w + j]) > std::fabs (aug[p * w + j]))
                p = r;
        // Swapping entire rows carries the identity part and the right-hand side along; without
        // that the inverse and coefficients would belong to other equations. When p equals j the
        // swap changes nothing.
        for (size_t c = 0; c < w; ++c)
            std::swap (aug[j * w + c], aug[p * w + c]);
        // Rows above the pivot are cleared as well as those below, so no back substitution is
        // needed afterwards.
        for (size_t r = 0; r < k; ++r)
            if (r != j)
            {
                // The factor is fixed before the inner loop, since that loop overwrites aug[r * w
                // + j], from which it is computed.
                const long double f = aug[r * w + j] / aug[j * w + j];
                for (size_t c = 0; c < w; ++c)
                    aug[r * w + c] -= f * aug[j * w + c];
            }
    }
    Reference out;
    for (size_t r = 0; r < k; ++r)
    {
        // Pivots were never scaled to 1, so each row is divided by its own diagonal entry here.
        out.coef.push_back (aug[r * w + 2 * k] / aug[r * w + r]);
        for (size_t c = 0; c < k; ++c)
            out.inverse.push_back (aug[r * w + k + c] / aug[r * w + r]);
    }
    return out;
}
} // namespace

TEST (StatFitting, RegressionCases)
{
    // y = 2x + 1 exactly.
    std::vector<float> x { 1, 2, 3, 4, 5 }, y { 3, 5, 7, 9, 11 }, coef (2), stats (2), stdErr (2);
    // The intercept comes first in coef, followed by the slopes. After this call y holds
    // residuals, which is why the loop below expects values near 0.
    const StatRegressionFit exact = stat_linear_regression_f (coef.data(), x.data(), y.data(), 5, 1, stats.data(), stdErr.data(), nullptr);
    EXPECT_NEAR (coef[0], 1.0f, 1e-5f);
    EXPECT_NEAR (coef[1], 2.0f, 1e-5f);
    EXPECT_NEAR (exact.rSquared, 1.0f, 1e-6f);
    for (float r : y)
        EXPECT_NEAR (r, 0.0f, 1e-5f);
    EXPECT_NEAR (stats[0], 0.0f, 1e-6f);
    // Residuals near zero make the F statistic huge and its p-value, in stats[0], vanish.
    EXPECT_GT (stats[1], 1e6f);

    // A constant response, and the intercept alone.
    std::vector<float> flat (5, 4.0f);
    const StatRegressionFit constant = stat_linear_regression_f (coef.data(), x.data(), flat.data(), 5, 1, nullptr, nullptr, nullptr);
    EXPECT_EQ (constant.rSquared, 1.0f);
    EXPECT_EQ (constant.fitScore, 87.3365478515625f);
    std::vector<float> values { 1, 2, 4, 9 }, intercept (1), interceptStats (2);
    // With zero predictors the x pointer may be null, and the intercept is the mean: (1 + 2 + 4 +
    // 9) / 4 = 4. There is no slope to test, so the statistics take fixed values.
    stat_linear_regression_f (intercept.data(), nullptr, values.data(), 4, 0, interceptStats.data(), nullptr, nullptr);
    EXPECT_FLOAT_EQ (intercept[0], 4.0f);
    EXPECT_EQ (interceptStats, (std::vector<float> { 0.0f, FLT_MAX }));

    // As many coefficients as observations: no standard errors and no F test.
    std::vector<float> two { 1, 2 }, twoY { 5, 3 }, twoCoef (2), twoStats (2), twoErr (2, 9.0f);
    // Two points and two coefficients leave 2 - 1 - 1 = 0 degrees of freedom. The errors start at
    // 9, so reading 0 proves that the call wrote them.
    stat_linear_regression_f (twoCoef.data(), two.data(), twoY.data(), 2, 1, twoStats.data(), twoErr.data(), nullptr);
    EXPECT_EQ (twoErr, (std::vector<float> { 0, 0 }));
    EXPECT_EQ (twoStats, (std::vector<float> { 0.0f, FLT_MAX }));

    // A singular normal matrix (two equal predictors) gives zero coefficients, residuals = y.
    std::vector<float> same { 1, 2, 3, 1, 2, 3 }, sameY { 1, 5, 2 }, sameCoef (3, 9.0f);
    // Predictors lie one after the other, so the six values are two columns of three. The
    // coefficients start at 9 to show that the zeros are written.
    stat_linear_regression_f (sameCoef.data(), same.data(), sameY.data(), 3, 2, nullptr, nullptr, nullptr);
    EXPECT_EQ (sameCoef, (std::vector<float> { 0, 0, 0 }));
    EXPECT_EQ (sameY, (std::vector<float> { 1, 5, 2 }));
}

TEST (StatFitting, RegressionInferenceAgainstReferences)
{
    const int m = 40, p = 2;
    const auto x1 = noise (m, 1, 3.0f), x2 = noise (m, 2, 1.0f), e = noise (m, 3, 0.5f);
    // Column by column layout: the 40 values of x1, then the 40 of x2, with no column of ones.
    std::vector<float> X (x1);
    X.insert (X.end(), x2.begin(), x2.end());
    std::vector<float> y ((size_t) m);
    for (int i = 0; i < m; ++i)
        y[(size_t) i] = 1.5f + 0.8f * x1[(size_t) i] - 0.3f * x2[(size_t) i] + e[(size_t) i];
    // Saved because the fit overwrites y, while the reference sums and the later calls still need
    // the original values.
    const std::vector<float> response = y;

    const Reference ref = leastSquares ({ std::vector<float> ((size_t) m, 1.0f), x1, x2 }, response);
    long double sst = 0, sse = 0, mean = 0;
    for (float v : response)
        mean += v;
    mean /= m;
    for (int i = 0; i < m; ++i)
    {
        const long double fit = ref.coef[0] + ref.coef[1] * x1[(size_t) i] + ref.coef[2] * x2[(size_t) i];
        sse += (response[(size_t) i] - fit) * (response[(size_t) i] - fit);
        sst += (response[(size_t) i] - mean) * (response[(size_t) i] - mean);
    }
    // The unexplained share of the variation, 1 - R squared; the F statistic and the fit score
    // below both derive from it.
    const double r = (double) (sse / sst);
    // Mean square of the 2 slopes over the residual mean square with 40 - 2 - 1 = 37 degrees of
    // freedom.
    const double f = (1 - r) / p / (r / (m - p - 1));

    // The cache has room for 3 by 3 entries, one row per coefficient. It starts zeroed, and its
    // first entry is checked after the call to see that it was filled.
    std::vector<float> coef (3), stats (2), stdErr (3), cache (9, 0.0f);
    const StatRegressionFit fit = stat_linear_regression_f (coef.data(), X.data(), y.data(), m, p, stats.data(), stdErr.data(), cache.data());
    for (int k = 0; k < 3; ++k)
    {
        EXPECT_NEAR (coef[(size_t) k], (double) ref.coef[(size_t) k], 1e-4) << k;
        // Standard error of coefficient k: the residual variance sse / 37 times the k-th diagonal
        // entry of the inverse, under a root.
        const double se = std::sqrt ((double) (ref.inverse[(size_t) (k * 3 + k)] * sse / (m - 3)));
        EXPECT_NEAR (stdErr[(size_t) k], se, 1e-4 * (1 + se)) << k;
    }
    for (int i = 0; i < m; ++i)
    {
        const long double fitted = ref.coef[0] + ref.coef[1] * x1[(size_t) i] + ref.coef[2] * x2[(size_t) i];
        EXPECT_NEAR (y[(size_t) i], (double) (response[(size_t) i] - fitted), 1e-4) << i;
    }
    EXPECT_NEAR (fit.rSquared, 1 - r, 1e-5);
    // The score takes off 2 per coefficient over m: 2 * 3 / 40 = 0.15.
    EXPECT_NEAR (fit.fitScore, -std::log (r) - 6.0 / m, 1e-4);
    EXPECT_NEAR (stats[1], f, 1e-3 * f);
    EXPECT_NEAR (stats[0], gsl_cdf_fdist_Q (f, p, m - p - 1), 1e-6);
    EXPECT_GT (cache[0], 0.0f);

    // The second call takes the normal matrix from the cache and gives the same fit.
    std::vector<float> again = response, coef2 (3);
    stat_linear_regression_f (coef2.data(), X.data(), again.data(), m, p, nullptr, nullptr, cache.data());
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR (coef2[(size_t) k], coef[(size_t) k], 1e-6) << k;
    // A cache that says it is filled is used as it stands.
    std::vector<float> identityCache (9, 0.0f);
    mat_identity_f (identityCache.data(), 3);
    std::vector<float> fromCache = response, coef3 (3);
    // With an identity in place of the normal matrix the coefficients become plain products of the
    // columns with the response, and for the column of ones that is the sum. A cache must
    // therefore not be carried over to other predictors, as the call would not notice.
    stat_linear_regression_f (coef3.data(), X.data(), fromCache.data(), m, p, nullptr, nullptr, identityCache.data());
    EXPECT_FLOAT_EQ (coef3[0], vec_sum_f (response.data(), m));
}

TEST (StatFitting, PolynomialFits)
{
    std::vector<float> x, y;
    // Nine points on 3 - x + x * x / 2; at x = -4 the value is 3 + 4 + 8 = 15. Coefficients come
    // back in rising powers.
    for (int i = -4; i <= 4; ++i)
    {
        x.push_back ((float) i);
        y.push_back (3.0f - (float) i + 0.5f * (float) (i * i));
    }
    std::vector<float> coef (3);
    stat_poly_fit_f (coef.data(), 2, 9, x.data(), y.data(), nullptr);
    EXPECT_NEAR (coef[0], 3.0f, 1e-5f);
    EXPECT_NEAR (coef[1], -1.0f, 1e-5f);
    EXPECT_NEAR (coef[2], 0.5f, 1e-5f);
    for (float r : y)
        EXPECT_NEAR (r, 0.0f, 1e-4f);

    // Degree 0 with weights: the weighted mean.
    std::vector<float> v { 1, 2, 10 }, w { 1, 1, 2 }, c0 (1);
    // (1 * 1 + 1 * 2 + 2 * 10) / 4 = 23/4, while the unweighted mean would be 13/3, so ignored
    // weights would show.
    stat_poly_fit_f (c0.data(), 0, 3, x.data(), v.data(), w.data());
    EXPECT_FLOAT_EQ (c0[0], 23.0f / 4.0f);

    // A weighted cubic fit to noisy data against weighted least squares in long double.
    const int m = 50;
    const auto xs = noise (m, 5, 20.0f), e = noise (m, 6, 1.0f), weights = noise (m, 7, 1.0f);
    std::vector<float> wt ((size_t) m), ys ((size_t) m);
    std::vector<std::vector<float>> powers (4, std::vector<float> ((size_t) m));
    for (int i = 0; i < m; ++i)
    {
        const float t = xs[(size_t) i];
        wt[(size_t) i] = 1.5f + weights[(size_t) i];
        ys[(size_t) i] = 2.0f - 0.5f * t + 0.03f * t * t - 0.001f * t * t * t + e[(size_t) i];
        // Column k holds t to the power k, giving the general solver the same polynomial model in
        // the same coefficient order.
        for (int k = 0; k < 4; ++k)
            powers[(size_t) k][(size_t) i] = (float) std::pow (t, k);
    }
    const Reference ref = leastSquares (powers, ys, &wt);
    std::vector<float> cubic (4), residuals = ys;
    stat_poly_fit_f (cubic.data(), 3, m, xs.data(), residuals.data(), wt.data());
    // The tolerance shrinks tenfold per power, from 2e-4 for the constant to 2e-7 for the cubic
    // term, plus a small floor. Higher coefficients are smaller and multiply larger powers of x,
    // so one common tolerance would hardly test them.
    for (int k = 0; k < 4; ++k)
        EXPECT_NEAR (cubic[(size_t) k], (double) ref.coef[(size_t) k], 2e-4 * std::pow (10.0, -k) + 1e-7) << k;
}

/*
 * Fits least-squares models through the normal equations: a linear one with an intercept and p
 * predictors, and a polynomial of degree d with optional weights. Both gather sums of products,
 * hand them to mat_solve_f, take a return of 0 as failure and then write zero coefficients. Both
 * also overwrite y with the residuals, so a caller that still needs the response must keep a copy.
 * The linear fit compares the variance of y before and after that step, and R squared, the fit
 * score, the standard errors and the F test follow from the ratio.
 */
#include "toolkit/math/math.h"
#include "toolkit/vector/vector.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace
{
constexpr float perfectFitScore = 87.3365478515625f; // the float nearest -ln FLT_MIN
constexpr int largeSample = 999999;                  // beyond it the F test's tail goes through P(a, x)
constexpr float largeSampleFloor = 9.999999974752427e-07f;

// Row-major view of an n by n array that it does not own; with n = 3, element (1, 2) is a[5].
struct Matrix
{
    float* a;
    int64_t n;
    float& operator() (int64_t r, int64_t c) const { return a[r * n + c]; }
};

// The normal matrix of the intercept and the p predictors.
void buildNormalMatrix (const Matrix& A, const float* X, int m, int p)
{
    // Predictors lie one after another, m values each, and count from 1 because index 0 is the
    // intercept.
    const auto predictor = [X, m] (int k) { return X + (int64_t) (k - 1) * m; };
    A (0, 0) = (float) m;
    for (int k = 1; k <= p; ++k)
    {
        A (0, k) = A (k, 0) = vec_sum_f (predictor (k), m);
        A (k, k) = vec_energy_f (predictor (k), m);
        for (int j = 1; j < k; ++j)
            A (j, k) = A (k, j) = vec_dot_f (predictor (j), predictor (k), m);
    }
}

// p-value and statistic of the overall F test for the residual ratio r = SSres/SStot.
void fTest (float* stats, float r, int m, int p, int coefficients)
{
    const float d1 = (float) p, d2 = (float) (m - coefficients);
    if (p <= 0 || m - coefficients <= 0)
    {
        stats[0] = 0.0f;
        stats[1] = FLT_MAX;
    }
    else if (m <= largeSample)
    {
        // The upper tail of F is I_r(d2/2, d1/2) because r = d2/(d2 + d1 F). With r = 0.25, d1 = 1
        // and d2 = 3, F is 9 and 3/(3 + 9) gives 0.25 back.
        stats[0] = math_incomplete_beta_f (r, d2 / 2.0f, d1 / 2.0f);
        // The floor keeps the quotient finite when r is 0, as it is for a response without
        // variance.
        stats[1] = (1.0f - r) * d2 / std::max (r * d1, d2 * FLT_MIN);
    }
    else if (r > largeSampleFloor)
    {
        const float f = (1.0f - r) * d2 / (r * d1);
        const float h = d1 / 2.0f;
        // As d2 grows the bracketed ratio tends to 1 and x to d1 f/2, half the limiting chi-square
        // value.
        const float x = f * h * ((0.16666667f * d1 * f + (h + d2 - 1.0f)) / (0.6666667f * d1 * f + d2));
        stats[0] = 1.0f - math_incomplete_gamma_f (h, x);
        stats[1] = f;
    }
    else
    {
        stats[0] = 0.0f;
        stats[1] = FLT_MAX;
    }
}
} // namespace

// coef receives p + 1 values, intercept first. stats, stdErr and cache may each be null; stats
// takes two values, stdErr p + 1 and cache (p + 1) squared.
StatRegressionFit stat_linear_regression_f (float* coef, const float* X, float* y, int m, int p, float* stats,
                                            float* stdErr, float* cache)
{
    if (p < 0)
    {
        const float nan = std::numeric_limits<float>::quiet_NaN();
        return { nan, nan };
    }

    const int k = p + 1;
    const size_t cells = (size_t) k * (size_t) k;
    const auto predictor = [X, m] (int j) { return X + (int64_t) (j - 1) * m; };

    std::vector<float> b ((size_t) k);
    b[0] = vec_sum_f (y, m);
    for (int j = 1; j <= p; ++j)
        b[(size_t) j] = vec_dot_f (predictor (j), y, m);

    std::vector<float> normal (cells);
    // Element (0, 0) of a built matrix is m, so a positive cache[0] marks a filled cache. The
    // caller must set it to 0 before the first use and whenever X, m or p changes, since nothing
    // here compares them.
    if (cache != nullptr && cache[0] > 0.0f)
    {
        std::copy (cache, cache + cells, normal.begin());
    }
    else
    {
        buildNormalMatrix ({ normal.data(), k }, X, m, p);
        if (cache != nullptr)
            std::copy (normal.begin(), normal.end(), cache);
    }

    if (stdErr != nullptr)
    {
        // Solving against the identity yields the inverse, whose diagonal the standard errors
        // need; it is parked in stdErr until the residual variance is known.
        std::vector<float> inverse (cells);
        mat_identity_f (inverse.data(), k);
        if (mat_solve_f (inverse.data(), normal.data(), k, k) != 0.0f)
        {
            for (int i = 0; i < k; ++i)
                stdErr[i] = inverse[(size_t) i * (size_t) k + (size_t) i];
            mat_mul_vec_f (coef, inverse.data(), b.data(), k, k);
        }
        else
        {
            std::fill (stdErr, stdErr + k, 0.0f);
            std::fill (coef, coef + k, 0.0f);
        }
    }
    else if (mat_solve_f (b.data(), normal.data(), k, 1) != 0.0f)
    {
        std::copy (b.begin(), b.end(), coef);
    }
    else
    {
        std::fill (coef, coef + k, 0.0f);
    }

    // Must be taken before the loops below turn y into residuals.
    const float responseVariance = stat_variance_f (y, m);
    for (int i = 0; i < m; ++i)
        y[i] = y[i] - coef[0];
    for (int j = 1; j <= p; ++j)
    {
        const float* xj = predictor (j);
        const float c = -coef[j];
        for (int i = 0; i < m; ++i)
            y[i] = y[i] + xj[i] * c;
    }
    const float residualVariance = stat_variance_f (y, m);

    StatRegressionFit fit { 1.0f, perfectFitScore };
    float r = 0.0f;
    if (responseVariance > FLT_MIN)
    {
        // With variances 4 and 1, r is 0.25 and R squared 0.75; for k = 2 and m = 8 the score is
        // ln 4 - 0.5, about 0.886. The floor keeps the logarithm finite.
        r = std::max (residualVariance / responseVariance, FLT_MIN);
        fit.rSquared = 1.0f - r;
        fit.fitScore = -std::log (r) - ((float) k + (float) k) / (float) m;
    }

    if (stdErr != nullptr)
    {
        if (k < m)
        {
            // Changes the variance's divisor from m - 1 to the m - k residual degrees of freedom;
            // m = 10 and k = 2 give a factor of 9/8.
            const float residualMeanSquare = ((float) (m - 1) / (float) (m - k)) * residualVariance;
            for (int i = 0; i < k; ++i)
                stdErr[i] = std::sqrt (stdErr[i] * residualMeanSquare);
        }
        else
        {
            std::fill (stdErr, stdErr + k, 0.0f);
        }
    }

    if (stats != nullptr)
        fTest (stats, r, m, p, k);
    return fit;
}

// coef receives d + 1 values in ascending powers; a null w weights every point by 1.
void stat_poly_fit_f (float* coef, int d, int m, const float* x, float* y, const float* w)
{
    if (d < 0 || m < 1)
        return;

    const int size = d + 1;
    std::vector<float> xs (x, x + m), t (x, x + m), sums ((size_t) 2 * (size_t) size), b ((size_t) size);

    // Scale the abscissae into [-1, 1] by the largest magnitude.
    for (float& v : t)
        v = std::fabs (v);
    const float s = 1.0f / t[(size_t) vec_argmax_f (t.data(), m)];
    vec_scale_f (xs.data(), s, m);

    if (w != nullptr)
        std::copy (w, w + m, t.begin());
    else
        std::fill (t.begin(), t.end(), 1.0f);

    // Power sums S[k] = sum w xs^k and moments b[k] = sum w xs^k y.
    for (int k = 0; k <= 2 * d; ++k)
    {
        // On pass k, t holds w xs^k. The matrix needs sums up to 2d, the right-hand side only up
        // to d.
        sums[(size_t) k] = vec_sum_f (t.data(), m);
        if (k <= d)
            b[(size_t) k] = vec_dot_f (t.data(), y, m);
        vec_mul_f (t.data(), xs.data(), m);
    }

    std::vector<float> hankel ((size_t) size * (size_t) size);
    for (int r = 0; r < size; ++r)
        for (int c = 0; c < size; ++c)
            hankel[(size_t) r * (size_t) size + (size_t) c] = sums[(size_t) (r + c)];

    if (mat_solve_f (b.data(), hankel.data(), size, 1) != 0.0f)
        std::copy (b.begin(), b.end(), coef);
    else
        std::fill (coef, coef + size, 0.0f);
    // The solution is a polynomial in s x; rescaling its coefficients lets the loop below evaluate
    // it at the raw x.
    math_poly_scale_arg_f (coef, s, d);

    for (int j = 0; j < m; ++j)
    {
        float v = coef[d];
        for (int i = d - 1; i >= 0; --i)
            v = v * x[j] + coef[i];
        y[j] = y[j] - v;
    }
}

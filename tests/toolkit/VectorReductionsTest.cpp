#include "toolkit/vector/vector.h"
#include "ToolkitNoise.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace
{
constexpr float qnan = std::numeric_limits<float>::quiet_NaN();

using toolkit_test::noise;

// The stated order: a float partial over the first n mod B terms, a fresh float partial per block of
// B terms, every partial added in double, the total rounded to float.
float blocked (const std::vector<float>& terms, size_t block)
{
    const size_t head = terms.size() % block;
    float partial = 0.0f;
    for (size_t i = 0; i < head; ++i)
        partial += terms[i];
    double total = partial;
    for (size_t start = head; start < terms.size(); start += block)
    {
        float sum = 0.0f;
        for (size_t j = start; j < start + block; ++j)
            sum += terms[j];
        total += sum;
    }
    return (float) total;
}

long double exactSum (const std::vector<float>& terms)
{
    long double sum = 0;
    for (auto t : terms)
        sum += t;
    return sum;
}
} // namespace

TEST (VectorReductions, SumsFollowTheBlockedOrder)
{
    for (int n : { 0, 1, 7, 8, 9, 15, 16, 17, 33, 1000000 })
    {
        const auto a = noise (n, (unsigned) n + 1), b = noise (n, (unsigned) n + 2);
        std::vector<float> squares, products;
        for (int i = 0; i < n; ++i)
        {
            squares.push_back (a[(size_t) i] * a[(size_t) i]);
            products.push_back (a[(size_t) i] * b[(size_t) i]);
        }

        EXPECT_EQ (vec_sum_f (a.data(), n), blocked (a, 16)) << "n = " << n;
        EXPECT_EQ (vec_energy_f (a.data(), n), blocked (squares, 8)) << "n = " << n;
        EXPECT_EQ (vec_dot_f (a.data(), b.data(), n), blocked (products, 16)) << "n = " << n;

        // And close to the exact sums: each block adds at most its own rounding.
        const double bound = 1e-6 * std::sqrt ((double) n + 1) + 1e-30;
        EXPECT_NEAR (vec_sum_f (a.data(), n), (double) exactSum (a), bound * std::sqrt ((double) n + 1)) << "n = " << n;
        const auto exactEnergy = (double) exactSum (squares);
        EXPECT_NEAR (vec_energy_f (a.data(), n), exactEnergy, bound * exactEnergy) << "n = " << n;
    }

    // One large head term: the block of 16 ones is added in float before it meets 1e8 in double,
    // where a plain float loop would lose every one.
    std::vector<float> ones (17, 1.0f);
    ones[0] = 1.0e8f;
    EXPECT_EQ (vec_sum_f (ones.data(), 17), 100000016.0f);

    // The distance uses one float accumulator in ascending order.
    const auto a = noise (101, 3), b = noise (101, 4);
    float distance = 0.0f;
    for (size_t i = 0; i < a.size(); ++i)
        distance += (a[i] - b[i]) * (a[i] - b[i]);
    EXPECT_EQ (vec_distance2_f (a.data(), b.data(), 101), distance);
}

TEST (VectorReductions, EnergyDerivedValuesAndNormalisation)
{
    EXPECT_EQ (vec_sum_f (nullptr, 0), 0.0f);
    EXPECT_EQ (vec_energy_f (nullptr, -3), 0.0f);
    EXPECT_EQ (vec_norm_f (nullptr, 0), 0.0f);
    EXPECT_EQ (vec_dot_f (nullptr, nullptr, 0), 0.0f);
    EXPECT_EQ (vec_distance2_f (nullptr, nullptr, 0), 0.0f);
    EXPECT_TRUE (std::isnan (vec_mean_power_f (nullptr, 0)));
    EXPECT_TRUE (std::isnan (vec_rms_f (nullptr, 0)));

    const std::vector<float> values { 3, 4, 0, 0 };
    EXPECT_EQ (vec_norm_f (values.data(), 4), 5.0f);
    EXPECT_EQ (vec_mean_power_f (values.data(), 4), 6.25f);
    EXPECT_EQ (vec_rms_f (values.data(), 4), 2.5f);

    std::vector<float> x { 3, 4, 0 };
    EXPECT_EQ (vec_normalize_f (x.data(), 3), 0.2f);
    EXPECT_EQ (x, (std::vector<float> { 3 * 0.2f, 4 * 0.2f, 0 }));

    std::vector<float> tiny { 1e-30f, 1e-30f, 0 };
    EXPECT_EQ (vec_normalize_f (tiny.data(), 3), 1.0f);
    EXPECT_EQ (tiny, (std::vector<float> { 1e-30f, 1e-30f, 0 }));
    EXPECT_EQ (vec_normalize_f (nullptr, 0), 1.0f);

    // Energy overflowing to infinity gives the gain 0.
    std::vector<float> huge { 1e20f, 1e20f };
    EXPECT_EQ (vec_normalize_f (huge.data(), 2), 0.0f);
    EXPECT_EQ (huge, (std::vector<float> { 0, 0 }));
}

TEST (VectorReductions, IndexSearchesKeepTheFirstBest)
{
    const std::vector<float> x { 3, 1, 3, -5, -5, 2, 3, -5, 0 };
    const int n = (int) x.size();
    EXPECT_EQ (vec_argmax_f (x.data(), n), 0);
    EXPECT_EQ (vec_argmin_f (x.data(), n), 3);
    EXPECT_EQ (vec_argfar_f (x.data(), 0.0f, n), 3);
    EXPECT_EQ (vec_argnear_f (x.data(), 2.5f, n), 0);

    // A NaN never takes over, and one at the start keeps index 0.
    const std::vector<float> withNan { 1, qnan, 5, qnan };
    EXPECT_EQ (vec_argmax_f (withNan.data(), 4), 2);
    const std::vector<float> nanFirst { qnan, 9, -9 };
    EXPECT_EQ (vec_argmax_f (nanFirst.data(), 3), 0);
    EXPECT_EQ (vec_argmin_f (nanFirst.data(), 3), 0);

    // Without elements (or, for the distance searches, with one) nothing is read.
    EXPECT_EQ (vec_argmax_f (nullptr, 0), 0);
    EXPECT_EQ (vec_argmin_f (nullptr, -2), 0);
    EXPECT_EQ (vec_argfar_f (nullptr, 1.0f, 1), 0);
    EXPECT_EQ (vec_argnear_f (nullptr, 1.0f, 0), 0);
}

TEST (VectorReductions, RunningOperations)
{
    std::vector<float> sums { 1, 2, 3, 0.5f };
    vec_cumsum_f (sums.data(), 4);
    EXPECT_EQ (sums, (std::vector<float> { 1, 3, 6, 6.5f }));

    // The accumulator carries the unrounded sum: 2^24 + 1 is stored as 2^24, but the next 1 lands
    // on 2^24 + 2.
    std::vector<float> carried { 16777216.0f, 1, 1 };
    vec_cumsum_f (carried.data(), 3);
    EXPECT_EQ (carried, (std::vector<float> { 16777216.0f, 16777216.0f, 16777218.0f }));

    // t^3 at 9 points over [0, 1]: the fourth-order stencil is exact inside.
    std::vector<float> cubic (9);
    for (int i = 0; i < 9; ++i)
        cubic[(size_t) i] = std::pow (i / 8.0f, 3.0f);
    auto derivative = cubic;
    vec_derivative_f (derivative.data(), 9);
    EXPECT_EQ (derivative[0], -0.03125f);
    for (int i = 2; i <= 6; ++i)
        EXPECT_FLOAT_EQ (derivative[(size_t) i], 3.0f * (i / 8.0f) * (i / 8.0f)) << "index " << i;
    EXPECT_FLOAT_EQ (derivative[1], (cubic[2] - cubic[0]) * 4.0f);
    EXPECT_FLOAT_EQ (derivative[7], (cubic[8] - cubic[6]) * 4.0f);
    EXPECT_FLOAT_EQ (derivative[8], 4.0f * (3 * cubic[8] - 4 * cubic[7] + cubic[6]));

    const struct
    {
        std::vector<float> input, expected;
    } shortDerivatives[] = { { { 5 }, { 0 } }, { { 2, 7 }, { 5, 5 } }, { { 0, 1, 4 }, { 0, 4, 8 } } };
    for (const auto& c : shortDerivatives)
    {
        auto x = c.input;
        vec_derivative_f (x.data(), (int) x.size());
        EXPECT_EQ (x, c.expected) << "n = " << x.size();
    }

    // Four-point rule with the values one spacing outside: exact for t^3.
    const float h = 1.0f / 8.0f;
    auto integral = cubic;
    vec_integrate_f (integral.data(), 9, true, -h * h * h, (1 + h) * (1 + h) * (1 + h));
    EXPECT_EQ (integral[0], 0.0f);
    EXPECT_FLOAT_EQ (integral[8], 0.25f);
    for (int i = 1; i < 9; ++i)
        EXPECT_NEAR (integral[(size_t) i], std::pow (i / 8.0, 4.0) / 4.0, 2e-7) << "index " << i;

    std::vector<float> trapezoid { 0, 0.125f, 1 };
    vec_integrate_f (trapezoid.data(), 3, false, 0, 0);
    EXPECT_EQ (trapezoid, (std::vector<float> { 0, 0.03125f, 0.3125f }));

    std::vector<float> one { 4 };
    vec_integrate_f (one.data(), 1, true, 1, 1);
    EXPECT_EQ (one[0], 0.0f);

    // Nothing happens without elements.
    std::vector<float> untouched { 1, 2 };
    vec_cumsum_f (untouched.data(), 0);
    vec_derivative_f (untouched.data(), -1);
    vec_integrate_f (untouched.data(), 0, false, 0, 0);
    EXPECT_EQ (untouched, (std::vector<float> { 1, 2 }));
}

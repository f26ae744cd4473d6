#include "toolkit/vector/vector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

TEST (VectorSeries, ChebyshevSeries)
{
    const std::vector<float> c { 0, 0, 1 };
    const std::vector<double> cd { 0, 0, 1 };
    std::vector<float> x { 0.5f, -1, 0.25f }, xd = x;
    vec_cheb_eval_f (x.data(), 3, c.data(), 2);
    vec_cheb_eval_dcoef_f (xd.data(), 3, cd.data(), 2);
    EXPECT_EQ (x, (std::vector<float> { -0.5f, 1, -0.875f }));
    EXPECT_EQ (xd, (std::vector<float> { -0.5f, 1, -0.875f }));

    // Degree 0: c[0] for finite samples, NaN for an infinite one.
    std::vector<float> constant { 3, -7, std::numeric_limits<float>::infinity() };
    const std::vector<float> c0 { 2.5f };
    vec_cheb_eval_f (constant.data(), 3, c0.data(), 0);
    EXPECT_EQ (constant[0], 2.5f);
    EXPECT_EQ (constant[1], 2.5f);
    EXPECT_TRUE (std::isnan (constant[2]));

    // A full series against the cosine definition T_k(cos t) = cos(k t).
    const std::vector<double> series { 0.3, -1.2, 0.7, 0.25, -0.05 };
    std::vector<float> points { -0.9f, -0.3f, 0.1f, 0.77f };
    auto values = points;
    vec_cheb_eval_dcoef_f (values.data(), 4, series.data(), 4);
    for (size_t i = 0; i < points.size(); ++i)
    {
        const double t = std::acos ((double) points[i]);
        double expected = 0;
        for (size_t k = 0; k < series.size(); ++k)
            expected += series[k] * std::cos ((double) k * t);
        EXPECT_NEAR (values[i], expected, 1e-6);
    }
}

TEST (VectorSeries, PhaseUnwrapping)
{
    const struct
    {
        std::vector<float> input, expected;
    } cases[] = {
        { { 3.0f, -3.0f }, { 3.0f, 3.2831855f } },
        { { 0, 7, 14 }, { 0, 0.7168145f, 1.4336290f } },
        { { 0, 3.1415927f }, { 0, 3.1415927f } }, // a step of exactly pi stays
        { { 0, -3.1415927f }, { 0, -3.1415927f } },
        { { 0, 1 }, { 0, 1 } },
    };
    for (const auto& c : cases)
    {
        auto phase = c.input;
        vec_unwrap_phase_f (phase.data(), (int) phase.size());
        for (size_t i = 0; i < phase.size(); ++i)
            EXPECT_FLOAT_EQ (phase[i], c.expected[i]) << "case starting " << c.input[0] << " " << c.input[1] << ", element " << i;
    }

    // A step of 100 radians folds by 16 turns at once, leaving about -0.531.
    std::vector<float> large { 0, 100 };
    vec_unwrap_phase_f (large.data(), 2);
    const float k = std::floor (((100.0f + 3.1415927f) / 6.2831855f) * 0.9999999f) * 6.2831855f;
    EXPECT_EQ (k, 16 * 6.2831855f);
    EXPECT_EQ (large[1], 100.0f - k);
    EXPECT_NEAR (large[1], -0.531f, 1e-3f);

    // A NaN step makes the rest NaN; one element is left alone.
    std::vector<float> withNan { 0, std::numeric_limits<float>::quiet_NaN(), 1 };
    vec_unwrap_phase_f (withNan.data(), 3);
    EXPECT_TRUE (std::isnan (withNan[1]));
    EXPECT_TRUE (std::isnan (withNan[2]));
    std::vector<float> single { 9 };
    vec_unwrap_phase_f (single.data(), 1);
    EXPECT_EQ (single[0], 9.0f);
}

TEST (VectorSeries, TableReadWithLinearInterpolation)
{
    const std::vector<float> table { 0, 1, 2, 3, 0 };
    std::vector<float> out (4, -1.0f);
    EXPECT_EQ (vec_table_read_lerp_f (out.data(), 4, table.data(), 2, 3.5f, 1.0f), 3.5f);
    EXPECT_EQ (out, (std::vector<float> { 1.5f, 0.5f, 1.5f, 2.5f }));

    // One full turn per sample returns the start phase.
    EXPECT_EQ (vec_table_read_lerp_f (out.data(), 4, table.data(), 2, 1.25f, 4.0f), 1.25f);
    EXPECT_EQ (out, (std::vector<float> { 1.25f, 1.25f, 1.25f, 1.25f }));

    // A negative increment runs backwards; no samples return the quantised start.
    EXPECT_EQ (vec_table_read_lerp_f (out.data(), 2, table.data(), 2, 1.0f, -0.5f), 0.0f);
    EXPECT_EQ (out[0], 1.0f);
    EXPECT_EQ (out[1], 0.5f);
    EXPECT_EQ (vec_table_read_lerp_f (out.data(), 0, table.data(), 2, 2.75f, 1.0f), 2.75f);

    // A larger table with fine fractions: a sine read between its samples.
    constexpr int bits = 12;
    std::vector<float> sine ((1 << bits) + 1);
    for (size_t i = 0; i < sine.size(); ++i)
        sine[i] = (float) std::sin (2 * 3.141592653589793 * (double) i / (1 << bits));
    std::vector<float> read (100);
    vec_table_read_lerp_f (read.data(), 100, sine.data(), bits, 10.3f, 37.7f);
    for (int i = 0; i < 100; ++i)
    {
        const double position = std::fmod (10.3 + 37.7 * i, 1 << bits);
        EXPECT_NEAR (read[(size_t) i], std::sin (2 * 3.141592653589793 * position / (1 << bits)), 2e-6) << "sample " << i;
    }

    // Table sizes outside 2^1 .. 2^30 are refused.
    out.assign (4, -1.0f);
    EXPECT_EQ (vec_table_read_lerp_f (out.data(), 4, table.data(), 0, 1.0f, 1.0f), 1.0f);
    EXPECT_EQ (vec_table_read_lerp_f (out.data(), 4, table.data(), 31, 1.0f, 1.0f), 1.0f);
    EXPECT_EQ (out, std::vector<float> (4, -1.0f));
}

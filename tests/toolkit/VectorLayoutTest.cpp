/*
 * Feeds short arrays to the array conversion, complex split and join, strided copy, mapping,
 * crossfade and polynomial routines and compares the results with literals worked out by hand. The
 * routines take raw pointers and an int count, so each test owns its buffers in vectors or locals
 * and nothing carries over from one test to the next. Within a test, though, later checks reuse
 * earlier results, so the order of calls matters. Comparisons are exact wherever the arithmetic
 * allows it; only the equal-power fade needs tolerances. Several blocks run a routine with input
 * and output sharing memory, or with counts of zero or less.
 */
#include "toolkit/vector/vector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace
{
constexpr float qnan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();
} // namespace

TEST (VectorLayout, FloatToInt32RoundsInFloatAndSaturates)
{
    // Halves round away from zero, and the half is added in float, which shows in two rows.
    // 0.49999997f + 0.5f rounds up to 1.0f, giving 1, and 8388609.0f + 0.5f falls midway between
    // two floats and goes to the even 8388610. 2147483520 is the largest float below 2^31, so it
    // must pass unchanged while the next float up saturates. NaN of either sign gives INT32_MIN.
    const struct
    {
        float input;
        int32_t expected;
    } cases[] = {
        { 0.5f, 1 },
        { -0.5f, -1 },
        { 1.5f, 2 },
        { 2.5f, 3 },
        { -2.5f, -3 },
        { -1.4f, -1 },
        { 0.49999997f, 1 },
        { 8388609.0f, 8388610 },
        { -0.0f, 0 },
        { 2147483520.0f, 2147483520 },
        { 2147483648.0f, INT32_MAX },
        { inf, INT32_MAX },
        { -2147483648.0f, INT32_MIN },
        { -inf, INT32_MIN },
        { qnan, INT32_MIN },
        { -qnan, INT32_MIN },
    };

    std::vector<float> input;
    for (const auto& c : cases)
        input.push_back (c.input);
    std::vector<int32_t> output (input.size());
    vec_float_to_int32 (output.data(), input.data(), (int) input.size());
    for (size_t i = 0; i < input.size(); ++i)
        EXPECT_EQ (output[i], cases[i].expected) << "input " << cases[i].input;

    // In place, the same values come out.
    auto inPlace = input;
    vec_float_to_int32 (reinterpret_cast<int32_t*> (inPlace.data()), inPlace.data(), (int) inPlace.size());
    for (size_t i = 0; i < input.size(); ++i)
        EXPECT_EQ (reinterpret_cast<int32_t*> (inPlace.data())[i], cases[i].expected);
}

TEST (VectorLayout, ConversionsBetweenFormats)
{
    // 16777217 is 2^24 + 1, which float cannot hold, so it rounds to the even neighbour 16777216;
    // 2147483647 rounds up to 2^31.
    const std::vector<int32_t> integers { 16777217, 2147483647, -3 };
    std::vector<float> floats (3);
    vec_int32_to_float (floats.data(), integers.data(), 3);
    EXPECT_EQ (floats, (std::vector<float> { 16777216.0f, 2147483648.0f, -3.0f }));

    // Out-of-range doubles follow float rounding: 1e300 overflows to infinity and 1e-50 underflows
    // to zero.
    const std::vector<double> doubles { 1e300, 1e-50, 0.1 };
    std::vector<float> narrowed (3);
    vec_double_to_float (narrowed.data(), doubles.data(), 3);
    EXPECT_EQ (narrowed, (std::vector<float> { inf, 0.0f, 0.1f }));

    // Narrowing in place: each float lands below the double it came from.
    std::vector<double> buffer { 0.25, -1.5, 3.0, 1e-3 };
    auto* asFloats = reinterpret_cast<float*> (buffer.data());
    vec_double_to_float (asFloats, buffer.data(), 4);
    EXPECT_EQ (std::vector<float> (asFloats, asFloats + 4), (std::vector<float> { 0.25f, -1.5f, 3.0f, 1e-3f }));

    const std::vector<float> source { 0.1f, -2 };
    std::vector<double> widened (2);
    vec_float_to_double (widened.data(), source.data(), 2);
    EXPECT_EQ (widened, (std::vector<double> { (double) 0.1f, -2.0 }));

    // Counts of zero or less do nothing.
    std::vector<int32_t> untouched { 5 };
    vec_float_to_int32 (untouched.data(), source.data(), -1);
    // floats still holds the first conversion's results, so an unchanged floats[0] shows that a
    // count of zero writes nothing.
    vec_int32_to_float (floats.data(), integers.data(), 0);
    EXPECT_EQ (untouched[0], 5);
    EXPECT_EQ (floats[0], 16777216.0f);
}

TEST (VectorLayout, ComplexPartsGatherAndScatter)
{
    const std::vector<ComplexFloat> z { { 1, 2 }, { 3, 4 }, { 5, 6 } };
    std::vector<float> re (3), im (3);
    cvec_real_f (re.data(), z.data(), 3);
    cvec_imag_f (im.data(), z.data(), 3);
    EXPECT_EQ (re, (std::vector<float> { 1, 3, 5 }));
    EXPECT_EQ (im, (std::vector<float> { 2, 4, 6 }));

    auto inPlace = z;
    // Output float i comes from float 2i + 1 of the same memory, so ascending writes never reach a
    // part that is still to be read.
    auto* asFloats = reinterpret_cast<float*> (inPlace.data());
    cvec_imag_f (asFloats, inPlace.data(), 3);
    EXPECT_EQ (std::vector<float> (asFloats, asFloats + 3), (std::vector<float> { 2, 4, 6 }));

    const std::vector<float> imOnly { 10, 20 };
    std::vector<ComplexFloat> joined (2);
    // A null pointer for the real parts means zeros, not an error.
    cvec_from_parts_f (joined.data(), nullptr, imOnly.data(), 2);
    EXPECT_EQ (joined[0].re, 0.0f);
    EXPECT_EQ (joined[0].im, 10.0f);
    EXPECT_EQ (joined[1].re, 0.0f);
    EXPECT_EQ (joined[1].im, 20.0f);

    // Widening a real array into a complex one in place, with the imaginary parts from elsewhere.
    std::vector<float> widening { 1, 2, 3, 0, 0, 0 };
    const std::vector<float> imaginary { -1, -2, -3 };
    // Element i is read from float i but written to floats 2i and 2i + 1. Going upwards, writing
    // element 0 would replace the 2 in slot 1 before it was read, so the routine has to work from
    // the end or otherwise save its input.
    cvec_from_parts_f (reinterpret_cast<ComplexFloat*> (widening.data()), widening.data(), imaginary.data(), 3);
    EXPECT_EQ (widening, (std::vector<float> { 1, -1, 2, -2, 3, -3 }));

    std::vector<float> source (10);
    for (int i = 0; i < 10; ++i)
        source[(size_t) i] = (float) i;
    std::vector<float> gathered (5);
    // The last two arguments are stride and offset: element i comes from source[9 - 2i], so a
    // negative stride walks backwards and ends at index 1.
    vec_gather_f (gathered.data(), source.data(), 5, -2, 9);
    EXPECT_EQ (gathered, (std::vector<float> { 9, 7, 5, 3, 1 }));

    std::vector<float> scattered (18, -1.0f);
    const std::vector<float> six { 10, 11, 12, 13, 14, 15 };
    // Element i lands at 3i + 2, the last one at 17, which just fits the 18 slots; the -1 fill
    // reveals any write between them.
    vec_scatter_f (scattered.data(), six.data(), 6, 3, 2);
    for (int i = 0; i < 18; ++i)
        EXPECT_EQ (scattered[(size_t) i], i % 3 == 2 ? 10.0f + (float) (i / 3) : -1.0f) << "index " << i;

    // Negative counts touch nothing.
    vec_gather_f (gathered.data(), source.data(), -4, 1, 0);
    vec_scatter_f (scattered.data(), six.data(), -4, 1, 0);
    cvec_real_f (re.data(), z.data(), -1);
    EXPECT_EQ (gathered[0], 9.0f);
    EXPECT_EQ (scattered[0], -1.0f);
    EXPECT_EQ (re[0], 1.0f);
}

TEST (VectorLayout, RangeMapsAndCrossfades)
{
    std::vector<float> x { 0, 1, 2, -1, 10 };
    // The target range comes before the source range: 0..2 maps onto 100..200. Values outside are
    // extrapolated, not clamped, so -1 gives 50 and 10 gives 600.
    vec_map_range_f (x.data(), 5, 100, 200, 0, 2);
    EXPECT_EQ (x, (std::vector<float> { 100, 150, 200, 50, 600 }));
    std::vector<float> flat { 0, 1, 2 };
    // An empty source range would divide by zero; every element becomes the target's midpoint,
    // 150, instead.
    vec_map_range_f (flat.data(), 3, 100, 200, 3, 3);
    EXPECT_EQ (flat, (std::vector<float> { 150, 150, 150 }));

    std::vector<float> a { 1, 2, 3, 4, 5 };
    const std::vector<float> b { 10, 20, 30, 40, 50 };
    // The weight of b is i/(n - 1), so both ends are exact: at i = 1, 0.75 * 2 + 0.25 * 20 = 6.5.
    // A single element has no such weight and takes the average, (1 + 10)/2 = 5.5.
    vec_crossfade_linear_f (a.data(), b.data(), 5);
    EXPECT_EQ (a, (std::vector<float> { 1, 6.5f, 16.5f, 31, 50 }));
    std::vector<float> two { 1, 2 };
    vec_crossfade_linear_f (two.data(), b.data(), 2);
    EXPECT_EQ (two, (std::vector<float> { 1, 20 }));
    std::vector<float> single { 1 };
    vec_crossfade_linear_f (single.data(), b.data(), 1);
    EXPECT_EQ (single[0], 5.5f);

    std::vector<float> power { 1, 2, 3 };
    // Halfway through, both gains are sqrt(1/2), so the middle value is (2 + 20) * 0.7071 =
    // 15.556. A lone element gets the same halfway gains.
    vec_crossfade_power_f (power.data(), b.data(), 3);
    EXPECT_EQ (power[0], 1.0f);
    EXPECT_NEAR (power[1], 15.556f, 1e-3f);
    EXPECT_NEAR (power[2], 30.0f, 1e-5f);
    std::vector<float> powerSingle { 1 };
    vec_crossfade_power_f (powerSingle.data(), b.data(), 1);
    EXPECT_EQ (powerSingle[0], 11.0f * 0.70710677f);

    std::vector<float> lerped { 1, 1, 1 };
    const std::vector<float> target { 3, 3, 3 }, weights { 0, 1, -1 };
    // Computes x + w (target - x) without limiting w: a weight of -1 gives 1 - 2 = -1.
    vec_lerp_f (lerped.data(), target.data(), weights.data(), 3);
    EXPECT_EQ (lerped, (std::vector<float> { 1, 3, -1 }));

    std::vector<float> untouched { 1, 2 };
    vec_crossfade_power_f (untouched.data(), b.data(), -2);
    vec_crossfade_linear_f (untouched.data(), b.data(), 0);
    vec_map_range_f (untouched.data(), -1, 0, 1, 0, 1);
    EXPECT_EQ (untouched, (std::vector<float> { 1, 2 }));
}

TEST (VectorLayout, PolynomialsAtRealAndComplexPoints)
{
    // Coefficients ascend from the constant term, and degree d uses the first d + 1 of them. At x
    // = 2 the full sum is 1 - 4 + 2 + 24 = 23, and degree 2 stops at -1.
    const std::vector<float> coef { 1, -2, 0.5f, 3 };
    const std::vector<double> coefDouble (coef.begin(), coef.end());

    const struct
    {
        int degree;
        float expected;
    } realCases[] = { { 3, 23 }, { 2, -1 }, { 1, -3 }, { 0, 1 } };
    for (const auto& c : realCases)
    {
        // The points are overwritten by the results, so each case starts from fresh copies, one
        // for each coefficient type.
        float x = 2, xd = 2;
        vec_polyval_f (&x, 1, coef.data(), c.degree);
        vec_polyval_dcoef_f (&xd, 1, coefDouble.data(), c.degree);
        EXPECT_EQ (x, c.expected) << "degree " << c.degree;
        EXPECT_EQ (xd, c.expected) << "degree " << c.degree;
    }

    // For z = 0.5 + 0.5i, z^2 = 0.5i and z^3 = -0.25 + 0.25i, so degree 2 gives -0.75i and adding
    // 3 z^3 leaves -0.75. These values are exact in binary, which permits EXPECT_EQ.
    const struct
    {
        ComplexFloat point;
        int degree;
        ComplexFloat expected;
    } complexCases[] = {
        { { 0.5f, 0.5f }, 0, { 1, 0 } },
        { { 0.5f, 0.5f }, 1, { 0, -1 } },
        { { 0.5f, 0.5f }, 2, { 0, -0.75f } },
        { { 0.5f, 0.5f }, 3, { -0.75f, 0 } },
        { { -1, 2 }, 3, { 34.5f, -12 } },
        { { 1, 0 }, 3, { 2.5f, 0 } },
    };
    for (const auto& c : complexCases)
    {
        auto z = c.point, zd = c.point;
        cvec_polyval_f (&z, 1, coef.data(), c.degree);
        cvec_polyval_dcoef_f (&zd, 1, coefDouble.data(), c.degree);
        EXPECT_EQ (z.re, c.expected.re) << "degree " << c.degree;
        EXPECT_EQ (z.im, c.expected.im) << "degree " << c.degree;
        EXPECT_EQ (zd.re, c.expected.re) << "degree " << c.degree;
        EXPECT_EQ (zd.im, c.expected.im) << "degree " << c.degree;
    }

    // The double form computes in double: 1 + 1e-8 x is kept apart from 1 before rounding.
    const std::vector<double> fine { 1.0, 1e-8 };
    float x = 3.0f;
    vec_polyval_dcoef_f (&x, 1, fine.data(), 1);
    EXPECT_EQ (x, (float) (1.0 + 3e-8));
}

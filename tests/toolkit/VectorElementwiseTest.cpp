/*
 * Runs the element-wise array routines through tables of inputs and expected outputs, with lambdas
 * giving differing signatures a common shape. Most results are compared by bit pattern, because
 * ordinary equality would reject matching NaNs and accept -0 for +0. Overlap is tested by
 * replaying the operation one element at a time on a copy of the buffer, and counts of zero or
 * less are tested by looking for changes in the arrays. The routines work in place, so inputs are
 * copied or rebuilt before a call.
 */
#include "toolkit/vector/vector.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

namespace
{
constexpr float qnan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

// Bitwise comparison, so that NaN, -0 and +0 are told apart.
void expectSameBits (const std::vector<float>& actual, const std::vector<float>& expected, const char* what)
{
    // A size mismatch ends this helper before the loop indexes expected with the size of actual;
    // the calling test carries on.
    ASSERT_EQ (actual.size(), expected.size()) << what;
    for (size_t i = 0; i < actual.size(); ++i)
        EXPECT_EQ (std::bit_cast<uint32_t> (actual[i]), std::bit_cast<uint32_t> (expected[i]))
            << what << ", element " << i << ": " << actual[i] << " vs " << expected[i];
}
} // namespace

TEST (VectorElementwise, NanSignAndArgumentOrderCases)
{
    // Zero and NaN are treated differently from row to row. Gate replaces magnitudes up to 0.3
    // with 9 carrying the sign, but -0 gives +9 and NaN passes through. Sign follows the sign bit,
    // so -0 and a negative NaN give -1. Clamp turns NaN into hi before applying lo: with hi 0.4 it
    // yields 0.4, while hi -1 followed by lo 1 yields 1.
    const struct
    {
        const char* name;
        // Scalar arguments such as bounds and factors sit inside the lambda, leaving just the
        // array and its count.
        std::function<void (float*, int)> op;
        std::vector<float> input, expected;
    } cases[] = {
        // hi before lo: the upper bound first, so lo wins over a lower hi, NaN included.
        { "clamp hi -1 lo 1", [] (float* x, int n) { vec_clamp_f (x, n, -1.0f, 1.0f); }, { qnan, -5, 0, 5 }, { 1, 1, 1, 1 } },
        { "clamp hi 0.4 lo -0.2", [] (float* x, int n) { vec_clamp_f (x, n, 0.4f, -0.2f); }, { qnan, -5, 0.1f, 5 }, { 0.4f, -0.2f, 0.1f, 0.4f } },
        { "gate", [] (float* x, int n) { vec_gate_f (x, 0.3f, 9.0f, n); }, { 0.1f, -0.1f, 0.3f, -0.3f, -0.0f, 0.5f, qnan }, { 9, -9, 9, -9, 9, 0.5f, qnan } },
        { "sign", [] (float* x, int n) { vec_sign_f (x, n); }, { 1.5f, -0.0f, 0.0f, -7, -qnan, inf }, { 1, -1, 1, -1, -1, 1 } },
        { "abs", [] (float* x, int n) { vec_abs_f (x, n); }, { -0.0f, -2, 3, -inf, -qnan }, { 0, 2, 3, inf, qnan } },
        { "recip", [] (float* x, int n) { vec_recip_f (x, n); }, { 0.0f, -0.0f, 4, -0.5f }, { inf, -inf, 0.25f, -2 } },
        { "sqrt", [] (float* x, int n) { vec_sqrt_f (x, n); }, { -0.0f, 9, 2.25f }, { -0.0f, 3, 1.5f } },
        { "reverse 8", [] (float* x, int n) { vec_reverse_f (x, n); }, { 1, 2, 3, 4, 5, 6, 7, 8 }, { 8, 7, 6, 5, 4, 3, 2, 1 } },
        { "reverse 5", [] (float* x, int n) { vec_reverse_f (x, n); }, { 1, 2, 3, 4, 5 }, { 5, 4, 3, 2, 1 } },
        { "reverse 1", [] (float* x, int n) { vec_reverse_f (x, n); }, { 4 }, { 4 } },
        { "scale", [] (float* x, int n) { vec_scale_f (x, -2.0f, n); }, { 1, -3, 0 }, { -2, 6, -0.0f } },
        { "add scalar", [] (float* x, int n) { vec_add_scalar_f (x, 1.5f, n); }, { 1, -3 }, { 2.5f, -1.5f } },
        { "sub scalar", [] (float* x, int n) { vec_sub_scalar_f (x, 1.5f, n); }, { 1, -3 }, { -0.5f, -4.5f } },
        { "fill", [] (float* x, int n) { vec_fill_f (x, 7.0f, n); }, { 1, qnan, 3 }, { 7, 7, 7 } },
    };

    for (const auto& c : cases)
    {
        auto data = c.input;
        c.op (data.data(), (int) data.size());
        expectSameBits (data, c.expected, c.name);
    }

    // sqrt of a negative value is a NaN; the C library's maps agree with the element-wise forms.
    std::vector<float> negative { -4.0f };
    vec_sqrt_f (negative.data(), 1);
    // Only NaN-ness is checked here, because the sign bit of a NaN from an invalid square root
    // varies between processors.
    EXPECT_TRUE (std::isnan (negative[0]));

    std::vector<float> angles { -3.0f, 0.0f, 0.5f, 100.0f };
    auto sines = angles, cosines = angles, exps = angles;
    vec_sin_f (sines.data(), 4);
    vec_cos_f (cosines.data(), 4);
    vec_exp_f (exps.data(), 4);
    // Exact equality with the C library means that a faster approximation, even one off by a
    // single last bit, would fail here.
    for (size_t i = 0; i < angles.size(); ++i)
    {
        EXPECT_EQ (sines[i], sinf (angles[i]));
        EXPECT_EQ (cosines[i], cosf (angles[i]));
        EXPECT_EQ (exps[i], expf (angles[i]));
    }
}

TEST (VectorElementwise, MaxAndMinTakeSrcWhenEitherSideIsNan)
{
    // A comparison with NaN is false, so "d > s ? d : s" falls through to src. Element 0 has NaN
    // in dst and gives 2; element 1 has NaN in src and gives NaN.
    std::vector<float> maxDst { qnan, 1, 3, -1 }, minDst = maxDst;
    const std::vector<float> src { 2, qnan, 1, -0.5f };
    vec_max_f (maxDst.data(), src.data(), 4);
    vec_min_f (minDst.data(), src.data(), 4);
    expectSameBits (maxDst, { 2, qnan, 3, -0.5f }, "max");
    expectSameBits (minDst, { 2, qnan, 1, -1 }, "min");
}

// Overlapping arrays give the ascending one-element-at-a-time result, whichever way they overlap.
TEST (VectorElementwise, OverlappingArraysGiveTheAscendingResult)
{
    using Op = std::function<float (float, float)>;
    const struct
    {
        const char* name;
        // A plain function pointer suffices: the mac lambda captures nothing, so it converts, with
        // its factor 0.75 fixed inside.
        void (*function) (float*, const float*, int);
        Op reference;
    } operations[] = {
        { "add", vec_add_f, [] (float d, float s) { return d + s; } },
        { "sub", vec_sub_f, [] (float d, float s) { return d - s; } },
        { "mul", vec_mul_f, [] (float d, float s) { return d * s; } },
        { "max", vec_max_f, [] (float d, float s) { return d > s ? d : s; } },
        { "min", vec_min_f, [] (float d, float s) { return d < s ? d : s; } },
        { "mac", [] (float* d, const float* s, int n) { vec_mac_f (d, s, 0.75f, n); }, [] (float d, float s) { return s * 0.75f + d; } },
    };

    // The margin exceeds the largest offset, so src stays inside the 53 elements: its indices run
    // from 8 - 5 = 3 to 8 + 5 + 36 = 49. A length of 37 also leaves a remainder for loops working
    // in blocks of 4, 8 or 16.
    constexpr int length = 37, margin = 8;
    for (const auto& op : operations)
    {
        // With a negative offset src trails dst, so later steps read results already written; at
        // -5, element i reads the result of element i - 5. A positive offset reads elements not
        // yet changed, and 0 makes both arrays the same.
        for (int offset = -5; offset <= 5; ++offset)
        {
            std::vector<float> buffer (length + 2 * margin), expected;
            for (size_t i = 0; i < buffer.size(); ++i)
                buffer[i] = 0.25f * (float) ((i * 7) % 11) - 1.0f;
            expected = buffer;

            float* dst = buffer.data() + margin;
            const float* src = dst + offset;
            // Reads and writes the same vector on purpose: taking src from an untouched copy would
            // lose the feedback between elements.
            for (int i = 0; i < length; ++i)
                expected[(size_t) (margin + i)] = op.reference (expected[(size_t) (margin + i)], expected[(size_t) (margin + offset + i)]);

            op.function (dst, src, length);
            // The whole buffer is compared, margins included, so a write outside the 37 elements
            // also fails.
            expectSameBits (buffer, expected, op.name);
        }
    }

    // dst one element ahead of src: running sums.
    std::vector<float> x { 1, 2, 3, 4, 5 };
    // Each sum feeds the next: 2 + 1 = 3, then 3 + 3 = 6. Loading several inputs before storing
    // would instead give 3, 5, 7, 9.
    vec_add_f (x.data() + 1, x.data(), 4);
    expectSameBits (x, { 1, 3, 6, 10, 15 }, "running sums");
}

TEST (VectorElementwise, CopyAndSwap)
{
    const std::vector<float> source { 1, 2, 3 };
    std::vector<float> copy (3, 0.0f);
    vec_copy_f (copy.data(), source.data(), 3);
    EXPECT_EQ (copy, source);

    std::vector<float> a { 1, 2, 3 }, b { 4, 5, 6 };
    vec_swap_f (a.data(), b.data(), 3);
    EXPECT_EQ (a, (std::vector<float> { 4, 5, 6 }));
    EXPECT_EQ (b, (std::vector<float> { 1, 2, 3 }));
    // Swapping an array with itself must keep its values; a swap done by exclusive-or or by
    // differences would zero them.
    vec_swap_f (a.data(), a.data(), 3);
    EXPECT_EQ (a, (std::vector<float> { 4, 5, 6 }));
}

// A count of zero or less leaves every array untouched.
TEST (VectorElementwise, CountsOfZeroOrLessDoNothing)
{
    // Operations on one array ignore the second pointer. The list has no names, so a failure
    // reports the position in it, counted from 0.
    const std::vector<std::function<void (float*, float*, int)>> operations = {
        [] (float* x, float*, int n) { vec_scale_f (x, 2, n); },
        [] (float* x, float*, int n) { vec_add_scalar_f (x, 2, n); },
        [] (float* x, float*, int n) { vec_sub_scalar_f (x, 2, n); },
        [] (float* x, float*, int n) { vec_fill_f (x, 2, n); },
        [] (float* x, float* y, int n) { vec_add_f (x, y, n); },
        [] (float* x, float* y, int n) { vec_sub_f (x, y, n); },
        [] (float* x, float* y, int n) { vec_mul_f (x, y, n); },
        [] (float* x, float* y, int n) { vec_max_f (x, y, n); },
        [] (float* x, float* y, int n) { vec_min_f (x, y, n); },
        [] (float* x, float* y, int n) { vec_mac_f (x, y, 2, n); },
        [] (float* x, float* y, int n) { vec_copy_f (x, y, n); },
        [] (float* x, float* y, int n) { vec_swap_f (x, y, n); },
        [] (float* x, float*, int n) { vec_abs_f (x, n); },
        [] (float* x, float*, int n) { vec_sign_f (x, n); },
        [] (float* x, float*, int n) { vec_recip_f (x, n); },
        [] (float* x, float*, int n) { vec_sqrt_f (x, n); },
        [] (float* x, float*, int n) { vec_sin_f (x, n); },
        [] (float* x, float*, int n) { vec_cos_f (x, n); },
        [] (float* x, float*, int n) { vec_exp_f (x, n); },
        [] (float* x, float*, int n) { vec_reverse_f (x, n); },
        [] (float* x, float*, int n) { vec_clamp_f (x, n, 0, 0); },
        [] (float* x, float*, int n) { vec_gate_f (x, 10, 0, n); },
    };

    // Negative counts matter because one converted to an unsigned type would become a huge length.
    for (int n : { 0, -1, -100 })
    {
        for (size_t k = 0; k < operations.size(); ++k)
        {
            // Fresh arrays in each round keep one operation's stray write from being blamed on the
            // next. The second array is checked too, since swap writes to it.
            std::vector<float> x { -1.5f, 2.5f, 3 }, y { 4, -5, 6 };
            operations[k](x.data(), y.data(), n);
            EXPECT_EQ (x, (std::vector<float> { -1.5f, 2.5f, 3 })) << "operation " << k << ", n = " << n;
            EXPECT_EQ (y, (std::vector<float> { 4, -5, 6 })) << "operation " << k << ", n = " << n;
        }
    }
}

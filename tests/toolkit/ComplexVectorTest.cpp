/*
 * Checks the cvec_* functions on arrays of complex floats, against hand-worked values and, for the
 * sums, against loops that repeat the expected order of additions. The arithmetic functions
 * overwrite their first argument, so the tests give them copies and keep the operands for later
 * comparisons. Many checks are exact, which makes rounding, grouping and element order part of
 * what is pinned down: a change that is mathematically equal can still fail here. Edge cases cover
 * overlapping arrays, zero and negative counts, null pointers and values near underflow.
 */
#include "toolkit/vector/vector.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace
{
constexpr float inf = std::numeric_limits<float>::infinity();
using Complex = std::vector<ComplexFloat>;

// Exact comparison in which NaN matches NaN. Since +0 == -0, a wrong sign on a zero passes here
// and needs std::signbit.
bool same (ComplexFloat a, ComplexFloat b)
{
    auto equal = [] (float x, float y) { return x == y || (std::isnan (x) && std::isnan (y)); };
    return equal (a.re, b.re) && equal (a.im, b.im);
}

::testing::AssertionResult sameValues (const Complex& actual, const Complex& expected)
{
    // Must come first: the loop indexes expected with the size of actual.
    if (actual.size() != expected.size())
        return ::testing::AssertionFailure() << "sizes differ";
    for (size_t i = 0; i < actual.size(); ++i)
        if (! same (actual[i], expected[i]))
            return ::testing::AssertionFailure() << "element " << i << ": (" << actual[i].re << ", " << actual[i].im
                                                 << ") vs (" << expected[i].re << ", " << expected[i].im << ")";
    return ::testing::AssertionSuccess();
}

// The seed makes a run repeatable, but the standard leaves the distribution's algorithm to the
// library, so expected values have to be computed from the returned data and not stored as
// constants.
Complex noise (int count, unsigned seed)
{
    std::mt19937 generator (seed);
    std::uniform_real_distribution<float> distribution (-1.0f, 1.0f);
    Complex values ((size_t) count);
    for (auto& v : values)
        v = { distribution (generator), distribution (generator) };
    return values;
}
} // namespace

TEST (ComplexVector, ArithmeticAndOverlap)
{
    // Small binary fractions, so the results below are exact in float.
    Complex a { { 1, 2 }, { -3, 0.5f } };
    const Complex b { { 0.5f, -1 }, { 2, 2 } };
    auto product = a, sum = a, difference = a;
    // First element: re = 1 * 0.5 - 2 * (-1) = 2.5 and im = 1 * (-1) + 2 * 0.5 = 0.
    cvec_mul_f (product.data(), b.data(), 2);
    cvec_add_f (sum.data(), b.data(), 2);
    cvec_sub_f (difference.data(), b.data(), 2);
    EXPECT_TRUE (sameValues (product, { { 2.5f, 0 }, { -7, -5 } }));
    EXPECT_TRUE (sameValues (sum, { { 1.5f, 1 }, { -1, 2.5f } }));
    EXPECT_TRUE (sameValues (difference, { { 0.5f, 3 }, { -5, -1.5f } }));

    auto scaled = a, shifted = a, lowered = a;
    // Multiplying by i maps (re, im) to (-im, re), so (1, 2) becomes (-2, 1).
    cvec_scale_f (scaled.data(), { 0, 1 }, 2);
    cvec_add_scalar_f (shifted.data(), { 1, -1 }, 2);
    cvec_sub_scalar_f (lowered.data(), { 1, -1 }, 2);
    EXPECT_TRUE (sameValues (scaled, { { -2, 1 }, { -0.5f, -3 } }));
    EXPECT_TRUE (sameValues (shifted, { { 2, 1 }, { -2, -0.5f } }));
    EXPECT_TRUE (sameValues (lowered, { { 0, 3 }, { -4, 1.5f } }));

    // mac with 1 adds src; with i adds src turned by 90 degrees.
    auto plain = a, turned = a;
    cvec_mac_f (plain.data(), b.data(), { 1, 0 }, 2);
    // i * (0.5, -1) is (1, 0.5), which added to (1, 2) gives (2, 2.5).
    cvec_mac_f (turned.data(), b.data(), { 0, 1 }, 2);
    EXPECT_TRUE (sameValues (plain, sum));
    EXPECT_TRUE (sameValues (turned, { { 2, 2.5f }, { -5, 2.5f } }));

    // Partial overlap: element by element from the first, reading what was written before.
    Complex running { { 1, 1 }, { 2, 0 }, { 3, -1 }, { 4, 0 } };
    // The third element is (3, -1) + (3, 1) = (6, 0), using the sum just stored. Loading several
    // sources before storing would add the old (2, 0) and give (5, -1).
    cvec_add_f (running.data() + 1, running.data(), 3);
    EXPECT_TRUE (sameValues (running, { { 1, 1 }, { 3, 1 }, { 6, 0 }, { 10, 0 } }));

    // The very same array on both sides.
    auto squared = a;
    // Both parts of an element have to be read before either is stored: a new re of -3 would
    // otherwise enter the computation of im.
    cvec_mul_f (squared.data(), squared.data(), 2);
    EXPECT_TRUE (sameValues (squared, { { -3, 4 }, { 8.75f, -3 } }));

    Complex filled (3);
    cvec_fill_f (filled.data(), { 7, -7 }, 3);
    EXPECT_TRUE (sameValues (filled, { { 7, -7 }, { 7, -7 }, { 7, -7 } }));
    Complex copied (2);
    cvec_copy_f (copied.data(), a.data(), 2);
    EXPECT_TRUE (sameValues (copied, a));

    auto x = a, y = b;
    cvec_swap_f (x.data(), y.data(), 2);
    EXPECT_TRUE (sameValues (x, b));
    EXPECT_TRUE (sameValues (y, a));
    // Swapping an array with itself has to leave it unchanged.
    cvec_swap_f (x.data(), x.data(), 2);
    EXPECT_TRUE (sameValues (x, b));

    // Counts of zero or less change nothing, also for the copy.
    auto untouched = a;
    cvec_mul_f (untouched.data(), b.data(), 0);
    // A negative count turned into an unsigned byte size would become enormous, so the copy has to
    // reject it first.
    cvec_copy_f (untouched.data(), b.data(), -1);
    cvec_fill_f (untouched.data(), { 0, 0 }, -4);
    cvec_recip_f (untouched.data(), 0);
    EXPECT_TRUE (sameValues (untouched, a));
}

TEST (ComplexVector, ReciprocalGuardsTinyValues)
{
    // 1 / (3 + 4i) = (3 - 4i) / 25 = (0.12, -0.16). The square of 1e-20 is 1e-40, below FLT_MIN,
    // yet the reciprocal must keep full precision. The reciprocal of 1e-40 exceeds the float range
    // and becomes infinite.
    Complex z { { 3, 4 }, { 1e-20f, 0 }, { 1e-40f, 0 }, { 0, 0 } };
    cvec_recip_f (z.data(), 4);
    EXPECT_FLOAT_EQ (z[0].re, 0.12f);
    EXPECT_FLOAT_EQ (z[0].im, -0.16f);
    EXPECT_FLOAT_EQ (z[1].re, 1e20f);
    EXPECT_EQ (z[1].im, 0.0f);
    // EXPECT_EQ cannot tell -0 from 0; the conjugation has to leave a negative zero.
    EXPECT_TRUE (std::signbit (z[1].im));
    EXPECT_EQ (z[2].re, inf);
    EXPECT_TRUE (std::isnan (z[2].im));
    EXPECT_TRUE (std::isnan (z[3].re));
    EXPECT_TRUE (std::isnan (z[3].im));
}

// Sum in blocks of 8 values, conjugated dot product in blocks of 4, each after a head of n mod B.
TEST (ComplexVector, BlockedSums)
{
    // Covers empty input, a head without blocks, blocks without a head, and both together.
    for (int n : { 0, 1, 4, 8, 9, 17, 100001 })
    {
        const auto a = noise (n, (unsigned) n), b = noise (n, (unsigned) n + 7);
        // Reference with the same grouping: the head and each block are summed in float, their
        // totals in double, and the end result is rounded to float once. With n = 17 and blocks of
        // 8, the head is element 0 and the blocks start at 1 and 9. Other groupings round
        // differently and would fail the exact comparison.
        auto blocked = [n] (auto term, int block) {
            const int head = n % block;
            float re = 0, im = 0;
            for (int i = 0; i < head; ++i)
            {
                re += term (i).re;
                im += term (i).im;
            }
            double accRe = re, accIm = im;
            for (int start = head; start < n; start += block)
            {
                float blockRe = 0, blockIm = 0;
                for (int j = start; j < start + block; ++j)
                {
                    blockRe += term (j).re;
                    blockIm += term (j).im;
                }
                accRe += blockRe;
                accIm += blockIm;
            }
            return ComplexFloat { (float) accRe, (float) accIm };
        };

        const auto sum = cvec_sum_f (a.data(), n);
        EXPECT_TRUE (same (sum, blocked ([&] (int i) { return a[(size_t) i]; }, 8))) << "n = " << n;

        const auto dot = cvec_dot_conj_f (a.data(), b.data(), n);
        const auto expected = blocked ([&] (int i) {
            const auto x = a[(size_t) i], y = b[(size_t) i];
            // x times the conjugate of y: the second argument is the conjugated one, and swapping
            // them would flip the sign of im.
            return ComplexFloat { x.re * y.re + x.im * y.im, x.im * y.re - x.re * y.im };
        },
                                       4);
        EXPECT_TRUE (same (dot, expected)) << "n = " << n;

        // Squares added one at a time, real part first, per block of 4 values.
        std::vector<float> squares;
        for (const auto& v : a)
        {
            squares.push_back (v.re * v.re);
            squares.push_back (v.im * v.im);
        }
        float headEnergy = 0;
        // The flat array holds two floats per value, so a block of 4 values spans 8 entries. For n
        // = 9 the head is entries 0 and 1, and blocks start at 2 and 10.
        const int head = n % 4;
        for (int i = 0; i < 2 * head; ++i)
            headEnergy += squares[(size_t) i];
        double energy = headEnergy;
        for (int start = 2 * head; start < 2 * n; start += 8)
        {
            float block = 0;
            for (int j = start; j < start + 8; ++j)
                block += squares[(size_t) j];
            energy += block;
        }
        EXPECT_EQ (cvec_energy_f (a.data(), n), (float) energy) << "n = " << n;

        // In im the two products are equal and cancel. In re the dot product adds re * re + im *
        // im as a pair, while the energy adds the squares singly, so the roundings differ and a
        // tolerance is needed; max keeps it above zero for n = 0.
        const auto self = cvec_dot_conj_f (a.data(), a.data(), n);
        EXPECT_EQ (self.im, 0.0f);
        EXPECT_NEAR (self.re, (float) energy, 1e-5 * std::max (1.0, energy));
    }

    // The count has to be tested before the null pointers are read.
    EXPECT_TRUE (same (cvec_sum_f (nullptr, -3), { 0, 0 }));
    EXPECT_TRUE (same (cvec_dot_conj_f (nullptr, nullptr, -3), { 0, 0 }));
    EXPECT_EQ (cvec_energy_f (nullptr, -3), 0.0f);
}

TEST (ComplexVector, MagnitudePhaseAndPolarForm)
{
    // abs, abs2 and arg may write over their own source.
    Complex z { { 3, 4 }, { -1, 0 }, { 0, -2 } };
    std::vector<float> magnitudes (3), squares (3);
    cvec_abs_f (magnitudes.data(), z.data(), 3);
    cvec_abs2_f (squares.data(), z.data(), 3);
    EXPECT_EQ (magnitudes, (std::vector<float> { 5, 1, 2 }));
    EXPECT_EQ (squares, (std::vector<float> { 25, 1, 4 }));

    auto inPlace = z;
    // Result i goes to float i while source i sits at floats 2i and 2i + 1, so an ascending loop
    // overwrites no value it still has to read.
    auto* asFloats = reinterpret_cast<float*> (inPlace.data());
    cvec_arg_f (asFloats, inPlace.data(), 3);
    EXPECT_EQ (asFloats[0], atan2f (4, 3));
    // +pi, because the imaginary part is +0; with -0 atan2 gives -pi.
    EXPECT_EQ (asFloats[1], 3.1415927f);
    EXPECT_EQ (asFloats[2], -1.5707964f);

    auto absInPlace = z;
    cvec_abs_f (reinterpret_cast<float*> (absInPlace.data()), absInPlace.data(), 3);
    EXPECT_EQ (reinterpret_cast<float*> (absInPlace.data())[2], 2.0f);

    const std::vector<float> mag { 2, 1 }, phase { 1.5707964f, 0 };
    Complex polar (2);
    cvec_from_polar_f (polar.data(), mag.data(), phase.data(), 2);
    // The float nearest pi/2 is not pi/2, so its cosine is tiny but not zero, and the result must
    // not be snapped to zero.
    EXPECT_EQ (polar[0].re, cosf (1.5707964f) * 2);
    EXPECT_NE (polar[0].re, 0.0f);
    EXPECT_EQ (polar[0].im, 2.0f);
    EXPECT_TRUE (same (polar[1], { 1, 0 }));

    // (3, 4) has magnitude 5, so target 10 scales it by 2. Zero has no direction and stays zero
    // whatever the target.
    Complex setAbs { { 3, 4 }, { 0, 0 }, { 1e-30f, 0 } };
    const std::vector<float> targets { 10, 5, 1 };
    cvec_set_abs_f (setAbs.data(), targets.data(), 3);
    EXPECT_TRUE (same (setAbs[0], { 6, 8 }));
    EXPECT_TRUE (same (setAbs[1], { 0, 0 }));
    EXPECT_FLOAT_EQ (setAbs[2].re, 1e-30f / std::sqrt (FLT_MIN)); // about 9.2e-12: tiny values scale as FLT_MIN

    // Magnitudes up to and including the threshold are replaced by (9, 0). The second value lies
    // just above 1 and survives.
    Complex gated { { 1, 0 }, { 0, -1.0000001f }, { 0.5f, 0.5f } };
    cvec_gate_f (gated.data(), 1.0f, 9.0f, 3);
    EXPECT_TRUE (sameValues (gated, { { 9, 0 }, { 0, -1.0000001f }, { 9, 0 } }));
}

TEST (ComplexVector, EnergyDerivedValuesAndNormalisation)
{
    // Each value has energy 25: the total is 125, the mean 25 and its root 5.
    const Complex five (5, ComplexFloat { 3, 4 });
    EXPECT_EQ (cvec_mean_power_f (five.data(), 5), 25.0f);
    EXPECT_EQ (cvec_rms_f (five.data(), 5), 5.0f);
    EXPECT_EQ (cvec_norm_f (five.data(), 5), std::sqrt (125.0f));
    // The mean of nothing is 0 / 0, hence NaN; the norm divides by no count and is 0.
    EXPECT_TRUE (std::isnan (cvec_mean_power_f (nullptr, 0)));
    EXPECT_TRUE (std::isnan (cvec_rms_f (nullptr, 0)));
    EXPECT_EQ (cvec_norm_f (nullptr, 0), 0.0f);

    Complex zeros (4, ComplexFloat { 0, 0 });
    // Zero energy gives no usable factor, so 1 is returned and the data stays as it is.
    EXPECT_EQ (cvec_normalize_f (zeros.data(), 4), 1.0f);
    EXPECT_TRUE (sameValues (zeros, Complex (4, ComplexFloat { 0, 0 })));

    Complex one { { 3, 4 } };
    // Returns the factor applied, 1 / 5. The expected values are written as products with 0.2f to
    // get the same rounding.
    EXPECT_EQ (cvec_normalize_f (one.data(), 1), 0.2f);
    EXPECT_TRUE (same (one[0], { 3 * 0.2f, 4 * 0.2f }));
}

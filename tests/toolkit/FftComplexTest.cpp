/*
 * Runs the in-place complex FFT for the types in Precisions and compares it with hand-worked
 * values, direct sums, FFTW, its own inverse and a transform assembled from its steps. Lengths
 * count real numbers, so n stands for n / 2 complex values stored as re, im pairs. Since the
 * transform overwrites its input, references are computed or copies taken beforehand. Neither
 * direction scales its result.
 */
#include "FftFunctions.h"
#include "FftReference.h"

#include <gtest/gtest.h>

#include <vector>

using namespace toolkit_test;

namespace
{
template <typename T>
class FftComplex : public ::testing::Test
{
};
TYPED_TEST_SUITE (FftComplex, Precisions);

constexpr int largestLength = 1 << 17; // 2^16 complex values
} // namespace

TYPED_TEST (FftComplex, SmallestLengths)
{
    using T = TypeParam;
    using F = Fft<T>;

    // n = 2 is a single complex value, which transforms to itself. n = 4 holds (1, 2) and (3, 5),
    // giving the sum (4, 7) and the difference (-2, -3); with two values the factors are just 1
    // and -1, so both directions agree.
    for (int dir : { 1, -1 })
    {
        std::vector<T> two { T (0.25), T (-3) };
        F::complex (2, dir, two.data());
        EXPECT_EQ (two, (std::vector<T> { T (0.25), T (-3) }));

        std::vector<T> four { 1, 2, 3, 5 };
        F::complex (4, dir, four.data());
        EXPECT_EQ (four, (std::vector<T> { 4, 7, -2, -3 }));
    }

    // x_1 = 1: forward gives e^(+2 pi i k/4), backward e^(-2 pi i k/4).
    std::vector<T> forward { 0, 0, 1, 0, 0, 0, 0, 0 }, backward = forward;
    F::complex (8, 1, forward.data());
    F::complex (8, -1, backward.data());
    EXPECT_EQ (forward, (std::vector<T> { 1, 0, 0, 1, -1, 0, 0, -1 }));
    EXPECT_EQ (backward, (std::vector<T> { 1, 0, 0, -1, -1, 0, 0, 1 }));
}

TYPED_TEST (FftComplex, MatchesDirectSumsAtSmallLengths)
{
    using T = TypeParam;
    using F = Fft<T>;

    // Direct sums cost quadratic time, hence the low limit; longer arrays are left to the FFTW
    // comparison.
    for (int n = 4; n <= 1024; n *= 2)
    {
        for (int dir : { 1, -1 })
        {
            auto data = randomSignal<T> (n, (unsigned) (n + dir));
            // Has to precede the transform, which destroys data.
            const auto expected = directComplex (widened (data), dir);
            F::complex (n, dir, data.data());
            EXPECT_LE (relativeError (data, expected, data.size()), tolerance<T> (n / 2)) << "n = " << n << ", dir = " << dir;
        }
    }
}

TYPED_TEST (FftComplex, MatchesFftwUpToTwoToTheSixteenValues)
{
    using T = TypeParam;
    using F = Fft<T>;

    // Goes through the entry points with a fixed direction, where the direct-sum test passes dir
    // to complex.
    for (int n = 4; n <= largestLength; n *= 2)
    {
        for (int dir : { 1, -1 })
        {
            auto data = randomSignal<T> (n, (unsigned) (3 * n + dir));
            const auto expected = referenceComplex (widened (data), dir);
            (dir > 0 ? F::complexForward : F::complexBackward) (n, data.data());
            EXPECT_LE (relativeError (data, expected, data.size()), tolerance<T> (n / 2)) << "n = " << n << ", dir = " << dir;
        }
    }
}

TYPED_TEST (FftComplex, ForwardThenBackwardScalesByTheLength)
{
    using T = TypeParam;
    using F = Fft<T>;

    for (int n = 2; n <= largestLength; n *= 2)
    {
        const auto input = randomSignal<T> (n, (unsigned) n);
        auto data = input;
        F::complex (n, 1, data.data());
        F::complex (n, -1, data.data());

        std::vector<Real> expected ((size_t) n);
        // A round trip multiplies by the number of complex values: n = 8 gives a factor of 4.
        // Widening to Real before the product avoids a rounding in T.
        for (size_t i = 0; i < expected.size(); ++i)
            expected[i] = (Real) input[i] * (n / 2);
        // Two transforms add up their errors, so the tolerance is doubled.
        EXPECT_LE (relativeError (data, expected, data.size()), 2 * tolerance<T> (n / 2)) << "n = " << n;
    }
}

// The building blocks put together by hand give the whole transform: a top step, the depth-first
// schedule below it and the bit reversal; the backward transform folds a conjugation into its
// first step and its permutation.
TYPED_TEST (FftComplex, StepsAndScheduleComposeTheTransform)
{
    using T = TypeParam;
    using F = Fft<T>;

    for (int n : { 1024, 2048, 1 << 14 })
    {
        const auto input = randomSignal<T> (n, 11);

        auto whole = input, parts = input;
        F::complexForward (n, whole.data());
        // The order matters: each call works on what the previous one left in parts, and bitrev
        // comes last to put the values in natural order. Equality is exact, so the composed path
        // must round just as the whole transform does.
        F::stage (n, parts.data());
        F::recursive (n, parts.data());
        F::bitrev (n, parts.data());
        EXPECT_EQ (parts, whole) << "forward, n = " << n;

        auto backward = input, conjugated = input;
        F::complexBackward (n, backward.data());
        // Odd indices are imaginary parts. The backward transform equals conjugate, forward,
        // conjugate, and since negation never rounds, the results can be compared exactly.
        for (size_t i = 1; i < conjugated.size(); i += 2)
            conjugated[i] = -conjugated[i];
        F::complexForward (n, conjugated.data());
        for (size_t i = 1; i < conjugated.size(); i += 2)
            conjugated[i] = -conjugated[i];
        EXPECT_EQ (backward, conjugated) << "backward, n = " << n;
    }
}

// A length that is not a power of two would run fixed-size leaves past the end of the array: the
// transforms refuse it and leave the array as it is.
TYPED_TEST (FftComplex, LengthsThatAreNotPowersOfTwoAreRefused)
{
    using T = TypeParam;
    using F = Fft<T>;

    // Includes zero, a negative length and multiples of three, among them large ones such as 3 <<
    // 10.
    for (int n : { 0, -8, 3, 6, 12, 96, 768, 1536, 3 << 10 })
    {
        // The extra 1024 values keep the array non-empty for n <= 0 and show writes past n as a
        // difference.
        const auto input = randomSignal<T> (std::max (n, 0) + 1024, 5);
        auto data = input;
        F::complex (n, 1, data.data());
        F::complex (n, -1, data.data());
        F::complexForward (n, data.data());
        F::complexBackward (n, data.data());
        EXPECT_EQ (data, input) << "n = " << n;
    }
}

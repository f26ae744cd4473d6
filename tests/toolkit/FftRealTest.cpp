/*
 * Checks the in-place real FFT in both precisions, where dir 1 goes from samples to the packed
 * spectrum and -1 goes back. Small inputs with known spectra pin down the layout and scaling.
 * Longer random inputs are compared with an FFTW reference, whose own packing is confirmed by
 * direct sums. The remaining tests cover the round trip and lengths that must leave the data
 * unchanged.
 */
#include "FftFunctions.h"
#include "FftReference.h"

#include <gtest/gtest.h>

#include <vector>

using namespace toolkit_test;

namespace
{
template <typename T>
class FftReal : public ::testing::Test
{
};
TYPED_TEST_SUITE (FftReal, Precisions);

constexpr int largestLength = 1 << 16;
} // namespace

TYPED_TEST (FftReal, PackedSpectraOfSimpleInputs)
{
    using T = TypeParam;
    using F = Fft<T>;
    using Values = std::vector<T>;

    // Slot 0 holds the plain sum and slot 1 the alternating sum: { 3, 1 } gives 3 + 1 = 4 and 3 -
    // 1 = 2. A constant 2 over eight samples therefore puts 16 in slot 0, and the alternating
    // input puts 8 in slot 1.
    const struct
    {
        Values input;
        int dir;
        Values expected;
    } cases[] = {
        { { 3, 1 }, 1, { 4, 2 } },
        { { 4, 2 }, -1, { 3, 1 } },
        { { 1, 0, 0, 0 }, 1, { 1, 1, 1, 0 } },
        { { 0, 1, 0, 0 }, 1, { 1, -1, 0, 1 } }, // R1 = 0, I1 = sin(pi/2)
        { { 2, 2, 2, 2, 2, 2, 2, 2 }, 1, { 16, 0, 0, 0, 0, 0, 0, 0 } },
        { { 1, -1, 1, -1, 1, -1, 1, -1 }, 1, { 0, 8, 0, 0, 0, 0, 0, 0 } },
    };

    for (const auto& c : cases)
    {
        auto data = c.input;
        F::real ((int) data.size(), c.dir, data.data());
        for (size_t i = 0; i < data.size(); ++i)
            EXPECT_NEAR (data[i], c.expected[i], 8 * std::numeric_limits<T>::epsilon())
                << "n = " << data.size() << ", dir = " << c.dir << ", element " << i;
    }
}

TYPED_TEST (FftReal, MatchesFftwAndDirectSums)
{
    using T = TypeParam;
    using F = Fft<T>;

    for (int n = 2; n <= largestLength; n *= 2)
    {
        auto data = randomSignal<T> (n, (unsigned) (5 * n));
        // Taken from the samples before the transform replaces them with the spectrum.
        const auto expected = referenceReal (widened (data));
        F::real (n, 1, data.data());
        EXPECT_LE (relativeError (data, expected, data.size()), tolerance<T> (n)) << "n = " << n;
    }

    // FFTW's own reading of the packed layout, checked once against the cosine and sine sums.
    const auto input = randomSignal<T> (64, 9);
    const auto reference = referenceReal (widened (input));
    for (int k = 0; k <= 32; ++k)
    {
        Real r = 0, im = 0;
        for (int j = 0; j < 64; ++j)
        {
            r += input[(size_t) j] * std::cos (2 * pi * j * k / 64);
            im += input[(size_t) j] * std::sin (2 * pi * j * k / 64);
        }
        // Terms 0 and 32 have no sine part, so their real parts share the first pair. Any other k
        // uses slots 2k and 2k + 1, for example 10 and 11 for k = 5.
        const auto realSlot = k == 0 ? 0 : (k == 32 ? 1 : 2 * k);
        EXPECT_NEAR ((double) reference[(size_t) realSlot], (double) r, 1e-12);
        if (k > 0 && k < 32)
        {
            EXPECT_NEAR ((double) reference[(size_t) (2 * k + 1)], (double) im, 1e-12);
        }
    }
}

TYPED_TEST (FftReal, ForwardThenBackwardScalesByHalfTheLength)
{
    using T = TypeParam;
    using F = Fft<T>;

    for (int n = 2; n <= largestLength; n *= 2)
    {
        const auto input = randomSignal<T> (n, (unsigned) n);
        auto data = input;
        F::real (n, 1, data.data());
        F::real (n, -1, data.data());

        // Neither direction normalizes fully: the round trip multiplies by n / 2, which is 1 for n
        // = 2 and 4 for n = 8. The bound is doubled because two transforms add their rounding
        // errors.
        std::vector<Real> expected ((size_t) n);
        for (size_t i = 0; i < expected.size(); ++i)
            expected[i] = (Real) input[i] * (n / 2);
        EXPECT_LE (relativeError (data, expected, data.size()), 2 * tolerance<T> (n)) << "n = " << n;
    }
}

TYPED_TEST (FftReal, LengthsThatAreNotPowersOfTwoAreRefused)
{
    using T = TypeParam;
    using F = Fft<T>;

    // The buffer is longer than every length tried, so a transform that did run on 6 or 768 values
    // would stay inside it and show up as changed data. Length 1 is listed too, although it is
    // 2^0.
    for (int n : { -2, 0, 1, 6, 768 })
    {
        const auto input = randomSignal<T> (1024, 5);
        auto data = input;
        F::real (n, 1, data.data());
        F::real (n, -1, data.data());
        EXPECT_EQ (data, input) << "n = " << n;
    }
}

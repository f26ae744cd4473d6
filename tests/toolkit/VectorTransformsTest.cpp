/*
 * Compares the in-place power-of-two transforms with FFTW in float and double, then checks that
 * each inverse undoes its forward transform and that simple signals land in the expected elements.
 * A traits template maps the element type to the matching routines, so one typed test body serves
 * both precisions. Because the transforms overwrite their input, the reference is computed, or the
 * input copied, before the call. A final float test covers the Goertzel bin, the Haar transform
 * and conjugation.
 */
#include "FftReference.h"

#include "toolkit/vector/vector.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

using namespace toolkit_test;

namespace
{
// Left undefined here, so an element type without a specialisation fails to compile.
template <typename T>
struct Transforms;

// Pastes the suffix onto each routine name, so that Transforms<float>::fft is vec_fft_f. The
// members are function pointers, which also lets the tests put them in tables and loops.
#define TOOLKIT_TEST_VECTOR_TRANSFORMS(T, s)  \
 template <>                                  \
 struct Transforms<T>                         \
 {                                            \
  static constexpr auto fft = vec_fft##s;     \
  static constexpr auto ifft = vec_ifft##s;   \
  static constexpr auto rfft = vec_rfft##s;   \
  static constexpr auto irfft = vec_irfft##s; \
  static constexpr auto dct1 = vec_dct1##s;   \
  static constexpr auto idct1 = vec_idct1##s; \
  static constexpr auto dct = vec_dct##s;     \
  static constexpr auto idct = vec_idct##s;   \
  static constexpr auto dst = vec_dst##s;     \
  static constexpr auto idst = vec_idst##s;   \
 };

TOOLKIT_TEST_VECTOR_TRANSFORMS (float, _f)
TOOLKIT_TEST_VECTOR_TRANSFORMS (double, _d)
#undef TOOLKIT_TEST_VECTOR_TRANSFORMS

template <typename T>
class VectorTransforms : public ::testing::Test
{
};
using BothPrecisions = ::testing::Types<float, double>;
TYPED_TEST_SUITE (VectorTransforms, BothPrecisions);

constexpr int largestLength = 1 << 16;
} // namespace

// Standard sign, FFTW's own layouts: complex DFT, packed real spectrum with -Im, DCT-II unscaled,
// DST-II with S_k at k - 1, DCT-I with the interior counted twice.
TYPED_TEST (VectorTransforms, ForwardTransformsMatchFftw)
{
    using T = TypeParam;
    using V = Transforms<T>;

    for (int n = 2; n <= largestLength; n *= 2)
    {
        // n complex values take 2n scalars, real and imaginary parts alternating.
        auto complex = randomSignal<T> (2 * n, (unsigned) n);
        const auto complexExpected = referenceComplex (widened (complex), -1);
        V::fft (complex.data(), n);
        EXPECT_LE (relativeError (complex, complexExpected, complex.size()), tolerance<T> (n)) << "fft, n = " << n;

        auto real = randomSignal<T> (n, (unsigned) n + 1);
        auto realExpected = referenceReal (widened (real));
        // The reference has the opposite sign in its imaginary parts. The loop starts at 3 because
        // element 1 holds the real Nyquist term, which must keep its sign; for n = 2 nothing is
        // flipped.
        for (int i = 3; i < n; i += 2)
            realExpected[(size_t) i] = -realExpected[(size_t) i];
        V::rfft (real.data(), n);
        EXPECT_LE (relativeError (real, realExpected, real.size()), tolerance<T> (n)) << "rfft, n = " << n;

        auto cosine = randomSignal<T> (n, (unsigned) n + 2);
        // FFTW's REDFT10 carries a factor 2 in front of its sum, hence the halving below; RODFT10
        // further down is treated the same way.
        auto cosineExpected = referenceR2R (widened (cosine), FFTW_REDFT10);
        for (auto& v : cosineExpected)
            v /= 2;
        V::dct (cosine.data(), n);
        EXPECT_LE (relativeError (cosine, cosineExpected, cosine.size()), tolerance<T> (n)) << "dct, n = " << n;

        auto sine = randomSignal<T> (n, (unsigned) n + 3);
        auto sineExpected = referenceR2R (widened (sine), FFTW_RODFT10);
        for (auto& v : sineExpected)
            v /= 2;
        V::dst (sine.data(), n);
        EXPECT_LE (relativeError (sine, sineExpected, sine.size()), tolerance<T> (n)) << "dst, n = " << n;

        // Here n counts intervals, so the signal has n + 1 elements. FFTW's REDFT00 already
        // weights the ends once and the interior twice, so nothing is rescaled.
        auto first = randomSignal<T> (n + 1, (unsigned) n + 4);
        const auto firstExpected = referenceR2R (widened (first), FFTW_REDFT00);
        V::dct1 (first.data(), n);
        EXPECT_LE (relativeError (first, firstExpected, first.size()), tolerance<T> (n)) << "dct1, n = " << n;
    }
}

TYPED_TEST (VectorTransforms, InversesRestoreTheInput)
{
    using T = TypeParam;
    using V = Transforms<T>;
    const struct
    {
        const char* name;
        void (*forward) (T*, int);
        void (*inverse) (T*, int);
        int scalars; // per unit of n
        // Elements beyond scalars * n: the DCT-I needs one more, so n = 8 gives 9 elements, while
        // the complex transform takes 16.
        int extra;
    } pairs[] = {
        { "fft", V::fft, V::ifft, 2, 0 },
        { "rfft", V::rfft, V::irfft, 1, 0 },
        { "dct1", V::dct1, V::idct1, 1, 1 },
        { "dct", V::dct, V::idct, 1, 0 },
        { "dst", V::dst, V::idst, 1, 0 },
    };

    for (const auto& pair : pairs)
    {
        // Steps of 4 from 2 visit the odd powers of two, so the last length run is 32768, not
        // largestLength.
        for (int n = 2; n <= largestLength; n *= 4)
        {
            const auto input = randomSignal<T> (pair.scalars * n + pair.extra, (unsigned) n);
            auto data = input;
            pair.forward (data.data(), n);
            pair.inverse (data.data(), n);
            // No division by n: the inverses carry the scaling themselves. The bound is doubled
            // because two transforms add their rounding errors.
            EXPECT_LE (relativeError (data, widened (input), data.size()), 2 * tolerance<T> (n)) << pair.name << ", n = " << n;
        }
    }
}

TYPED_TEST (VectorTransforms, LayoutsOfSimpleSignals)
{
    using T = TypeParam;
    using V = Transforms<T>;
    const auto eps = 16 * std::numeric_limits<T>::epsilon();

    // For two samples the packed spectrum is the sum 3 + 1 = 4, then the Nyquist term 3 - 1 = 2.
    std::vector<T> two { 3, 1 };
    V::rfft (two.data(), 2);
    EXPECT_EQ (two, (std::vector<T> { 4, 2 }));

    // A cosine at bin 3 gives n/2 at element 6; a sine gives -n/2 at element 7.
    constexpr int n = 16;
    std::vector<T> cosine (n), sine (n);
    for (int j = 0; j < n; ++j)
    {
        // Bin k occupies elements 2k and 2k + 1, so bin 3 has its real part at 6 and its imaginary
        // part at 7.
        cosine[(size_t) j] = (T) std::cos (2 * pi * 3 * j / n);
        sine[(size_t) j] = (T) std::sin (2 * pi * 3 * j / n);
    }
    V::rfft (cosine.data(), n);
    V::rfft (sine.data(), n);
    for (int i = 0; i < n; ++i)
    {
        EXPECT_NEAR (cosine[(size_t) i], i == 6 ? n / 2 : 0, n * eps) << "cosine, element " << i;
        EXPECT_NEAR (sine[(size_t) i], i == 7 ? -n / 2 : 0, n * eps) << "sine, element " << i;
    }

    // DCT-I of 8 intervals touches 9 elements.
    std::vector<T> ten (10, T (1));
    // A marker just past the 9 elements in use; a write beyond the end would change it.
    ten[9] = T (-5);
    V::dct1 (ten.data(), 8);
    EXPECT_EQ (ten[9], T (-5));

    // DST of a unit x0: S_k = sin(pi k/(2n)) at index k - 1, the last one exactly S_n = 1.
    std::vector<T> unit (8, T (0));
    unit[0] = T (1);
    V::dst (unit.data(), 8);
    for (int k = 1; k <= 8; ++k)
        EXPECT_NEAR (unit[(size_t) k - 1], std::sin (pi * k / 16), eps) << "k = " << k;

    // Lengths that are not powers of two, or too short, leave the data alone.
    for (int bad : { 0, -2, 3, 12 })
    {
        auto data = randomSignal<T> (64, 1);
        const auto original = data;
        for (auto transform : { V::fft, V::ifft, V::rfft, V::irfft, V::dct1, V::idct1, V::dct, V::idct, V::dst, V::idst })
            transform (data.data(), bad);
        EXPECT_EQ (data, original) << "n = " << bad;
    }
    // Length 1 is a power of two but below the shortest accepted length, 2.
    auto single = randomSignal<T> (4, 2);
    const auto singleOriginal = single;
    V::rfft (single.data(), 1);
    V::dct1 (single.data(), 1);
    EXPECT_EQ (single, singleOriginal);
}

TEST (VectorTransformsFloat, GoertzelHaarAndConjugation)
{
    const std::vector<float> one { 2.5f };
    const auto bin = vec_goertzel_f (one.data(), 1, 0);
    EXPECT_EQ (bin.re, 2.5f);
    EXPECT_EQ (bin.im, 0.0f);

    // Bin 1 of two samples is the Nyquist term, 3 - 1 = 2.
    const std::vector<float> two { 3, 1 };
    const auto nyquist = vec_goertzel_f (two.data(), 2, 1);
    EXPECT_NEAR (nyquist.re, 2.0f, 1e-6f);
    EXPECT_NEAR (nyquist.im, 0.0f, 1e-6f);

    // Any bin of a longer block, k beyond n included, is the DFT at that frequency.
    const auto x = randomSignal<float> (100, 3);
    // Bins repeat with period 100: k = 107 equals bin 7 and k = -3 equals bin 97, since the extra
    // phase is a whole number of turns at each sample.
    for (int k : { 0, 1, 7, 50, 99, 107, -3 })
    {
        long double re = 0, im = 0;
        for (int j = 0; j < 100; ++j)
        {
            re += x[(size_t) j] * std::cos (2 * pi * j * k / 100);
            im -= x[(size_t) j] * std::sin (2 * pi * j * k / 100);
        }
        const auto g = vec_goertzel_f (x.data(), 100, k);
        EXPECT_NEAR (g.re, (double) re, 1e-5) << "k = " << k;
        EXPECT_NEAR (g.im, (double) im, 1e-5) << "k = " << k;
    }

    // Each level multiplies sums by 0.70710677, slightly below 1/sqrt(2), so two levels give 4 *
    // 0.70710677^2, just under 2. The exact comparison depends on that constant.
    std::vector<float> ones { 1, 1, 1, 1 };
    vec_haar_forward_f (ones.data(), 4);
    EXPECT_EQ (ones, (std::vector<float> { 1.9999999f, 0, 0, 0 }));

    std::vector<float> pair { 3, 1 };
    vec_haar_forward_f (pair.data(), 2);
    EXPECT_EQ (pair, (std::vector<float> { 4 * 0.70710677f, 2 * 0.70710677f }));

    // Layout: approximation, then details from coarse to fine; the inverse restores the input.
    std::vector<float> ramp { 0, 1, 2, 3, 4, 5, 6, 7 };
    auto transformed = ramp;
    vec_haar_forward_f (transformed.data(), 8);
    // Three levels each scale by 1/sqrt(2), so the sum 28 is divided by sqrt(8). The finest
    // details, in the upper half, are first minus second of each pair: (0 - 1) / sqrt(2).
    EXPECT_NEAR (transformed[0], 28.0f / std::sqrt (8.0f), 1e-5f);
    for (int i = 4; i < 8; ++i)
        EXPECT_NEAR (transformed[(size_t) i], -0.70710677f, 1e-6f) << "finest detail " << i;
    vec_haar_inverse_f (transformed.data(), 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_NEAR (transformed[(size_t) i], ramp[(size_t) i], 4e-6f);

    std::vector<ComplexFloat> z { { 1, 0.0f }, { -2, 3 } };
    cvec_conj_f (z.data(), 2);
    // 0.0f and -0.0f compare equal, so the bits are needed to see that the sign of a zero is
    // flipped too.
    EXPECT_EQ (std::bit_cast<uint32_t> (z[0].im), std::bit_cast<uint32_t> (-0.0f));
    EXPECT_EQ (z[0].re, 1.0f);
    EXPECT_EQ (z[1].im, -3.0f);
    // A negative count must do nothing; another conjugation would turn -3 back into 3.
    cvec_conj_f (z.data(), -1);
    EXPECT_EQ (z[1].im, -3.0f);
}

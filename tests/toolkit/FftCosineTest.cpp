/*
 * Tests the in-place real cosine and sine transforms for the types in Precisions. For dct and dst
 * the sign of dir selects type II (negative) or type III; cos1 and sin1 are the first kind, which
 * inverts itself up to scaling. Results are compared with hand-worked values, with FFTW after
 * converting its scaling and index order, and with the input after a round trip. cos1 works on n +
 * 1 values, the others on n, so buffers must be sized accordingly.
 */
#include "FftFunctions.h"
#include "FftReference.h"

#include <gtest/gtest.h>

#include <vector>

using namespace toolkit_test;

namespace
{
template <typename T>
class FftCosine : public ::testing::Test
{
};
TYPED_TEST_SUITE (FftCosine, Precisions);

constexpr int largestLength = 1 << 16;

// The package's unscaled DCT/DST of types II (dir < 0) and III (dir >= 0) from FFTW's kinds, which
// carry a factor of 2; the DST of type III reads element 0 as the coefficient of index n, and the
// DST of type II writes S_n to element 0.
std::vector<Real> referenceCosine (std::vector<Real> x, bool sine, int dir)
{
    const auto n = x.size();
    std::vector<Real> y;
    if (! sine)
    {
        // FFTW's type III doubles the terms except the first. Doubling x[0] evens them out, and
        // the halving at the end brings them to weight one.
        if (dir >= 0)
            x[0] *= 2;
        y = referenceR2R (x, dir < 0 ? FFTW_REDFT10 : FFTW_REDFT01);
    }
    else if (dir < 0)
    {
        // FFTW stores S_1 to S_n at 0 to n - 1. S_n moves to element 0 and the others move up by
        // one: for { 3, 2 } the result is S_2 = 3 - 2 = 1, then S_1 = 5 * sqrt (0.5).
        const auto z = referenceR2R (x, FFTW_RODFT10);
        y.resize (n);
        y[0] = z[n - 1];
        for (size_t k = 1; k < n; ++k)
            y[k] = z[k - 1];
    }
    else
    {
        // The reverse shift: coefficient j goes to slot j - 1, and coefficient n, kept in x[0],
        // goes last. FFTW leaves that last term undoubled, hence the factor of 2.
        std::vector<Real> input (n);
        for (size_t j = 1; j < n; ++j)
            input[j - 1] = x[j];
        input[n - 1] = 2 * x[0];
        y = referenceR2R (input, FFTW_RODFT01);
    }

    // Removes FFTW's factor of 2, including the one put on x[0] by hand above.
    for (auto& v : y)
        v /= 2;
    return y;
}
} // namespace

TYPED_TEST (FftCosine, TransformsOfSimpleInputs)
{
    using T = TypeParam;
    using F = Fft<T>;
    using Values = std::vector<T>;
    // cos (pi / 4), computed in long double so that T gets a single final rounding.
    const T h = (T) std::sqrt (0.5L);

    // DCT-II of { 3, 2 }: element 0 is 3 + 2 = 5, and element 1 is 3 * cos (pi / 4) + 2 * cos (3
    // pi / 4) = 3h - 2h = h.
    const struct
    {
        const char* name;
        // Takes the length, the direction and the array to overwrite.
        void (*transform) (int, int, T*);
        int dir;
        Values input, expected;
    } cases[] = {
        { "DCT-III", F::dct, 1, { 3, 2 }, { 3 + 2 * h, 3 - 2 * h } },
        { "DCT-II", F::dct, -1, { 3, 2 }, { 5, h } },
        { "DST-II", F::dst, -1, { 3, 2 }, { 1, 5 * h } },
        { "DCT-II", F::dct, -1, { 2, 2, 2, 2, 2, 2, 2, 2 }, { 16, 0, 0, 0, 0, 0, 0, 0 } },
        { "DCT-III", F::dct, 1, { 1, 0, 0, 0, 0, 0, 0, 0 }, { 1, 1, 1, 1, 1, 1, 1, 1 } },
        { "DCT-III", F::dct, 1, { 1, 0, 0, 0 }, { 1, 1, 1, 1 } },
    };

    for (const auto& c : cases)
    {
        auto data = c.input;
        c.transform ((int) data.size(), c.dir, data.data());
        for (size_t i = 0; i < data.size(); ++i)
            EXPECT_NEAR (data[i], c.expected[i], 16 * std::numeric_limits<T>::epsilon())
                << c.name << ", n = " << data.size() << ", element " << i;
    }
}

TYPED_TEST (FftCosine, MatchFftw)
{
    using T = TypeParam;
    using F = Fft<T>;

    for (bool sine : { false, true })
    {
        for (int dir : { -1, 1 })
        {
            for (int n = 2; n <= largestLength; n *= 2)
            {
                auto data = randomSignal<T> (n, (unsigned) (n + dir + (sine ? 100 : 0)));
                // Computed from a widened copy before data is overwritten.
                const auto expected = referenceCosine (widened (data), sine, dir);
                (sine ? F::dst : F::dct) (n, dir, data.data());
                EXPECT_LE (relativeError (data, expected, data.size()), tolerance<T> (n))
                    << (sine ? "DST" : "DCT") << (dir < 0 ? "-II" : "-III") << ", n = " << n;
            }
        }
    }
}

// Type II, then a[0] halved, then type III and a scaling by 2/n gives the input back.
TYPED_TEST (FftCosine, InverseRecipeRestoresTheInput)
{
    using T = TypeParam;
    using F = Fft<T>;

    for (auto transform : { F::dct, F::dst })
    {
        for (int n = 2; n <= largestLength; n *= 2)
        {
            const auto input = randomSignal<T> (n, (unsigned) n);
            auto data = input;
            transform (n, -1, data.data());
            // The inverse needs the first coefficient at half weight, while type III takes it in
            // full. For { 3, 2 }: type II gives { 5, h }, halving gives { 2.5, h }, type III gives
            // 2.5 + 0.5 = 3 and 2.5 - 0.5 = 2, and the scale 2 / n is 1.
            data[0] *= T (0.5);
            transform (n, 1, data.data());
            for (auto& v : data)
                v *= T (2) / T (n);
            EXPECT_LE (relativeError (data, widened (input), data.size()), 2 * tolerance<T> (n))
                << (transform == F::dct ? "DCT" : "DST") << ", n = " << n;
        }
    }
}

TYPED_TEST (FftCosine, FirstKindOfSimpleInputs)
{
    using T = TypeParam;
    using F = Fft<T>;
    const auto eps = std::numeric_limits<T>::epsilon();

    // n = 2 takes three values, with the end terms at full weight: 2 + 3 + 5 = 10, 2 - 5 = -3 and
    // 2 - 3 + 5 = 4.
    std::vector<T> cosine { 2, 3, 5 };
    F::cos1 (2, cosine.data());
    EXPECT_EQ (cosine, (std::vector<T> { 10, -3, 4 }));

    // Element 0 belongs to sin (0) = 0, so the 9 has no influence and is overwritten with 0.
    std::vector<T> sine { 9, 4 };
    F::sin1 (2, sine.data());
    EXPECT_EQ (sine, (std::vector<T> { 0, 4 }));

    // n + 1 ones: n + 1 at k = 0, 1 at the other even k, 0 at odd k; element n + 1 is untouched.
    for (int n = 2; n <= 1024; n *= 2)
    {
        // One element more than cos1 may touch; the -7 placed there reveals a write past n.
        std::vector<T> ones ((size_t) n + 2, T (1));
        ones[(size_t) n + 1] = T (-7);
        F::cos1 (n, ones.data());
        for (int k = 0; k <= n; ++k)
            EXPECT_NEAR (ones[(size_t) k], k == 0 ? n + 1 : (k % 2 == 0 ? 1 : 0), 4 * n * eps) << "n = " << n << ", k = " << k;
        EXPECT_EQ (ones[(size_t) n + 1], T (-7));
    }
}

TYPED_TEST (FftCosine, FirstKindMatchesFftwAndInverts)
{
    using T = TypeParam;
    using F = Fft<T>;

    for (int n = 2; n <= largestLength; n *= 2)
    {
        // Cosine: FFTW's REDFT00 doubles the inner terms.
        const auto input = randomSignal<T> (n + 1, (unsigned) n);
        auto reference = widened (input);
        // Halving the inner terms cancels that doubling; elements 0 and n already have weight one.
        for (int j = 1; j < n; ++j)
            reference[(size_t) j] /= 2;
        const auto expected = referenceR2R (reference, FFTW_REDFT00);

        auto data = input;
        F::cos1 (n, data.data());
        EXPECT_LE (relativeError (data, expected, data.size()), tolerance<T> (n)) << "cos1, n = " << n;

        // The first kind inverts itself if the two end values are halved both before and after the
        // second call. For { 2, 3, 5 }: cos1 gives { 10, -3, 4 }, halved { 5, -3, 2 }, cos1 again
        // { 4, 3, 10 }, halved { 2, 3, 5 }, with a scale of 2 / 2 = 1.
        data[0] *= T (0.5);
        data[(size_t) n] *= T (0.5);
        F::cos1 (n, data.data());
        data[0] *= T (0.5);
        data[(size_t) n] *= T (0.5);
        for (auto& v : data)
            v *= T (2) / T (n);
        EXPECT_LE (relativeError (data, widened (input), data.size()), 2 * tolerance<T> (n)) << "cos1 inverse, n = " << n;

        // Sine: S_(k+1) is half of FFTW's RODFT00 of a[1..n-1]; S_0 = 0 and a[0] is ignored.
        auto sineInput = randomSignal<T> (n, (unsigned) (n + 1));
        // RODFT00 takes just the n - 1 inner values, so its result k - 1 is S_k and y[0] keeps its
        // initial zero.
        const auto sineExpected = [&] {
            std::vector<Real> inner (sineInput.begin() + 1, sineInput.end());
            const auto z = referenceR2R (inner, FFTW_RODFT00);
            std::vector<Real> y ((size_t) n, Real (0));
            for (int k = 1; k < n; ++k)
                y[(size_t) k] = z[(size_t) k - 1] / 2;
            return y;
        }();

        auto sine = sineInput;
        F::sin1 (n, sine.data());
        // Exactly zero is required here, not merely a value within tolerance.
        EXPECT_EQ (sine[0], T (0));
        EXPECT_LE (relativeError (sine, sineExpected, sine.size()), tolerance<T> (n)) << "sin1, n = " << n;

        // Unlike cos1, no end values need halving; the scaling by 2 / n is enough.
        F::sin1 (n, sine.data());
        for (auto& v : sine)
            v *= T (2) / T (n);
        // a[0] was ignored and replaced by 0, so the round trip cannot restore it and the
        // comparison must expect 0.
        sineInput[0] = T (0);
        EXPECT_LE (relativeError (sine, widened (sineInput), sine.size()), 2 * tolerance<T> (n)) << "sin1 inverse, n = " << n;
    }
}

TYPED_TEST (FftCosine, LengthsThatAreNotPowersOfTwoAreRefused)
{
    using T = TypeParam;
    using F = Fft<T>;

    // 1 is refused too, although it is a power of two; the shortest length the other tests use is
    // 2.
    for (int n : { -4, 0, 1, 3, 12, 768 })
    {
        const auto input = randomSignal<T> (1024, 5);
        auto data = input;
        // The same array goes through all the calls without being reset, so a change made by one
        // of them remains visible in the final comparison.
        for (int dir : { -1, 1 })
        {
            F::dct (n, dir, data.data());
            F::dst (n, dir, data.data());
        }
        F::cos1 (n, data.data());
        F::sin1 (n, data.data());
        EXPECT_EQ (data, input) << "n = " << n;
    }
}

/*
 * Checks the fixed-size FFT kernels and the bit-reversal permutations in both precisions. The
 * functions work in place on interleaved real and imaginary parts, so each expected result comes
 * from the input or from a copy of it. Kernel outputs are compared within a rounding tolerance
 * against direct sums in long double, then on inputs with known spectra. Permutations only move
 * values or flip signs, so they are compared exactly against source indices computed by
 * reverseBits.
 */
#include "FftFunctions.h"
#include "FftReference.h"

#include <gtest/gtest.h>

#include <complex>
#include <functional>
#include <vector>

using namespace toolkit_test;

namespace
{
using Complex = std::complex<Real>;

// Moves bit b to bit bits - 1 - b, so with 3 bits 1 (001) becomes 4 (100) and 3 (011) becomes 6
// (110). The mapping is its own inverse for values below 2^bits; higher bits are dropped, and zero
// bits give 0.
int reverseBits (int value, int bits)
{
    int result = 0;
    for (int b = 0; b < bits; ++b)
        result |= ((value >> b) & 1) << (bits - 1 - b);
    return result;
}

// Pairs a[2c] and a[2c + 1] into one value and widens both to long double, which holds every float
// and double exactly, so the conversion adds no error to a comparison.
template <typename T>
std::vector<Complex> toComplex (const std::vector<T>& a)
{
    std::vector<Complex> values (a.size() / 2);
    for (size_t c = 0; c < values.size(); ++c)
        values[c] = { (Real) a[2 * c], (Real) a[2 * c + 1] };
    return values;
}

// Y_k = sum of x_j * e^(i pi j (offset + step k) / M), for the plain (offset 0, step 2) and
// rotated (offset 1, step 2) DFTs in the package's positive sign.
std::vector<Complex> directSpectrum (const std::vector<Complex>& x, int sign, bool rotated)
{
    const int m = (int) x.size();
    // The elements start at zero, which the accumulation below relies on.
    std::vector<Complex> y ((size_t) m);
    for (int k = 0; k < m; ++k)
        for (int j = 0; j < m; ++j)
            y[(size_t) k] += x[(size_t) j] * std::polar (Real (1), sign * pi * j * ((rotated ? 1 : 0) + 2 * k) / m);
    return y;
}

template <typename T>
class FftKernels : public ::testing::Test
{
};
TYPED_TEST_SUITE (FftKernels, Precisions);
} // namespace

TYPED_TEST (FftKernels, KernelsComputeTheirDftsInTheirOrder)
{
    using T = TypeParam;
    using F = Fft<T>;
    // One row per kernel: values counts complex points, so the buffer holds twice as many scalars,
    // and sign is the sign of the exponent. With bitReversed set, position p holds the output
    // whose index is p with its bits reversed.
    struct Case
    {
        const char* name;
        void (*kernel) (T*);
        int values;
        int sign;
        bool rotated, bitReversed;
    };
    const Case cases[] = {
        { "kernel2", F::kernel2, 2, 1, false, false },
        { "kernel4", F::kernel4, 4, 1, false, false },
        { "kernel4_back", F::kernel4Back, 4, -1, false, false },
        { "kernel8", F::kernel8, 8, 1, false, true },
        { "kernel8_rotated", F::kernel8Rotated, 8, 1, true, true },
        { "kernel16", F::kernel16, 16, 1, false, true },
        { "kernel16_rotated", F::kernel16Rotated, 16, 1, true, true },
    };

    for (const auto& c : cases)
    {
        auto data = randomSignal<T> (2 * c.values, 7);
        // Has to be computed before the kernel runs, because the kernel overwrites data.
        const auto expected = directSpectrum (toComplex (data), c.sign, c.rotated);
        c.kernel (data.data());

        const auto actual = toComplex (data);
        const int bits = log2Of (c.values);
        for (int p = 0; p < c.values; ++p)
        {
            // For 8 points in bit-reversed order, position 1 is compared with output 4 and
            // position 3 with output 6. The tolerance grows with the number of points, from 8
            // epsilon for kernel2 to 64 epsilon for the 16-point kernels.
            const auto& e = expected[(size_t) (c.bitReversed ? reverseBits (p, bits) : p)];
            EXPECT_NEAR ((double) actual[(size_t) p].real(), (double) e.real(), 4 * c.values * std::numeric_limits<T>::epsilon())
                << c.name << " position " << p;
            EXPECT_NEAR ((double) actual[(size_t) p].imag(), (double) e.imag(), 4 * c.values * std::numeric_limits<T>::epsilon())
                << c.name << " position " << p;
        }
    }
}

TYPED_TEST (FftKernels, EightPointKernelsOnImpulsesAndBasisVectors)
{
    using T = TypeParam;
    using F = Fft<T>;
    const auto tolerance = 8 * std::numeric_limits<T>::epsilon();

    // An impulse at 0 gives 1 everywhere, plain or rotated.
    for (auto kernel : { F::kernel8, F::kernel8Rotated })
    {
        // Only x_0 is nonzero and its factor is e^0 = 1, so every output is exactly 1 and the
        // checks need no tolerance.
        std::vector<T> impulse (16, T (0));
        impulse[0] = T (1);
        kernel (impulse.data());
        for (int p = 0; p < 8; ++p)
        {
            EXPECT_EQ (impulse[(size_t) (2 * p)], T (1));
            EXPECT_EQ (impulse[(size_t) (2 * p + 1)], T (0));
        }
    }

    // e^(-2 pi i j/8) is output index 1 of the plain kernel: position 4. rho^-j (rho = e^(i pi/8))
    // is output 0 of the rotated kernel.
    const struct
    {
        void (*kernel) (T*);
        Real angleStep;
        int position;
    } basisCases[] = { { F::kernel8, -2 * pi / 8, 4 }, { F::kernel8Rotated, -pi / 8, 0 } };

    // The input's phase cancels the kernel's factors at one output, where eight ones add up to 8.
    // At every other output the terms are evenly spaced around the unit circle and cancel. Output
    // 1 sits at position 4 because 001 reversed is 100.
    for (const auto& c : basisCases)
    {
        std::vector<T> data (16);
        for (int j = 0; j < 8; ++j)
        {
            data[(size_t) (2 * j)] = (T) std::cos (c.angleStep * j);
            data[(size_t) (2 * j + 1)] = (T) std::sin (c.angleStep * j);
        }
        c.kernel (data.data());
        for (int p = 0; p < 8; ++p)
        {
            EXPECT_NEAR (data[(size_t) (2 * p)], p == c.position ? 8 : 0, tolerance) << "position " << p;
            EXPECT_NEAR (data[(size_t) (2 * p + 1)], 0, tolerance) << "position " << p;
        }
    }
}

TYPED_TEST (FftKernels, FixedPermutationsPlaceTheirValues)
{
    using T = TypeParam;
    using F = Fft<T>;

    // Each value carries its old index in both parts; `source[k]` is the old index found at k.
    auto labelled = [] (int count) {
        // The imaginary label is negated so that swapped parts or a stray conjugation show up. The
        // labels are small integers, exact in both precisions.
        std::vector<T> a ((size_t) (2 * count));
        for (int c = 0; c < count; ++c)
        {
            a[(size_t) (2 * c)] = (T) c;
            a[(size_t) (2 * c + 1)] = (T) -c;
        }
        return a;
    };

    // The neg rows read from index -k modulo the count before reversing. The modulo keeps k = 0 at
    // 0 instead of letting it reach count, while k = 1 of 8 reads reverseBits (7, 3) = 7.
    const struct
    {
        const char* name;
        void (*permute) (T*);
        int count;
        std::function<int (int)> source;
    } cases[] = {
        { "bitrev8", F::bitrev8, 8, [] (int k) { return reverseBits (k, 3); } },
        { "bitrev8_neg", F::bitrev8Neg, 8, [] (int k) { return reverseBits ((8 - k) % 8, 3); } },
        { "bitrev16", F::bitrev16, 16, [] (int k) { return reverseBits (k, 4); } },
        { "bitrev16_neg", F::bitrev16Neg, 16, [] (int k) { return reverseBits ((16 - k) % 16, 4); } },
    };

    for (const auto& c : cases)
    {
        auto a = labelled (c.count);
        c.permute (a.data());
        for (int k = 0; k < c.count; ++k)
        {
            EXPECT_EQ (a[(size_t) (2 * k)], (T) c.source (k)) << c.name << " position " << k;
            EXPECT_EQ (a[(size_t) (2 * k + 1)], (T) -c.source (k)) << c.name << " position " << k;
        }
    }

    // Spot checks with literal values, independent of reverseBits: k = 1 reads index 15, whose
    // four bits are all set, and k = 15 reads index 1, which reverses to 8.
    auto a = labelled (16);
    F::bitrev16Neg (a.data());
    EXPECT_EQ (a[0], T (0));
    EXPECT_EQ (a[2], T (15));
    EXPECT_EQ (a[30], T (8));

    // Reversing the bits twice gives the old index back, so a second pass must restore the input.
    auto twice = labelled (16);
    F::bitrev16 (twice.data());
    F::bitrev16 (twice.data());
    EXPECT_EQ (twice, labelled (16));
}

TYPED_TEST (FftKernels, GeneralBitReversalsAtEveryLength)
{
    using T = TypeParam;
    using F = Fft<T>;

    // n counts scalars, so the complex count runs from 1 to 65536. At n = 2 there are no index
    // bits and the single value stays in place.
    for (int n = 2; n <= (1 << 17); n *= 2)
    {
        const int count = n / 2, bits = log2Of (count);
        const auto input = randomSignal<T> (n, (unsigned) n);

        auto reversed = input;
        F::bitrev (n, reversed.data());
        // The flag ends the loop at the first mismatch, so a broken length reports one failure
        // rather than one per element.
        bool permutationHolds = true;
        for (int k = 0; k < count && permutationHolds; ++k)
        {
            const int source = reverseBits (k, bits);
            permutationHolds = reversed[(size_t) (2 * k)] == input[(size_t) (2 * source)]
                               && reversed[(size_t) (2 * k + 1)] == input[(size_t) (2 * source + 1)];
        }
        EXPECT_TRUE (permutationHolds) << "fft_bitrev, n = " << n;

        // The conjugating form is the same permutation with every imaginary part negated once.
        auto conjugated = input;
        F::bitrevConj (n, conjugated.data());
        bool conjugateHolds = true;
        for (int k = 0; k < count && conjugateHolds; ++k)
            conjugateHolds = conjugated[(size_t) (2 * k)] == reversed[(size_t) (2 * k)]
                             && conjugated[(size_t) (2 * k + 1)] == -reversed[(size_t) (2 * k + 1)];
        EXPECT_TRUE (conjugateHolds) << "fft_bitrev_conj, n = " << n;
        // Both the permutation and the sign change undo themselves, so the second call must return
        // the input exactly.
        F::bitrevConj (n, conjugated.data());
        EXPECT_EQ (conjugated, input) << "fft_bitrev_conj twice, n = " << n;

        // Here single scalars are permuted, not pairs, so the index has log2(n) bits, one more
        // than in the complex forms.
        auto realReversed = input;
        F::bitrevReal (n, realReversed.data());
        bool realHolds = true;
        for (int k = 0; k < n && realHolds; ++k)
            realHolds = realReversed[(size_t) k] == input[(size_t) reverseBits (k, log2Of (n))];
        EXPECT_TRUE (realHolds) << "fft_bitrev_real, n = " << n;
    }

    // n = 8 real: a[1] <-> a[4] and a[3] <-> a[6].
    std::vector<T> eight { 0, 1, 2, 3, 4, 5, 6, 7 };
    // Indices 0, 2, 5 and 7 read the same in both directions and stay where they are.
    F::bitrevReal (8, eight.data());
    EXPECT_EQ (eight, (std::vector<T> { 0, 4, 2, 6, 1, 5, 3, 7 }));
}

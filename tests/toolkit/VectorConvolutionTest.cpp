/*
 * Exercises the in-place convolution, correlation and autocorrelation routines, comparing them
 * with sums written out in the tests. The direct forms are compared exactly, so the order in which
 * products are added matters; the FFT forms are mostly compared within a tolerance. Buffers double
 * as input and output, so the originals are kept apart for the reference sums. Result sizes drive
 * the layout: a linear result must fit the buffer, and FFT buffers hold a power of two taken from
 * vec_next_pow2.
 */
#include "toolkit/vector/vector.h"
#include "ToolkitNoise.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <vector>

namespace
{
using toolkit_test::noise;

// Reference for the FFT test. Accumulating in a wider type keeps its own rounding far below float
// error. At least one input must be non-empty, since 0 + 0 - 1 would wrap to a huge unsigned size.
std::vector<long double> directConvolution (const std::vector<float>& a, const std::vector<float>& b)
{
    std::vector<long double> y (a.size() + b.size() - 1, 0.0L);
    for (size_t i = 0; i < a.size(); ++i)
        for (size_t j = 0; j < b.size(); ++j)
            y[i + j] += (long double) a[i] * b[j];
    return y;
}
} // namespace

TEST (VectorConvolution, DirectFormsAddInAscendingOrder)
{
    // Convolution over x itself: x[n] = sum over k of x[n-k] h[k], each sum in ascending k.
    const auto x = noise (23, 1), h = noise (7, 2);
    auto result = x;
    // 23 + 7 - 1 = 29 outputs; the tail needs this room because the result replaces the input.
    result.resize (29);
    vec_convolve_inplace_f (result.data(), h.data(), 23, 7);
    for (int n = 0; n < 29; ++n)
    {
        // Float addition is not associative, so exact equality holds only if the routine adds in
        // this order. At n = 0 only k = 0 contributes; at n = 28 only k = 6 does, reading x[22].
        float sum = 0.0f;
        for (int k = 0; k < 7; ++k)
            if (n - k >= 0 && n - k < 23)
                sum += x[(size_t) (n - k)] * h[(size_t) k];
        EXPECT_EQ (result[(size_t) n], sum) << "n = " << n;
    }

    std::vector<float> one { 2, 0, 0 };
    const std::vector<float> kernel { 1, -1, 3 };
    vec_convolve_inplace_f (one.data(), kernel.data(), 1, 3);
    EXPECT_EQ (one, (std::vector<float> { 2, -2, 6 }));
    std::vector<float> scaled { 1, 2, 3 };
    const std::vector<float> gain { -0.5f };
    vec_convolve_inplace_f (scaled.data(), gain.data(), 3, 1);
    EXPECT_EQ (scaled, (std::vector<float> { -0.5f, -1, -1.5f }));
    std::vector<float> empty { 9, 9 };
    // Even with no input, 0 + 3 - 1 = 2 outputs are written; the nines would reveal a skipped
    // write.
    vec_convolve_inplace_f (empty.data(), kernel.data(), 0, 3);
    EXPECT_EQ (empty, (std::vector<float> { 0, 0 }));

    // Correlation: all nh products while they fit, then the overlap, then zeros.
    auto correlated = x;
    correlated.resize (30);
    // Asking for 30 outputs covers the three regions: i = 0 to 16 has seven products, 17 to 22 has
    // fewer, and 23 to 29 has none.
    vec_correlate_inplace_f (correlated.data(), h.data(), 23, 7, 30);
    for (int i = 0; i < 30; ++i)
    {
        float sum = 0.0f;
        for (int j = 0; j < 7 && i + j < 23; ++j)
            sum += x[(size_t) (i + j)] * h[(size_t) j];
        EXPECT_EQ (correlated[(size_t) i], sum) << "i = " << i;
    }
    std::vector<float> shortInput { 1, 2 };
    // The kernel is longer than the input, so its third value meets no sample.
    vec_correlate_inplace_f (shortInput.data(), kernel.data(), 2, 3, 2);
    EXPECT_EQ (shortInput, (std::vector<float> { 1 * 1 + 2 * -1, 2 * 1 }));

    // Fixed-length autocorrelation: n - nLags + 1 products at every lag; the ordinary form all.
    const std::vector<float> signal { 1, 2, 3, 4 };
    std::vector<float> fixedLags (3), lags (6, -1.0f);
    // Four samples and three lags give 4 - 3 + 1 = 2 products per lag, for example 1*2 + 2*3 = 8
    // at lag 1.
    vec_autocorr_fixed_f (fixedLags.data(), signal.data(), 3, 4);
    EXPECT_EQ (fixedLags, (std::vector<float> { 1 + 4, 2 + 6, 3 + 8 }));
    vec_autocorr_fixed_f (fixedLags.data(), signal.data(), 3, 3);
    EXPECT_EQ (fixedLags, (std::vector<float> { 1, 2, 3 }));
    // Fewer samples than lags leaves 2 - 3 + 1 = 0 products, yet the outputs must still be
    // overwritten with zeros.
    vec_autocorr_fixed_f (fixedLags.data(), signal.data(), 3, 2);
    EXPECT_EQ (fixedLags, (std::vector<float> { 0, 0, 0 }));
    vec_autocorr_f (lags.data(), signal.data(), 6, 4);
    EXPECT_EQ (lags, (std::vector<float> { 30, 20, 11, 4, 0, 0 }));
}

TEST (VectorConvolution, NextPowerOfTwoIsCapped)
{
    const struct
    {
        // Inputs below 1 give 1. The cap is 2^30, the largest power of two an int holds, so above
        // it the result is smaller than n and cannot be used as a sufficient length.
        int n, expected;
        // clang-format off
    } cases[] = { { 0, 1 }, { 1, 1 }, { -7, 1 }, { INT_MIN, 1 }, { 5, 8 }, { 8, 8 }, { 9, 16 },
                  { (1 << 30) - 1, 1 << 30 }, { 1 << 30, 1 << 30 }, { (1 << 30) + 1, 1 << 30 }, { INT_MAX, 1 << 30 } };
    // clang-format on
    for (const auto& c : cases)
        EXPECT_EQ (vec_next_pow2 (c.n), c.expected) << "n = " << c.n;
}

TEST (VectorConvolution, FftConvolutionMatchesDirectSums)
{
    std::mt19937 sizes (5);
    for (int trial = 0; trial < 40; ++trial)
    {
        const int na = 1 + (int) (sizes() % 700), nb = 1 + (int) (sizes() % 300);
        // The result has na + nb - 1 elements, so this length leaves at least one zero at the end,
        // and even 1 + 1 gives a length of 2.
        const int size = vec_next_pow2 (na + nb);
        const auto a = noise (na, (unsigned) trial), b = noise (nb, (unsigned) trial + 100);
        auto bufferA = a, bufferB = b;
        bufferA.resize ((size_t) size, 7.0f); // the tails are zeroed by the call
        bufferB.resize ((size_t) size, 7.0f);
        vec_convolve_fft_f (bufferA.data(), bufferB.data(), na, nb);

        const auto expected = directConvolution (a, b);
        long double scale = 0;
        for (auto v : expected)
            scale = std::max (scale, std::fabs (v));
        for (int i = 0; i < size; ++i)
        {
            const long double e = i < (int) expected.size() ? expected[(size_t) i] : 0.0L;
            // FFT rounding error follows the largest output and grows with the transform's depth,
            // so the tolerance uses the peak and log2 of the size. One relative to e itself would
            // fail where sums nearly cancel.
            ASSERT_NEAR (bufferA[(size_t) i], (double) e, 2e-6 * (double) scale * std::log2 ((double) size))
                << "na = " << na << ", nb = " << nb << ", i = " << i;
        }
    }

    // One element each: N = 2.
    std::vector<float> a { 3, 5 }, b { -2, 5 };
    vec_convolve_fft_f (a.data(), b.data(), 1, 1);
    EXPECT_EQ (a, (std::vector<float> { -6, 0 }));
}

// Positive lags from index 0, negative lags -m at the end of the buffer, zeros in between.
TEST (VectorConvolution, FftCorrelationLagLayout)
{
    const std::vector<float> a { 1, -2, 3, 0.5f, 4 }, b { 2, -1, 0.25f };
    std::vector<float> bufferA = a, bufferB = b;
    bufferA.resize (8);
    bufferB.resize (8);
    vec_correlate_fft_f (bufferA.data(), bufferB.data(), 5, 3);

    // Direct sum of a[j + m] * b[j]. For m = -1 only j = 1 and j = 2 stay in range, giving
    // a[0]*b[1] + a[1]*b[2].
    auto lag = [&] (int m) {
        float sum = 0;
        for (int j = 0; j < 5; ++j)
            if (j + m >= 0 && j + m < 5 && j < 3)
                sum += a[(size_t) (j + m)] * b[(size_t) j];
        return sum;
    };
    for (int k = 0; k < 5; ++k)
        EXPECT_NEAR (bufferA[(size_t) k], lag (k), 1e-5f) << "lag " << k;
    // Lags 0 to 4 take five slots and lags -2 and -1 take the last two of eight, so index 5 is the
    // only gap.
    EXPECT_NEAR (bufferA[5], 0.0f, 1e-5f);
    EXPECT_NEAR (bufferA[6], a[0] * b[2], 1e-5f);               // lag -2
    EXPECT_NEAR (bufferA[7], a[0] * b[1] + a[1] * b[2], 1e-5f); // lag -1

    // A delayed copy peaks at its delay.
    const auto signal = noise (100, 9);
    std::vector<float> delayed (256, 0.0f), reference (256, 0.0f);
    std::copy (signal.begin(), signal.end(), delayed.begin() + 17);
    std::copy (signal.begin(), signal.end(), reference.begin());
    // The delayed copy occupies 17 + 100 = 117 elements, and 117 + 100 rounds up to the 256
    // allocated.
    vec_correlate_fft_f (delayed.data(), reference.data(), 117, 100);
    EXPECT_EQ (std::max_element (delayed.begin(), delayed.end()) - delayed.begin(), 17);
}

TEST (VectorConvolution, FftAutocorrelation)
{
    std::vector<float> one { 3, 9 };
    vec_autocorr_fft_f (one.data(), 1);
    EXPECT_NEAR (one[0], 9.0f, 1e-6f);
    EXPECT_NEAR (one[1], 0.0f, 1e-6f);

    const auto x = noise (50, 4);
    std::vector<float> buffer = x;
    buffer.resize (128, 3.0f);
    vec_autocorr_fft_f (buffer.data(), 50);
    std::vector<float> direct (50);
    vec_autocorr_f (direct.data(), x.data(), 50, 50);
    for (int k = 0; k < 50; ++k)
    {
        EXPECT_NEAR (buffer[(size_t) k], direct[(size_t) k], 1e-4f) << "lag " << k;
        // Lag 0 has no mirror: 128 - 0 would index past the end.
        if (k > 0)
        {
            EXPECT_NEAR (buffer[(size_t) (128 - k)], direct[(size_t) k], 1e-4f) << "mirrored lag " << k;
        }
    }
    // Positive lags stop at 49 and mirrored ones start at 128 - 49 = 79, so these indices hold no
    // lag.
    for (int k = 50; k <= 78; ++k)
        EXPECT_NEAR (buffer[(size_t) k], 0.0f, 1e-4f) << "index " << k;
}

// Inputs the transform length cannot hold, or empty ones, are refused without touching anything.
TEST (VectorConvolution, FftFormsRefuseImpossibleLengths)
{
    std::vector<float> a { 1, 2 }, b { 3, 4 };
    vec_convolve_fft_f (a.data(), b.data(), 0, 1);
    // Adding these two lengths would overflow an int, so the refusal has to come without forming
    // that sum in int.
    vec_convolve_fft_f (a.data(), b.data(), INT_MAX, 1);
    vec_correlate_fft_f (a.data(), b.data(), 1 << 30, 1);
    vec_correlate_fft_f (a.data(), b.data(), 1, -1);
    vec_autocorr_fft_f (a.data(), 0);
    // Twice this length is 2^30 + 2, just over the largest transform length.
    vec_autocorr_fft_f (a.data(), (1 << 29) + 1);
    EXPECT_EQ (a, (std::vector<float> { 1, 2 }));
    EXPECT_EQ (b, (std::vector<float> { 3, 4 }));
}

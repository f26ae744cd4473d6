/*
 * Adapts the FFT package's in-place transforms to one convention: unscaled forward forms, inverses
 * that undo them, and a fixed spectrum layout. The templates check the length, call the package
 * routine given as a template argument, and correct sign, weight or element order around that
 * call; the exported functions pick precision and routine. Conjugation, the single-bin DFT and the
 * Haar pair do their own arithmetic without the package.
 */
#include "toolkit/fft/fft.h"
#include "toolkit/math/math_constants.h"
#include "toolkit/vector/vector.h"

#include <cmath>
#include <cstring>
#include <memory>

namespace
{
bool isPowerOfTwo (int n)
{
    // Clearing the lowest set bit leaves 0 for a power of two: 8 & 7 is 0, but 6 & 5 is 4. The
    // sign test comes first because 0 would pass the bit test.
    return n > 0 && (n & (n - 1)) == 0;
}

// Lengths the FFT package cannot take (not a power of two, or below the smallest length) leave
// the data untouched here too.
bool isTransformLength (int n, int smallest)
{
    return n >= smallest && isPowerOfTwo (n);
}

template <typename T>
void scale (T* data, int count, T factor)
{
    for (int i = 0; i < count; ++i)
        data[i] *= factor;
}

// The packed spectrum's imaginary parts of bins 1 .. n/2 - 1 change sign; DC and Nyquist do not.
template <typename T>
void negateImaginaryParts (T* data, int n)
{
    // Bin k keeps its imaginary part at index 2k + 1, so n = 8 flips indices 3, 5 and 7.
    for (int i = 3; i < n; i += 2)
        data[i] = -data[i];
}

// The package's backward transform is the e^(-2 pi i jk/n) DFT.
template <typename T, void (*complexTransform) (int, int, T*)>
void forwardComplex (T* data, int n)
{
    // The package counts scalars, and 2n must fit an int: 2^29 gives 2^30, while the next power of
    // two would overflow.
    if (isTransformLength (n, 1) && n <= (1 << 29))
        complexTransform (2 * n, -1, data);
}

template <typename T, void (*complexTransform) (int, int, T*)>
void inverseComplex (T* data, int n)
{
    if (! isTransformLength (n, 1) || n > (1 << 29))
        return;
    complexTransform (2 * n, 1, data);
    scale (data, 2 * n, T (1) / T (n));
}

template <typename T, void (*realTransform) (int, int, T*)>
void forwardReal (T* data, int n)
{
    if (! isTransformLength (n, 2))
        return;
    // The real routine's direction 1 has the opposite exponent sign to the library's forward
    // kernel, hence the conjugation afterwards.
    realTransform (n, 1, data);
    negateImaginaryParts (data, n);
}

template <typename T, void (*realTransform) (int, int, T*)>
void inverseReal (T* data, int n)
{
    if (! isTransformLength (n, 2))
        return;
    // Undoes the forward steps in reverse. The signs must flip before the transform, while data
    // still holds a spectrum; 2/n cancels the round trip's gain of n/2.
    scale (data, n, T (2) / T (n));
    negateImaginaryParts (data, n);
    realTransform (n, -1, data);
}

// n intervals, n + 1 samples.
template <typename T, void (*cosineFirstKind) (int, T*)>
void forwardCosineFirstKind (T* data, int n)
{
    if (! isTransformLength (n, 2))
        return;
    // Doubling the interior gives the end samples half the relative weight, as the inverse does by
    // halving its ends. The extra factor of 2 is why that inverse scales by 1/n and not 2/n.
    for (int i = 1; i < n; ++i)
        data[i] *= T (2);
    cosineFirstKind (n, data);
}

template <typename T, void (*cosineFirstKind) (int, T*)>
void inverseCosineFirstKind (T* data, int n)
{
    if (! isTransformLength (n, 2))
        return;
    data[0] *= T (0.5);
    data[n] *= T (0.5);
    cosineFirstKind (n, data);
    scale (data, n + 1, T (1) / T (n));
}

template <typename T, void (*transform) (int, int, T*)>
void forwardCosine (T* data, int n)
{
    if (isTransformLength (n, 2))
        transform (n, -1, data);
}

template <typename T, void (*transform) (int, int, T*)>
void inverseCosine (T* data, int n)
{
    if (! isTransformLength (n, 2))
        return;
    // The constant term's cosine has a squared sum of n where the others have n/2, so it enters at
    // half weight under the common 2/n.
    data[0] *= T (0.5);
    transform (n, 1, data);
    scale (data, n, T (2) / T (n));
}

// The package leaves S_n in element 0; the library stores S_k at index k - 1.
template <typename T, void (*transform) (int, int, T*)>
void forwardSine (T* data, int n)
{
    if (! isTransformLength (n, 2))
        return;
    transform (n, -1, data);
    // Saved before the shift overwrites it: for n = 4, [S4, S1, S2, S3] becomes [S1, S2, S3, S4].
    const T last = data[0];
    std::memmove (data, data + 1, (size_t) (n - 1) * sizeof (T));
    data[n - 1] = last;
}

template <typename T, void (*transform) (int, int, T*)>
void inverseSine (T* data, int n)
{
    if (! isTransformLength (n, 2))
        return;
    // Restores the package's order first; S_n then takes the half weight that element 0 has in the
    // cosine inverse.
    const T last = data[n - 1];
    std::memmove (data + 1, data, (size_t) (n - 1) * sizeof (T));
    data[0] = last * T (0.5);
    transform (n, 1, data);
    scale (data, n, T (2) / T (n));
}

// 1/sqrt(2) rounded to float: [1, 1, 1, 1] transforms to 1.9999999.
constexpr float haarScale = tkmath::sqrtHalfFloat;
} // namespace

void vec_fft_f (float* data, int n) { forwardComplex<float, fft_complex_f> (data, n); }
void vec_fft_d (double* data, int n) { forwardComplex<double, fft_complex_d> (data, n); }
void vec_ifft_f (float* data, int n) { inverseComplex<float, fft_complex_f> (data, n); }
void vec_ifft_d (double* data, int n) { inverseComplex<double, fft_complex_d> (data, n); }
void vec_rfft_f (float* data, int n) { forwardReal<float, fft_real_f> (data, n); }
void vec_rfft_d (double* data, int n) { forwardReal<double, fft_real_d> (data, n); }
void vec_irfft_f (float* data, int n) { inverseReal<float, fft_real_f> (data, n); }
void vec_irfft_d (double* data, int n) { inverseReal<double, fft_real_d> (data, n); }
void vec_dct1_f (float* data, int n) { forwardCosineFirstKind<float, fft_cos1_f> (data, n); }
void vec_dct1_d (double* data, int n) { forwardCosineFirstKind<double, fft_cos1_d> (data, n); }
void vec_idct1_f (float* data, int n) { inverseCosineFirstKind<float, fft_cos1_f> (data, n); }
void vec_idct1_d (double* data, int n) { inverseCosineFirstKind<double, fft_cos1_d> (data, n); }
void vec_dct_f (float* data, int n) { forwardCosine<float, fft_dct_f> (data, n); }
void vec_dct_d (double* data, int n) { forwardCosine<double, fft_dct_d> (data, n); }
void vec_idct_f (float* data, int n) { inverseCosine<float, fft_dct_f> (data, n); }
void vec_idct_d (double* data, int n) { inverseCosine<double, fft_dct_d> (data, n); }
void vec_dst_f (float* data, int n) { forwardSine<float, fft_dst_f> (data, n); }
void vec_dst_d (double* data, int n) { forwardSine<double, fft_dst_d> (data, n); }
void vec_idst_f (float* data, int n) { inverseSine<float, fft_dst_f> (data, n); }
void vec_idst_d (double* data, int n) { inverseSine<double, fft_dst_d> (data, n); }

void cvec_conj_f (ComplexFloat* data, int n)
{
    for (int i = 0; i < n; ++i)
        data[i].im = -data[i].im;
}

// All in double; k is not reduced modulo n, so any integer k gives the DFT at that frequency.
ComplexFloat vec_goertzel_f (const float* x, int n, int k)
{
    // The closing formula needs no final phase factor because w n is a whole number of turns for
    // integer k. For x = [0, 1, 0, 0] and k = 1, current runs through 0, 1, 0, -1 and the result
    // is about (0, -1).
    const double w = 6.283185307179586 * (double) k / (double) n;
    const double c = 2.0 * std::cos (w), s = std::sin (w);
    double previous = 0.0, older = 0.0;
    for (int j = 0; j < n; ++j)
    {
        const double current = (double) x[j] + c * previous - older;
        older = previous;
        previous = current;
    }
    return { (float) ((c / 2.0) * previous - older), (float) (s * previous) };
}

// Each pass halves the averages in t and stores their differences at data[h .. 2h - 1], finest
// level in the upper half. Writing t[i] in ascending order is possible because its pair at 2i and
// 2i + 1 has been read by then. [3, 1, 0, 0] becomes about [2, 2, 1.414, 0].
void vec_haar_forward_f (float* data, int n)
{
    if (! isTransformLength (n, 2))
        return;

    const auto scratch = std::make_unique<float[]> ((size_t) n);
    float* const t = scratch.get();
    std::memcpy (t, data, (size_t) n * sizeof (float));
    for (int h = n / 2; h >= 1; h /= 2)
    {
        for (int i = 0; i < h; ++i)
        {
            const float even = t[2 * i], odd = t[2 * i + 1];
            data[h + i] = (even - odd) * haarScale;
            t[i] = (even + odd) * haarScale;
        }
    }
    data[0] = t[0];
}

void vec_haar_inverse_f (float* data, int n)
{
    if (! isTransformLength (n, 2))
        return;

    const auto scratch = std::make_unique<float[]> ((size_t) n);
    float* const t = scratch.get();
    std::memcpy (t, data, (size_t) n * sizeof (float));
    data[0] = (t[0] + t[1]) * haarScale;
    data[1] = (t[0] - t[1]) * haarScale;
    for (int h = 2; h <= n / 2; h *= 2)
    {
        // Runs downwards so that writing 2i and 2i + 1 does not destroy averages still to be read
        // below i. The differences come from the scratch copy, since the growing output covers
        // their places in data.
        for (int i = h - 1; i >= 0; --i)
        {
            const float a = data[i], d = t[h + i];
            data[2 * i] = (a + d) * haarScale;
            data[2 * i + 1] = (a - d) * haarScale;
        }
    }
}

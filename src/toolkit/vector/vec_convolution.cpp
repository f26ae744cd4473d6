#include "toolkit/fft/fft.h"
#include "toolkit/vector/vector.h"

#include <cstdint>

namespace
{
// The largest power of two a signed 32-bit count holds.
constexpr int64_t largestPowerOfTwo = int64_t (1) << 30;

// sum of x[start + j] * h[j] for j in [0, count), single precision, ascending j.
float dotAscending (const float* x, const float* h, int count)
{
    float sum = 0.0f;
    for (int j = 0; j < count; ++j)
        sum += x[j] * h[j];
    return sum;
}

int powerOfTwoFor (int64_t n)
{
    int64_t p = 1;
    while (p < n && p < largestPowerOfTwo)
        p *= 2;
    return (int) p;
}

// The vector library's forward real transform (standard sign) and its scaled inverse.
void forwardSpectrum (float* a, int size)
{
    vec_rfft_f (a, size);
}

void inverseSpectrum (float* a, int size)
{
    vec_irfft_f (a, size);
}

// a[bin] *= factor[bin] over the packed spectrum, with the Nyquist values multiplied apart: with
// a[1] zeroed the DC pair comes out as (a0 b0, a0 b1), and the Nyquist product goes back in a[1].
template <bool conjugate>
void multiplySpectra (float* a, const float* b, int size)
{
    const float nyquist = a[1] * b[1];
    a[1] = 0.0f;
    for (int k = 0; k < size / 2; ++k)
    {
        const float ar = a[2 * k], ai = a[2 * k + 1];
        const float br = b[2 * k], bi = conjugate ? -b[2 * k + 1] : b[2 * k + 1];
        a[2 * k] = ar * br - ai * bi;
        a[2 * k + 1] = ar * bi + ai * br;
    }
    a[1] = nyquist;
}

void zeroTail (float* x, int from, int size)
{
    for (int i = from; i < size; ++i)
        x[i] = 0.0f;
}

// Both inputs zero-padded to a power of two that holds na + nb values, transformed, multiplied
// (by the conjugate of b's spectrum for a correlation) and the product transformed back into a.
// Nothing is written when that length would exceed 2^30.
template <bool conjugate>
void multiplyThroughSpectra (float* a, float* b, int na, int nb)
{
    const int64_t total = (int64_t) na + nb;
    if (na < 1 || nb < 1 || total > largestPowerOfTwo)
        return;

    const int size = powerOfTwoFor (total);
    zeroTail (a, na, size);
    zeroTail (b, nb, size);
    forwardSpectrum (a, size);
    forwardSpectrum (b, size);
    multiplySpectra<conjugate> (a, b, size);
    inverseSpectrum (a, size);
}
} // namespace

void vec_convolve_inplace_f (float* x, const float* h, int nx, int nh)
{
    // An empty kernel has no defined full convolution; the data are left as they are.
    if (nh < 1 || nx < 0)
        return;

    const int last = nx + nh - 2;
    zeroTail (x, nx, nx + nh - 1);

    // From the last output down: output n reads x only at indices <= n, all still intact.
    for (int n = last; n >= 0; --n)
    {
        const int kFirst = n - nx + 1 > 0 ? n - nx + 1 : 0; // keeps n - k < nx
        const int kLast = n < nh - 1 ? n : nh - 1;          // keeps n - k >= 0
        float sum = 0.0f;
        for (int k = kFirst; k <= kLast; ++k)
            sum += x[n - k] * h[k];
        x[n] = sum;
    }
}

void vec_correlate_inplace_f (float* x, const float* h, int nx, int nh, int nOut)
{
    for (int i = 0; i < nOut; ++i)
    {
        const int overlap = nx - i < nh ? nx - i : nh;
        x[i] = overlap > 0 ? dotAscending (x + i, h, overlap) : 0.0f;
    }
}

void vec_autocorr_fixed_f (float* r, const float* x, int nLags, int n)
{
    for (int i = 0; i < nLags; ++i)
        r[i] = n < nLags ? 0.0f : dotAscending (x + i, x, n - nLags + 1);
}

void vec_autocorr_f (float* r, const float* x, int nLags, int n)
{
    for (int i = 0; i < nLags; ++i)
        r[i] = i < n ? dotAscending (x + i, x, n - i) : 0.0f;
}

// Capped at 2^30: doubling past it would overflow a signed 32-bit count (and never end).
int vec_next_pow2 (int n)
{
    return powerOfTwoFor (n);
}

// The FFT forms refuse inputs whose transform length would exceed 2^30.
void vec_convolve_fft_f (float* a, float* b, int na, int nb)
{
    multiplyThroughSpectra<false> (a, b, na, nb);
}

// The spectrum A conj(B): a[k] = sum of a[j + k] b[j]; negative lags -m land at size - m.
void vec_correlate_fft_f (float* a, float* b, int na, int nb)
{
    multiplyThroughSpectra<true> (a, b, na, nb);
}

void vec_autocorr_fft_f (float* x, int n)
{
    if (n < 1 || 2 * (int64_t) n > largestPowerOfTwo)
        return;

    const int size = powerOfTwoFor (2 * (int64_t) n);
    zeroTail (x, n, size);
    forwardSpectrum (x, size);
    x[0] = x[0] * x[0];
    x[1] = x[1] * x[1];
    for (int k = 1; k < size / 2; ++k)
    {
        x[2 * k] = x[2 * k] * x[2 * k] + x[2 * k + 1] * x[2 * k + 1];
        x[2 * k + 1] = 0.0f;
    }
    inverseSpectrum (x, size);
}

/*
 * Entry points, in both precisions, for the in-place cosine and sine transforms of types II and
 * III. A negative dir folds the input, runs the packed real transform backwards and ends with the
 * twiddle pass; any other dir twiddles first and unfolds last. The twiddle passes are also exposed
 * on their own.
 */
#include "toolkit/fft/fft.h"
#include "toolkit/fft/fft_real_impl.h"

using namespace tkfft;

namespace
{
// cosineTransform changes passes at the same point: n > 4 takes the recurrence, 2 and 4 the
// constant twiddles.
bool isTwiddleLength (int n) { return n >= 8 && isPowerOfTwo (n); }
// For n = 2 the pass only scales a[1] by sqrt(1/2); n = 4 also mixes a[1] with a[3].
bool isSmallLength (int n) { return n == 2 || n == 4; }
} // namespace

void fft_dct_f (int n, int dir, float* a) { cosineTransform<float, false> (n, dir, a); }
void fft_dct_d (int n, int dir, double* a) { cosineTransform<double, false> (n, dir, a); }
void fft_dst_f (int n, int dir, float* a) { cosineTransform<float, true> (n, dir, a); }
void fft_dst_d (int n, int dir, double* a) { cosineTransform<double, true> (n, dir, a); }

void fft_dct_twiddle_f (int n, float* a)
{
    if (isTwiddleLength (n))
        cosineTwiddle<float, false> (n, a);
}

void fft_dct_twiddle_d (int n, double* a)
{
    if (isTwiddleLength (n))
        cosineTwiddle<double, false> (n, a);
}

void fft_dst_twiddle_f (int n, float* a)
{
    if (isTwiddleLength (n))
        cosineTwiddle<float, true> (n, a);
}

void fft_dst_twiddle_d (int n, double* a)
{
    if (isTwiddleLength (n))
        cosineTwiddle<double, true> (n, a);
}

void fft_dct_small_f (int n, float* a)
{
    if (isSmallLength (n))
        cosineTwiddleSmall<float, false> (n, a);
}

void fft_dct_small_d (int n, double* a)
{
    if (isSmallLength (n))
        cosineTwiddleSmall<double, false> (n, a);
}

void fft_dst_small_f (int n, float* a)
{
    if (isSmallLength (n))
        cosineTwiddleSmall<float, true> (n, a);
}

void fft_dst_small_d (int n, double* a)
{
    if (isSmallLength (n))
        cosineTwiddleSmall<double, true> (n, a);
}

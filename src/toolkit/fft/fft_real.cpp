/*
 * Transforms real data to and from a packed spectrum in place, with DC in a[0] and Nyquist in
 * a[1], and exposes the split pass separately.
 */
#include "toolkit/fft/fft.h"
#include "toolkit/fft/fft_real_impl.h"

using namespace tkfft;

namespace
{
bool isSplitLength (int n) { return n >= 8 && isPowerOfTwo (n); }
} // namespace

// Forward then backward scales by n/2: 1, 2, 3, 4 returns as 2, 4, 6, 8.
void fft_real_f (int n, int dir, float* a) { realTransform (n, dir, a); }
void fft_real_d (int n, int dir, double* a) { realTransform (n, dir, a); }

void fft_real_forward_split_f (int n, float* a)
{
    if (isSplitLength (n))
        realSplit<float, false> (n, a);
}

void fft_real_forward_split_d (int n, double* a)
{
    if (isSplitLength (n))
        realSplit<double, false> (n, a);
}

void fft_real_backward_split_f (int n, float* a)
{
    if (isSplitLength (n))
        realSplit<float, true> (n, a);
}

void fft_real_backward_split_d (int n, double* a)
{
    if (isSplitLength (n))
        realSplit<double, true> (n, a);
}

/*
 * Exposes the short fixed-size DFT kernels and the reordering passes in both precisions, all in
 * place on interleaved re, im pairs except the real permutation. The 8- and 16-point kernels leave
 * their results in bit-reversed order, so a permutation has to follow to get natural order, while
 * the 2- and 4-point ones need none.
 */
#include "toolkit/fft/fft.h"
#include "toolkit/fft/fft_complex_impl.h"

using namespace tkfft;

void fft_kernel2_f (float* a) { kernel2 (a); }
void fft_kernel2_d (double* a) { kernel2 (a); }
void fft_kernel4_f (float* a) { kernel4<float, false> (a); }
void fft_kernel4_d (double* a) { kernel4<double, false> (a); }
// Outputs 1 and 3 trade places, which flips the sign of the exponent.
void fft_kernel4_back_f (float* a) { kernel4<float, true> (a); }
void fft_kernel4_back_d (double* a) { kernel4<double, true> (a); }
void fft_kernel8_f (float* a) { kernel8 (a); }
void fft_kernel8_d (double* a) { kernel8 (a); }
// Value j is weighted by e^(i pi j/8), so the outputs belong to frequencies k + 1/2.
void fft_kernel8_rotated_f (float* a) { kernel8Rotated (a); }
void fft_kernel8_rotated_d (double* a) { kernel8Rotated (a); }
void fft_kernel16_f (float* a) { kernel16 (a); }
void fft_kernel16_d (double* a) { kernel16 (a); }
void fft_kernel16_rotated_f (float* a) { kernel16Rotated (a); }
void fft_kernel16_rotated_d (double* a) { kernel16Rotated (a); }

void fft_bitrev8_f (float* a) { bitrev8 (a); }
void fft_bitrev8_d (double* a) { bitrev8 (a); }
// After kernel8 this yields the opposite exponent sign: output 1 is read from slot 7, which holds
// frequency 7, that is -1.
void fft_bitrev8_neg_f (float* a) { bitrev8Neg (a); }
void fft_bitrev8_neg_d (double* a) { bitrev8Neg (a); }
void fft_bitrev16_f (float* a) { bitrev16 (a); }
void fft_bitrev16_d (double* a) { bitrev16 (a); }
void fft_bitrev16_neg_f (float* a) { bitrev16Neg (a); }
void fft_bitrev16_neg_d (double* a) { bitrev16Neg (a); }

// The permutations compute indices from n, so a length that is not a power of two would send them
// past the end of the array: such lengths leave the array untouched.
void fft_bitrev_f (int n, float* a)
{
    if (isPowerOfTwo (n))
        bitrevComplex<float, false> (n, a);
}

void fft_bitrev_d (int n, double* a)
{
    if (isPowerOfTwo (n))
        bitrevComplex<double, false> (n, a);
}

void fft_bitrev_conj_f (int n, float* a)
{
    if (isPowerOfTwo (n))
        bitrevComplex<float, true> (n, a);
}

void fft_bitrev_conj_d (int n, double* a)
{
    if (isPowerOfTwo (n))
        bitrevComplex<double, true> (n, a);
}

void fft_bitrev_real_f (int n, float* a)
{
    // Single scalars move here, not pairs: n = 8 exchanges a[1] with a[4] and a[3] with a[6].
    if (isPowerOfTwo (n))
        bitrevReal (n, a);
}

void fft_bitrev_real_d (int n, double* a)
{
    if (isPowerOfTwo (n))
        bitrevReal (n, a);
}

#pragma once

// FFT package: in-place power-of-two transforms over caller-owned arrays, in single (_f) and
// double (_d) precision. No tables, plans or work areas: twiddle factors are generated while the
// stages run.
//
// Conventions of this package (the vector library's transforms put the usual sign and the
// normalisation on top of it):
// - Complex arrays are interleaved (re, im) and every length counts array elements, so a complex
//   length n holds n/2 complex values.
// - The forward complex transform uses the kernel e^(+2*pi*i*jk/N) and nothing is scaled: forward
//   followed by backward multiplies by N.
// - The real transform packs its half spectrum into the n input slots: a[0] = R0, a[1] = R(n/2),
//   a[2k] = Rk, a[2k+1] = Ik with Ik = sum of a_j*sin(2*pi*jk/n). Forward followed by backward
//   multiplies by n/2.
// - fft_dct/fft_dst: dir >= 0 gives type III, dir < 0 type II, both unscaled.
//
// A length that is not a power of two within a routine's range would send the fixed-size stages
// past the end of the array: every routine leaves the array untouched for such a length (fft_tree
// then returns 1), and transforms of lengths 0 to 3 change nothing.

#ifdef __cplusplus
extern "C" {
#endif

// Fixed-size kernels. Plain and rotated kernels leave their result in bit-reversed order.
void fft_kernel2_f (float* a);
void fft_kernel2_d (double* a);
void fft_kernel4_f (float* a);
void fft_kernel4_d (double* a);
void fft_kernel4_back_f (float* a);
void fft_kernel4_back_d (double* a);
void fft_kernel8_f (float* a);
void fft_kernel8_d (double* a);
void fft_kernel8_rotated_f (float* a);
void fft_kernel8_rotated_d (double* a);
void fft_kernel16_f (float* a);
void fft_kernel16_d (double* a);
void fft_kernel16_rotated_f (float* a);
void fft_kernel16_rotated_d (double* a);

// Permutations of complex values (the _neg forms also negate the frequency index).
void fft_bitrev8_f (float* a);
void fft_bitrev8_d (double* a);
void fft_bitrev8_neg_f (float* a);
void fft_bitrev8_neg_d (double* a);
void fft_bitrev16_f (float* a);
void fft_bitrev16_d (double* a);
void fft_bitrev16_neg_f (float* a);
void fft_bitrev16_neg_d (double* a);
void fft_bitrev_f (int n, float* a);
void fft_bitrev_d (int n, double* a);
void fft_bitrev_conj_f (int n, float* a);
void fft_bitrev_conj_d (int n, double* a);
void fft_bitrev_real_f (int n, float* a);
void fft_bitrev_real_d (int n, double* a);

// Complex DFT of n/2 interleaved values.
void fft_complex_f (int n, int dir, float* a);
void fft_complex_d (int n, int dir, double* a);
void fft_complex_forward_f (int n, float* a);
void fft_complex_forward_d (int n, double* a);
void fft_complex_backward_f (int n, float* a);
void fft_complex_backward_d (int n, double* a);
void fft_stage_f (int n, float* a);
void fft_stage_d (int n, double* a);
void fft_stage_rotated_f (int n, float* a);
void fft_stage_rotated_d (int n, double* a);
void fft_stage_conj_f (int n, float* a);
void fft_stage_conj_d (int n, double* a);
void fft_quad_f (int n, float* a);
void fft_quad_d (int n, double* a);
void fft_leaf_f (int n, int plain, float* a);
void fft_leaf_d (int n, int plain, double* a);
int fft_tree_f (int m, int j, int k, float* a);
int fft_tree_d (int m, int j, int k, double* a);
void fft_recursive_f (int n, float* a);
void fft_recursive_d (int n, double* a);

// Real DFT with the packed half spectrum.
void fft_real_f (int n, int dir, float* a);
void fft_real_d (int n, int dir, double* a);
void fft_real_forward_split_f (int n, float* a);
void fft_real_forward_split_d (int n, double* a);
void fft_real_backward_split_f (int n, float* a);
void fft_real_backward_split_d (int n, double* a);

// DCT and DST of types II and III.
void fft_dct_f (int n, int dir, float* a);
void fft_dct_d (int n, int dir, double* a);
void fft_dst_f (int n, int dir, float* a);
void fft_dst_d (int n, int dir, double* a);
void fft_dct_twiddle_f (int n, float* a);
void fft_dct_twiddle_d (int n, double* a);
void fft_dst_twiddle_f (int n, float* a);
void fft_dst_twiddle_d (int n, double* a);
void fft_dct_small_f (int n, float* a);
void fft_dct_small_d (int n, double* a);
void fft_dst_small_f (int n, float* a);
void fft_dst_small_d (int n, double* a);

// Transforms of the first kind: cosine on a[0..n] (n + 1 values), sine on a[0..n-1].
void fft_cos1_f (int n, float* a);
void fft_cos1_d (int n, double* a);
void fft_sin1_f (int n, float* a);
void fft_sin1_d (int n, double* a);

#ifdef __cplusplus
}
#endif

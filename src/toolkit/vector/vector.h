#pragma once

// Vector library: in-place operations over caller-owned float arrays (vec_), interleaved complex
// arrays (cvec_) and their conversions. The first array is the destination unless an operation
// names an output; counts are int and a count of 0 or less does nothing (reductions give 0).
// Single-precision arithmetic rounds every operation to float; where an accumulation order or a
// double accumulator is stated it is part of the result.

#include <stdint.h>

#ifndef __cplusplus
 #include <stdbool.h>
#endif

#ifdef __cplusplus
extern "C" {
#endif

// One complex value: two floats, real part first, no gap. Arrays of them are interleaved and
// their counts count complex values.
typedef struct ComplexFloat
{
    float re;
    float im;
} ComplexFloat;

//==============================================================================
// Transforms with the kernel e^(-2 pi i jk/n) forward and their normalised inverses, in place.
// vec_fft/vec_ifft count complex values (2n scalars); the real transforms write and read the packed
// spectrum [X0, X(n/2), Re X1, Im X1, ...]; vec_dct1 takes n intervals (n + 1 samples); vec_dst
// stores S_k at index k - 1. Lengths must be powers of two (complex n >= 1, others n >= 2); any
// other length leaves the data untouched.
void vec_fft_f (float* data, int n);
void vec_fft_d (double* data, int n);
void vec_ifft_f (float* data, int n);
void vec_ifft_d (double* data, int n);
void vec_rfft_f (float* data, int n);
void vec_rfft_d (double* data, int n);
void vec_irfft_f (float* data, int n);
void vec_irfft_d (double* data, int n);
void vec_dct1_f (float* data, int n);
void vec_dct1_d (double* data, int n);
void vec_idct1_f (float* data, int n);
void vec_idct1_d (double* data, int n);
void vec_dct_f (float* data, int n);
void vec_dct_d (double* data, int n);
void vec_idct_f (float* data, int n);
void vec_idct_d (double* data, int n);
void vec_dst_f (float* data, int n);
void vec_dst_d (double* data, int n);
void vec_idst_f (float* data, int n);
void vec_idst_d (double* data, int n);
void cvec_conj_f (ComplexFloat* data, int n);
ComplexFloat vec_goertzel_f (const float* x, int n, int k); // one DFT bin, in double
void vec_haar_forward_f (float* data, int n);               // orthonormal, to full depth
void vec_haar_inverse_f (float* data, int n);

//==============================================================================
// Generators over the span t = 0 .. 1 (n - 1 steps); frequencies in cycles over the span, phases
// in cycles. The periodic ones return the phase at t = 1 wrapped into [0, 1); centre moves the
// start back by half the span's cycles.
void vec_ramp_f (float* x, int n, float start, float end);
void vec_exp_ramp_f (float* x, int n, float start, float end, float tau);
void vec_geometric_ramp_f (float* x, int n, float start, float end);
float vec_sine_f (float* x, int n, float cycles, float phase, bool centre);
float cvec_phasor_f (ComplexFloat* z, int n, float cycles, float phase, bool centre);
float vec_chirp_linear_f (float* x, int n, float f0, float f1, float phase);
float vec_chirp_exp_f (float* x, int n, float f0, float f1, float phase);
float vec_triangle_f (float* x, int n, float cycles, float skew, float phase, bool centre);

// Noise from process-wide generator states (uniform, and a separate Gaussian one), each behind its
// own lock for a whole block. No noise source may be called once the program has begun to exit.
void vec_noise_uniform_f (float* x, int n);          // [-1, 1) on a grid of 2^-22
void vec_noise_gauss_f (float* x, int n, int terms); // sum of up to 255 uniforms, unit variance
void vec_noise_exponential_f (float* x, int n);
void vec_noise_cauchy_f (float* x, int n);
void vec_fast_log_f (float* x, int n); // about 4e-7 absolute; the sign bit is ignored

//==============================================================================
// Symmetric windows with both end points included.
void win_hann_f (float* w, int n);
void win_hamming_f (float* w, int n);
void win_blackman_f (float* w, int n);
void win_blackman_harris3_f (float* w, int n);
void win_blackman_harris4_f (float* w, int n);
void win_flattop_f (float* w, int n);
void win_cosine2_f (float* w, int n, double a0, double a1);
void win_cosine4_f (float* w, int n, double a0, double a1, double a2, double a3);
void win_triangle_f (float* w, int n);
void win_sinc_f (float* w, int n, double b);
void win_gauss_f (float* w, int n, double sigma);
void win_kaiser_f (float* w, int n, double beta);
double win_bessel_i0_d (double x); // modified Bessel function I0, about 1e-15 relative

//==============================================================================
// Convolution and correlation. The direct forms add their products in ascending inner index in
// single precision. The FFT forms take N = vec_next_pow2(na + nb) (autocorrelation: 2n), need room
// for N floats in each buffer, overwrite b, and do nothing when N would exceed 2^30.
void vec_convolve_inplace_f (float* x, const float* h, int nx, int nh); // x holds nx + nh - 1
void vec_correlate_inplace_f (float* x, const float* h, int nx, int nh, int nOut);
void vec_autocorr_fixed_f (float* r, const float* x, int nLags, int n);
void vec_autocorr_f (float* r, const float* x, int nLags, int n);
int vec_next_pow2 (int n); // 1 for n <= 1; capped at 2^30
void vec_convolve_fft_f (float* a, float* b, int na, int nb);
// a[k] = sum of a[j + k] b[j]; the sums of a[j] b[j + m] land at index N - m.
void vec_correlate_fft_f (float* a, float* b, int na, int nb);
void vec_autocorr_fft_f (float* x, int n);

//==============================================================================
// Element-wise operations. Two-array operations write dst and read src; overlapping ranges give
// the result of an ascending pass one element at a time (vec_copy_f excepted: no overlap).
void vec_scale_f (float* x, float s, int n);
void vec_add_scalar_f (float* x, float s, int n);
void vec_sub_scalar_f (float* x, float s, int n);
void vec_fill_f (float* x, float s, int n);
void vec_add_f (float* dst, const float* src, int n);
void vec_sub_f (float* dst, const float* src, int n);
void vec_mul_f (float* dst, const float* src, int n);
void vec_max_f (float* dst, const float* src, int n);          // a NaN on either side gives src
void vec_min_f (float* dst, const float* src, int n);          // a NaN on either side gives src
void vec_mac_f (float* dst, const float* src, float s, int n); // dst = src*s + dst
void vec_copy_f (float* dst, const float* src, int n);
void vec_swap_f (float* a, float* b, int n);
void vec_abs_f (float* x, int n);
void vec_sign_f (float* x, int n);
void vec_recip_f (float* x, int n);
void vec_sqrt_f (float* x, int n);
void vec_sin_f (float* x, int n);
void vec_cos_f (float* x, int n);
void vec_exp_f (float* x, int n);
void vec_reverse_f (float* x, int n);
// The upper bound first: lo wins when lo > hi, and a NaN becomes hi.
void vec_clamp_f (float* x, int n, float hi, float lo);
// |x| <= threshold becomes value with the sign of x (-0 counts as non-negative).
void vec_gate_f (float* x, float threshold, float value, int n);

//==============================================================================
// Reductions: float partial sums over a head of n mod B terms and then blocks of B terms (B = 16
// for sums and dot products, 8 for sums of squares), each partial added into a double.
float vec_sum_f (const float* x, int n);
float vec_energy_f (const float* x, int n);
float vec_norm_f (const float* x, int n);
float vec_mean_power_f (const float* x, int n);
float vec_rms_f (const float* x, int n);
float vec_normalize_f (float* x, int n); // returns the gain applied (1 when the norm is below FLT_MIN)
float vec_dot_f (const float* a, const float* b, int n);
float vec_distance2_f (const float* a, const float* b, int n);
int vec_argmax_f (const float* x, int n);
int vec_argmin_f (const float* x, int n);
int vec_argfar_f (const float* x, float v, int n);
int vec_argnear_f (const float* x, float v, int n);
void vec_cumsum_f (float* x, int n);
// Derivative and running integral with the n samples spread over [0, 1]. The four-point integral
// takes the function's values one spacing before the start and after the end.
void vec_derivative_f (float* x, int n);
void vec_integrate_f (float* x, int n, bool cubic, float before, float after);

//==============================================================================
// Complex arithmetic.
void cvec_mul_f (ComplexFloat* a, const ComplexFloat* b, int n);
void cvec_add_f (ComplexFloat* a, const ComplexFloat* b, int n);
void cvec_sub_f (ComplexFloat* a, const ComplexFloat* b, int n);
void cvec_add_scalar_f (ComplexFloat* z, ComplexFloat c, int n);
void cvec_sub_scalar_f (ComplexFloat* z, ComplexFloat c, int n);
void cvec_scale_f (ComplexFloat* z, ComplexFloat c, int n);
void cvec_mac_f (ComplexFloat* dst, const ComplexFloat* src, ComplexFloat c, int n); // dst = src*c + dst
void cvec_fill_f (ComplexFloat* z, ComplexFloat c, int n);
void cvec_copy_f (ComplexFloat* dst, const ComplexFloat* src, int n);
void cvec_swap_f (ComplexFloat* a, ComplexFloat* b, int n);
void cvec_recip_f (ComplexFloat* z, int n);
ComplexFloat cvec_sum_f (const ComplexFloat* z, int n);                             // blocks of 8
ComplexFloat cvec_dot_conj_f (const ComplexFloat* a, const ComplexFloat* b, int n); // a*conj(b), blocks of 4

// Magnitude, energy and polar form. abs, abs2 and arg may write over their own source.
void cvec_abs_f (float* dst, const ComplexFloat* src, int n);
void cvec_abs2_f (float* dst, const ComplexFloat* src, int n);
void cvec_arg_f (float* dst, const ComplexFloat* src, int n);
void cvec_from_polar_f (ComplexFloat* dst, const float* mag, const float* phase, int n);
void cvec_set_abs_f (ComplexFloat* z, const float* mag, int n);
void cvec_gate_f (ComplexFloat* z, float threshold, float value, int n);
float cvec_energy_f (const ComplexFloat* z, int n); // blocks of 4 values
float cvec_norm_f (const ComplexFloat* z, int n);
float cvec_mean_power_f (const ComplexFloat* z, int n);
float cvec_rms_f (const ComplexFloat* z, int n);
float cvec_normalize_f (ComplexFloat* z, int n);

//==============================================================================
// Layout and sample-format conversion. real and imag may write over their source; from_parts may
// write over re; an absent (null) re or im gives zeros.
void cvec_real_f (float* dst, const ComplexFloat* src, int n);
void cvec_imag_f (float* dst, const ComplexFloat* src, int n);
void cvec_from_parts_f (ComplexFloat* dst, const float* re, const float* im, int n);
void vec_gather_f (float* dst, const float* src, int n, int stride, int start);
void vec_scatter_f (float* dst, const float* src, int n, int stride, int start);
void vec_float_to_double (double* dst, const float* src, int n);
void vec_double_to_float (float* dst, const double* src, int n);
// Adds +-0.5 in float and truncates; saturates, and NaN gives INT32_MIN.
void vec_float_to_int32 (int32_t* dst, const float* src, int n);
void vec_int32_to_float (float* dst, const int32_t* src, int n);

//==============================================================================
// Crossfades, interpolation and range mapping.
void vec_map_range_f (float* x, int n, float outA, float outB, float inA, float inB);
void vec_crossfade_linear_f (float* a, const float* b, int n);
void vec_lerp_f (float* a, const float* b, const float* w, int n);
void vec_crossfade_power_f (float* a, const float* b, int n);

//==============================================================================
// Polynomials with coefficients in ascending powers (degree m, m + 1 coefficients), evaluated in
// place; the _dcoef forms compute in double.
void vec_polyval_f (float* x, int n, const float* coef, int m);
void vec_polyval_dcoef_f (float* x, int n, const double* coef, int m);
void cvec_polyval_f (ComplexFloat* z, int n, const float* coef, int m);
void cvec_polyval_dcoef_f (ComplexFloat* z, int n, const double* coef, int m);

//==============================================================================
// Search, index and sorting.
int vec_local_peaks_f (const float* x, int* out, int n);
int vec_local_valleys_f (const float* x, int* out, int n);
int vec_split_by_sign_f (const float* values, const float* selector, float* positiveValues,
                         float* complementaryValues, int* positiveIndices, int* complementaryIndices, int n);
int vec_halving_search_f (const float* ascending, float x, int n);
void vec_sort_desc_indexed_f (float* values, int* indices, int n);
// Sorts the inclusive range lo..hi in descending order, moving companion entries alike.
void vec_quicksort_desc_f (float* values, int* companion, int hi, int lo);

//==============================================================================
// Chebyshev series, phase unwrapping and table reading.
void vec_cheb_eval_f (float* x, int n, const float* c, int degree);
void vec_cheb_eval_dcoef_f (float* x, int n, const double* c, int degree);
void vec_unwrap_phase_f (float* phase, int n);
// Reads a table of 2^bits + 1 entries (bits 1..30) at a 32-bit fixed-point phase with linear
// interpolation; phases are in table samples. Returns the phase after the last sample.
float vec_table_read_lerp_f (float* out, int n, const float* table, int bits, float start, float increment);

//==============================================================================
// Dense float matrices in row-major order: element (r, c) of a rows x cols matrix at r*cols + c.
// Negative sizes do nothing (the trace gives 0).
void mat_identity_f (float* m, int n);
float mat_trace_f (const float* m, int n); // float sum, row 0 first
void mat_scale_f (float* m, float s, int rows, int cols);
void mat_add_f (float* a, const float* b, int rows, int cols); // a = b + a
void mat_sub_f (float* a, const float* b, int rows, int cols); // a = a - b
void mat_transpose_f (float* m, int rows, int cols);           // becomes cols x rows in place
// y = m x (float sums in ascending column order); cols <= 0 gives zeros.
void mat_mul_vec_f (float* y, const float* m, const float* x, int rows, int cols);
// y = transpose(m) x (float sums in ascending row order); rows <= 0 gives zeros.
void mat_transpose_mul_vec_f (float* y, const float* m, const float* x, int rows, int cols);
// c = a b, every element a float sum in ascending inner index; c must not overlap a or b.
void mat_mul_f (float* c, const float* a, const float* b, int rows, int inner, int cols);

// LU decomposition (Crout, scaled partial pivoting with the rows' sums of squares as scales) in
// place; pivots (optional) receives the row swapped into each position. Returns the determinant,
// or 0 when the running determinant falls below the smallest normal float (the matrix is then
// left partly decomposed). n = 0 gives 1; a negative n gives 0 and touches nothing.
float mat_lu_decompose_f (float* a, int n, int* pivots);
float mat_determinant_f (const float* a, int n);
// Solves a X = b for the n x nrhs matrix b in place and returns det a; 0 (singular, or a negative
// size) leaves b unchanged.
float mat_solve_f (float* b, const float* a, int n, int nrhs);

//==============================================================================
// Block filters whose memory between blocks lives in caller-owned arrays (zeros are the start
// state); consecutive blocks behave as one continuous signal. Negative counts or orders do nothing.
// out = in delayed by length samples through a circular buffer; out and in must differ.
void vec_delay_block_f (float* out, const float* in, int n, float* buffer, int* position, int length);
// FIR filter in place with order + 1 taps; history holds the last order inputs, newest first.
void vec_fir_f (float* x, int n, const float* h, int order, float* history);
void vec_fir_dcoef_f (float* x, int n, const double* h, int order, float* history); // in double
// Causal running medians; history holds the last 2 (or 4) inputs, oldest first.
void vec_median3_f (float* x, int n, float* history);
void vec_median5_f (float* x, int n, float* history);

// Recursive filters in place, a[0] taken as 1 and not read. All-pole 1/(1 + a1 z^-1 + ...) in
// double with double state (state[0] the newest output; orders below 2 run as order 1, so a holds
// at least two coefficients); outputs below 1e-15 are flushed to 0.
void vec_allpole_dcoef_f (float* x, int n, const double* a, int order, double* state);
// First-order sections (b0 + b1 z^-1)/(1 + a1 z^-1) with one float of state, and the gliding form
// whose coefficients move linearly from the start to the end values across the block; the
// transposed biquad in double with two doubles of state. Each injects anti-denormal offsets of
// about 1e-15 from a process-wide generator of its own, stepped once per call whatever the count.
void vec_iir1_f (float* x, int n, const float* a, const float* b, float* state);
void vec_iir1_ramp_f (float* x, int n, const float* aStart, const float* aEnd, const float* bStart,
                      const float* bEnd, float* state);
void vec_biquad_dcoef_f (float* x, int n, const double* a, const double* b, double* state);

//==============================================================================
// Frequency responses of H = N/D at n frequencies: linear magnitude and unwrapped phase in
// radians, or group delay. Digital forms take polynomials in z^-1 with double coefficients and
// frequencies in cycles per sample, which they only read; analog forms take polynomials in s with
// float coefficients and frequencies in hertz, which they replace by the angular frequencies they
// evaluate at. The denominator comes first; a degree d array holds d + 1 coefficients. A point
// where D vanishes gives NaN. A negative n or degree writes nothing.
void vec_digital_response_f (float* magnitude, float* phase, const float* freq, int n, const double* den,
                             int denDegree, const double* num, int numDegree);
void vec_analog_response_f (float* magnitude, float* phase, float* freq, int n, const float* den, int denDegree,
                            const float* num, int numDegree);
// In samples for the digital form, in the time unit of the frequencies for the analog form.
void vec_digital_group_delay_f (float* delay, const float* freq, int n, const double* den, int denDegree,
                                const double* num, int numDegree);
void vec_analog_group_delay_f (float* delay, float* freq, int n, const float* den, int denDegree, const float* num,
                               int numDegree);

//==============================================================================
// Descriptive statistics in single precision with the stated double accumulations. A count of 0
// (or less) gives NaN from the means and the order statistics and 0 from the variances. The order
// statistics of data holding a NaN are NaN.
float stat_mean_f (const float* x, int n);
float stat_weighted_mean_f (const float* w, const float* x, int n); // plain mean when sum w < FLT_MIN
float stat_variance_f (const float* x, int n);                      // divisor n - 1
float stat_weighted_variance_f (const float* w, const float* x, int n);
float stat_mean_abs_dev_f (const float* x, int n, float c);
float stat_median_f (const float* x, int n);
float stat_mad_f (const float* x, int n); // unscaled
float stat_quantile_f (const float* x, float p, int n);
float stat_geometric_mean_f (const float* x, int n); // 0 for any element <= 0
float stat_harmonic_mean_f (const float* x, int n);  // 0 for any element below FLT_MIN

// Paired measures over two arrays of n values.
float stat_covariance_f (const float* x, const float* y, int n); // divisor n
float stat_correlation_f (const float* x, const float* y, int n);
float stat_spearman_f (const float* x, const float* y, int n); // tied values are not averaged
float stat_kendall_f (const float* x, const float* y, int n);  // tau-a

// Least squares. The regression takes p predictors of m observations, predictor-major (predictor
// k at X + (k - 1) m), fits an intercept and p slopes into coef and leaves the residuals in y.
// stats (optional) receives the overall F test's p-value and statistic, stdErr (optional) the
// coefficients' standard errors; cache (optional, (p + 1)^2 floats) keeps the normal matrix
// between calls with the same predictors and counts as filled while cache[0] > 0.
typedef struct StatRegressionFit
{
    float rSquared;
    float fitScore; // -ln(1 - rSquared) - 2(p + 1)/m
} StatRegressionFit;

StatRegressionFit stat_linear_regression_f (float* coef, const float* X, float* y, int m, int p, float* stats,
                                            float* stdErr, float* cache);
// Weighted polynomial fit of degree d (weights w optional) to m points; y becomes the residuals.
void stat_poly_fit_f (float* coef, int d, int m, const float* x, float* y, const float* w);

// Histogram, normal plot and the normal distribution.
typedef struct StatInterval
{
    float low;
    float high;
} StatInterval;

// Adds the values to nbins equal bins over [lo, hi] (hi itself in the last bin) without clearing
// them; returns the number of values outside (all of them when nbins < 1).
int stat_histogram_f (const float* x, int* bins, int n, int nbins, float lo, float hi);
// Sorts obs ascending; q becomes the normal quantiles of the plotting positions (normal) or a
// second sample sorted ascending.
void stat_normal_plot_f (float* q, float* obs, int n, bool normal);
float stat_normal_cdf_f (float x, float mean, float sd);
float stat_normal_sf_f (float x, float mean, float sd);
StatInterval stat_normal_interval_f (float mean, float scale, float level); // two-sided level, e.g. 0.95

// Hypothesis and outlier tests. A failure of the incomplete gamma or beta function (-1) passes
// through into the p-values.
typedef struct StatTTestResult
{
    float pValue;
    float effectSize;
} StatTTestResult;

typedef struct StatTestResult
{
    float pValue;
    float statistic;
} StatTestResult;

// Scores above 0 mark values farther than k * 5.18 median absolute deviations from the median;
// returns their number.
int stat_outlier_scores_f (float* scores, const float* x, int n, float k);
float stat_grubbs_test_f (const float* x, int n, int* outIndex, const float* summary);
StatTTestResult stat_t_test_f (float delta0, int nA, float meanA, float varA, bool oneSided, int nB, float meanB,
                               float varB, float* tOut);
float stat_variance_test_f (float varA, int nA, float varB, int nB, bool oneSided);
float stat_levene_test_f (const float* a, int na, const float* b, int nb, bool oneSided, bool useMedian);
// Rescales exp in place to the observed total.
StatTestResult stat_chi2_test_f (const float* obs, float* exp, int n, int constraints, bool yates);
float stat_binomial_test_f (float prob, int k, int n, bool oneSided);

//==============================================================================
// Raw array files: native 32-bit floats with no header. Each returns -1 for a missing or empty
// path, a failed open, seek or write, a negative offset or a length beyond INT32_MAX elements.
int vec_write_file_f (const float* data, int n, const char* path, bool append);
int vec_read_file_f (float* data, int n, const char* path, int offset); // elements read
int vec_file_length_f (const char* path);                               // whole elements
float* vec_alloc_f (int n);                                             // uninitialised; null on failure or for a negative n
double* vec_alloc_d (int n);
int32_t* vec_alloc_i (int n);
void vec_free (void* p);
int vec_bit_index (uint32_t v); // i for v = 2^i

//==============================================================================
// A fixed-capacity ring of samples; one slot always stays free. Transfers happen whole or not at
// all; a negative count is refused. One thread at a time.
typedef struct SampleFifo
{
    float* data;
    int32_t writeIndex;
    int32_t readIndex;
    int32_t slotCount; // capacity + 1, or 0 without storage
} SampleFifo;

// Never throws: a capacity below 1, one that cannot be represented, or a failed allocation gives a
// record without storage, which refuses every transfer.
SampleFifo* fifo_init (SampleFifo* fifo, int capacity);
void fifo_release (SampleFifo* fifo); // leaves a record without storage
void fifo_reset (SampleFifo* fifo);
bool fifo_write (SampleFifo* fifo, const float* src, int n);
bool fifo_read (SampleFifo* fifo, float* dst, int n);
// Copies n slots from offset slots after the read position (negative looks back) unless the
// window holds the write position; consumes nothing.
bool fifo_peek (const SampleFifo* fifo, float* dst, int n, int offset);
int fifo_readable (const SampleFifo* fifo);
int fifo_writable (const SampleFifo* fifo);

#ifdef __cplusplus
}
#endif

#pragma once

// Math library: scalar special functions, polynomials held as coefficient arrays in ascending
// powers (element k multiplies x^k; a degree n array holds n + 1 coefficients), their roots, and
// small numerical routines. Pure functions: nothing is kept between calls except what the
// polynomial root finder draws from the C library's rand.

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

//==============================================================================
// Error function, normal quantile and inverse hyperbolic functions. The inverse hyperbolic
// functions are the closed logarithmic formulas with no special handling (acosh below 1 and atanh
// beyond +-1 give NaN, atanh(+-1) gives +-infinity).
float math_asinh_f (float x);
double math_asinh_d (double x);
float math_acosh_f (float x);
double math_acosh_d (double x);
float math_atanh_f (float x);
double math_atanh_d (double x);
float math_erf_f (float x);   // through the double form
double math_erf_d (double x); // within 2.3e-16; a NaN argument gives 1
float math_erfc_f (float x);
double math_erfc_d (double x); // relative error below 6e-14 wherever erfc is representable
// x with Phi(x) = p, about 1e-9 relative; p <= 0 gives -FLT_MAX and p >= 1 gives +FLT_MAX.
float math_normal_quantile_f (float p);

//==============================================================================
// Gamma and beta functions. The log-gamma functions take the magnitude of their argument:
// math_log_gamma_d(-3.5) is ln Gamma(3.5). Both give +infinity at 0.
double math_log_gamma_d (double x); // about 2e-16 relative, 4e-15 absolute below 8
float math_log_gamma_f (float x);   // about 1.3e-7 absolute
// P(a, x), the regularised lower incomplete gamma function: 0 for x <= 0; -1 for a <= 0 or when
// the series or continued fraction does not converge.
float math_incomplete_gamma_f (float a, float x);
// I_x(a, b), the regularised incomplete beta function: -1 for a <= 0 or b <= 0 (checked first) or
// when the continued fraction does not converge; otherwise 0 for x <= 0 and 1 for x >= 1.
float math_incomplete_beta_f (float x, float a, float b);

//==============================================================================
// Bessel functions of the first kind, within 3e-15 absolute (J0 and J1).
double math_bessel_j0_d (double x);
double math_bessel_j1_d (double x);
float math_bessel_jn_f (float x, int32_t n); // any integer order, computed in double

//==============================================================================
// Polynomial arithmetic in place, in the arrays' own precision. Callers size the arrays as stated;
// nothing checks a size.
// dst <- dst + src (degrees a and b; -1 is the empty polynomial); dst holds max(a, b) + 1.
void math_poly_add_f (float* dst, int a, const float* src, int b);
void math_poly_add_d (double* dst, int a, const double* src, int b);
void math_poly_sub_f (float* dst, int a, const float* src, int b);
void math_poly_sub_d (double* dst, int a, const double* src, int b);
void math_poly_scale_f (float* c, float factor, int degree);
void math_poly_scale_d (double* c, double factor, int degree);
// p(x) -> p(k x).
void math_poly_scale_arg_f (float* c, float k, int degree);
void math_poly_scale_arg_d (double* c, double k, int degree);
// dst <- dst * src; dst holds a + b + 1 coefficients.
void math_poly_mul_f (float* dst, int a, const float* src, int b);
void math_poly_mul_d (double* dst, int a, const double* src, int b);
// p <- p(q(x)), degree a*b; p holds max(a, a*b) + 1 coefficients.
void math_poly_compose_f (float* p, int a, const float* q, int b);
void math_poly_compose_d (double* p, int a, const double* q, int b);
void math_poly_reverse_f (float* c, int degree);
void math_poly_reverse_d (double* c, int degree);
// The derivative in place; coefficient n becomes 0 (n >= 0).
void math_poly_derivative_f (float* c, int n);
void math_poly_derivative_d (double* c, int n);
// The integral (constant 0) of the degree n - 1 polynomial in c[0 .. n-1]; c holds n + 1.
void math_poly_integral_f (float* c, int n);
void math_poly_integral_d (double* c, int n);
// The monic polynomial with the n given roots (pairs of floats, real then imaginary), written as
// n + 1 real parts and n + 1 imaginary parts.
void math_poly_from_roots_d (double* re, double* im, const float* roots, int n);

// Chebyshev series c0 T0 + c1 T1 + ... + cn Tn with c0 at full weight.
void math_cheb_to_poly_d (double* c, int n); // in place
void math_cheb_poly_d (double* out, int n);  // the power coefficients of Tn
void math_poly_to_cheb_d (double* c, int n); // in place
// Fits a degree m series over t in [-1, 1] to n equally spaced samples (sample i at
// t = 2i/(n - 1) - 1) and returns the largest error relative to the largest |sample|. Fewer than
// two samples fill the coefficients with NaN and return NaN.
float math_cheb_fit_d (double* coef, int m, const float* y, int n);

//==============================================================================
// All complex roots of a real polynomial of the given degree (>= 0) by Laguerre's method with
// deflation, restarted from points drawn from the C library's rand. Roots are written as
// (re, im) pairs into room for 2*degree values: zero roots first, then the roots in the order
// found (a complex root followed by its conjugate), then the last one or two in closed form.
// The result is the number of roots written (the degree less any zero top coefficients), or -1
// when the step budget runs out (the roots found stay written) or the degree is negative.
// The overwrite forms consume their coefficient array.
int math_poly_roots_overwrite_f (float* coef, float* roots, int degree);
int math_poly_roots_overwrite_d (double* coef, double* roots, int degree);
int math_poly_roots_f (const float* coef, float* roots, int degree);
// Solves in double and delivers float roots; every one of the 2*degree values is written, and the
// slots no root reached hold 0.
int math_poly_roots_d (const double* coef, float* roots, int degree);

//==============================================================================
// Interpolation, bisection and the Runge-Kutta step, in single precision.
typedef struct MathPeakEstimate
{
    float offset; // from the centre sample, within (-1, 1)
    float value;
} MathPeakEstimate;

// c0 + c1 x + c2 x^2 + c3 x^3 in the caller's own abscissa; computed in float.
typedef struct MathCubicPoly
{
    double c0;
    double c1;
    double c2;
    double c3;
} MathCubicPoly;

// A caller's function of one float; context and tag are passed through unchanged.
typedef float (*MathScalarFn) (float x, void* context, int32_t tag);

// The vertex of the parabola through three neighbouring samples; offset 0 and the centre value
// when the vertex would lie a sample or more away.
MathPeakEstimate math_parabolic_peak_f (float left, float centre, float right);
// The cubic through (x0, y0) and (x1, y1) with slopes s0 and s1; the second point comes first.
void math_hermite_coeffs_f (MathCubicPoly* out, float x1, float y1, float s1, float x0, float y0, float s0);
// The cubic between the middle two of four points, with slopes from the neighbouring secants.
void math_cubic4_coeffs_f (MathCubicPoly* out, const float xs[4], const float ys[4]);
// The Catmull-Rom segment between y[1] and y[2] for t in [0, 1]: out[0] + out[1] t + ...
void math_cubic4_uniform_f (float out[4], const float y[4]);
// Bisection for a function negative below its root and non-negative above it; evaluates f at b
// and at midpoints only, and returns the final midpoint.
float math_bisect_f (MathScalarFn f, void* context, int32_t tag, float a, float b, float tolerance);
// One classical fourth-order step of dy/dt = f(y); returns the increment, not y + increment.
float math_rk4_step_f (MathScalarFn f, void* context, int32_t tag, float y, float h);

//==============================================================================
// Filter design. Every designer writes the denominator before the numerator, both in ascending
// powers (of z^-1 for the digital ones, of s for the analog ones). Gains in decibels become the
// amplitude A = 10^(dB/40); a positive width q is a Q, zero or a negative one minus a bandwidth
// in octaves. Digital frequencies are in cycles per sample, analog ones in hertz.
typedef int32_t MathFilterType; // any code outside 0 .. 7 gives the identity filter

enum MathFilterTypeCode
{
    lowpass = 0,
    bandpass = 1,
    highpass = 2,
    notch = 3,
    lowShelf = 4,
    highShelf = 5,
    peak = 6,
    allpass = 7
};

// First-order digital filter by the bilinear transform: a = (1, a1), b = (b0, b1). Only lowpass,
// highpass, the shelves and allpass have a first-order form; the other codes give the identity.
void math_onepole_design_f (float a[2], float b[2], float f, MathFilterType type, float gainDb);
// Biquad after the audio-EQ cookbook, with the bandwidth of the band types corrected for the
// bilinear warping: a = (1, a1, a2), b = (b0, b1, b2), computed in double.
void math_biquad_design_d (double a[3], double b[3], float f, float q, MathFilterType type, float gainDb);

// Analog prototypes at f hertz: H(s) = (num0 + num1 s [+ num2 s^2]) / (den0 + den1 s [+ den2 s^2]).
void math_analog_first_order_f (float den[2], float num[2], float f, MathFilterType type, float gainDb);
void math_analog_second_order_f (float den[3], float num[3], float f, float q, MathFilterType type, float gainDb);
// The bilinear transform s = 2k (1 - z^-1)/(1 + z^-1) of an order n analog transfer function
// (k = the sample rate gives the standard transform), scaled so that den_z[0] is 1. A negative
// order writes nothing.
void math_bilinear_d (double* den_z, double* num_z, const float* den_s, const float* num_s, int n, float k);

// Cascade section lists: a frequency factor and a Q per section, Q = 0 marking the first-order
// section, which an odd order places last, at index (order - 1)/2. An order needs (order + 1)/2
// entries; an order below 1 writes nothing. Bessel orders above 10 repeat the order-10 sections
// followed by first-order sections at the largest float, which stand for "no section here".
void math_butterworth_sections_f (float* freq, float* q, int order);
void math_bessel_sections_f (float* freq, float* q, int order);
// Factors relative to the edge of the ripple band.
void math_chebyshev1_sections_f (float* freq, float* q, float rippleDb, int order);

// Pre-warping for the bilinear transform at fs hertz (fs <= 0: none). Both return the warped
// design frequency fc'; scale multiplies every factor by it, invert replaces every factor w by
// fc'/w (the low-pass to high-pass transform).
float math_prewarp_scale_f (float* freq, float fc, int count, float fs);
float math_prewarp_invert_f (float* freq, float fc, int count, float fs);
// Turns count low-pass sections into 2 count band-pass sections around fc with bandwidth bw
// (pre-warped when fs > 0), each with a gain; freq, q and gain hold 2 count entries. The band
// must stay below fs/2.
void math_lowpass_to_bandpass_f (float* freq, float* q, float* gain, float fc, float bw, int count, float fs);

#ifdef __cplusplus
}
#endif

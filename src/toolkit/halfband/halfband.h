#pragma once

// Half-band designer: coefficients of half-band IIR filters built as two parallel chains of
// all-pass sections in z^-2, the polyphase form of 2x up- and down-sampling. Coefficient a is the
// section (a + z^-2) / (1 + a z^-2); even-indexed sections form the first chain, odd-indexed ones
// the second, which carries one extra sample of delay; count coefficients make a filter of order
// 2 count + 1. Transition widths are fractions of the sample rate in (0, 0.5) centred on a quarter
// of the rate; attenuations are stopband attenuations in dB. Everything is double precision and
// nothing allocates.

#ifndef __cplusplus
 #include <stdbool.h>
#endif

#ifdef __cplusplus
extern "C" {
#endif

// The largest coefficient count the targeted designs accept (their bracket designs live on the
// stack).
#define HALFBAND_MAX_COUNT 256

// Status codes of the targeted designs.
#define HALFBAND_OK 0
#define HALFBAND_TARGET_OUTSIDE_BRACKET (-1) // target not strictly between the bracket delays
#define HALFBAND_ATTENUATION_OUT_OF_RANGE (-2)
#define HALFBAND_NOT_CONVERGED (-3)    // no design within tolerance after 1000 steps
#define HALFBAND_INVALID_ARGUMENT (-4) // count outside 0..256, or no delay function

// A delay of a design at a frequency (cycles per sample), in samples. negated evaluates each
// section as (a - z^-2) / (1 - a z^-2).
typedef double (*HalfbandDelayFn) (const double* coefs, int count, double f, bool negated);

typedef struct HalfbandDelayContext
{
    HalfbandDelayFn delayFn;
    bool negated;
} HalfbandDelayContext;

// The elliptic modulus k and nome q of transition width t.
void halfband_transition_params_d (double* kOut, double* qOut, double t);
// The number of coefficients that reaches attenuation A at transition width t (at least 1).
int halfband_coef_count_d (double A, double t);
// The odd filter order (at least 3) that reaches attenuation A at nome q.
int halfband_order_d (double A, double q);
double halfband_attenuation_d (int count, double t);
double halfband_attenuation_q_d (double q, int order);

// Coefficient `index` (from 0) of the design of order `order`, and the two theta series it is
// built from. Attenuations at or below about 0.969 dB and widths outside (0, 0.5) give no usable
// design; the series then stop at the first non-finite term rather than run on.
double halfband_coef_d (int index, double k, double q, int order);
double halfband_theta_num_d (double q, int order, int m);
double halfband_theta_den_d (double q, int order, int m);

// Designs for attenuation A at width t into coefs (room for halfband_coef_count_d(A, t) values);
// returns the count.
int halfband_design_d (double* coefs, double A, double t);
// Designs count coefficients (order 2 count + 1) at width t.
void halfband_design_count_d (double* coefs, int count, double t);

double halfband_section_phase_delay_d (double a, double f, bool negated);
double halfband_section_group_delay_d (double a, double f, bool negated);
// The phase delay of the whole filter: the two chains averaged (the first chain alone at f <= 0
// or when negated).
double halfband_phase_delay_d (const double* coefs, int count, double f, bool negated);
// The group delay of the first chain.
double halfband_group_delay_d (const double* coefs, int count, double f, bool negated);

// Searches by bisection between widths t1 and t2 for the width at which a design of count
// coefficients has the target delay at f (within tolerance), and writes that design to coefs.
// On success writes the attenuation and width to attOut and transOut (either may be null) and
// returns 0; otherwise returns a negative status (above). After -1 and -4 coefs is untouched;
// after -2 and -3 it holds the last design and attOut and transOut are left alone.
int halfband_design_delay_d (double* coefs, double* attOut, double* transOut, int count, double target,
                             double f, double tolerance, double attMin, double attMax, double t1, double t2,
                             const HalfbandDelayContext* context);
int halfband_design_phase_delay_d (double* coefs, double* attOut, double* transOut, int count, double target,
                                   double f, double tolerance, double attMin, double attMax, double t1,
                                   double t2);
int halfband_design_group_delay_d (double* coefs, double* attOut, double* transOut, int count, double target,
                                   double f, double tolerance, double attMin, double attMax, double t1,
                                   double t2);

#ifdef __cplusplus
}
#endif

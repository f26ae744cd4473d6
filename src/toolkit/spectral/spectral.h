#pragma once

// Spectral analysis and resynthesis: sinusoidal peak analysis, frame descriptors, linear
// prediction and line spectral frequencies, sample-by-sample trackers, pitch and harmonic
// analysis, peak tracking and sinusoidal resynthesis. Free functions over caller-owned arrays;
// block processors keep their memory in caller-owned state whose zeroed contents are the start
// state. Frequencies are in cycles per sample and phases in radians unless stated otherwise;
// spectra use the packed real layout of vec_rfft_f.

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

//==============================================================================
// Peak analysis of frames of N samples (a power of two, at least 16).

// The amplitude correction 1 + c2 d^2 + c4 d^4 + c6 d^6 + c8 d^8 of a sinusoid d bins from the
// centre of its peak bin.
typedef struct SpecPeakCorrection
{
    float c2;
    float c4;
    float c6;
    float c8;
} SpecPeakCorrection;

// From one window shape of N + 1 samples: scales it to unit sum over its first N samples, builds
// the derivative and time-weighted windows (N + 1 samples each) and fits the correction.
void spec_peak_prepare_f (float* window, float* derivWindow, float* timeWindow, SpecPeakCorrection* correction,
                          int N);
// The frame becomes its windowed packed spectrum (element 1 set to 0). With H = N/2, any output
// may be null:
// - freqOut (N): reassigned frequency of bin k at k < H, the bin centre k/N at H + k;
// - ampOut (H): corrected amplitude at peak bins, 0 elsewhere; ampOut[0] is the signed DC value;
// - timeOut (N): time offset of bin k from the frame centre in frame lengths at k < H.
// scratch holds N floats. Nothing is allocated.
void spec_peak_analyze_f (float* frame, float* freqOut, float* ampOut, float* timeOut, int N, const float* window,
                          const float* derivWindow, const float* timeWindow, float* scratch,
                          SpecPeakCorrection correction);
// Greedy matching pursuit over atomCount atoms of atomLength samples stored one after another
// (used as they are, assumed of unit energy): each iteration picks the atom of the largest
// |projection| on the residual and subtracts it. With no atom every iteration reports index -1
// and coefficient 0 and the residual stays as it is.
void spec_matching_pursuit_f (float* coefOut, int* indexOut, int iterations, const float* dictionary, int atomCount,
                              float* residual, int atomLength);

//==============================================================================
// Cepstrum, MFCC and descriptors of magnitude or power spectra. bins counts the bins from DC up to
// but not including Nyquist; bin 0 takes no part in rolloff and flux.

// n + 1 values in place (n a power of two, at least 2; other lengths leave the data untouched).
// The values are floored at 1e-10 of their largest before the logarithm.
void spec_cepstrum_f (float* spectrum, int n);
void spec_cepstrum_inverse_f (float* cepstrum, int n);
// nCoeffs coefficients from nBands triangular mel bands between fLow and fHigh (in the unit of
// sampleRate); the spectrum holds bins + 1 values. out[0] is the sum of the log band energies.
// Band limits given the wrong way round are swapped; no band or no positive sample rate gives
// zeros.
void spec_mfcc_f (const float* spectrum, float* out, int bins, int nBands, int nCoeffs, float sampleRate, float fHigh,
                  float fLow);
// Geometric over arithmetic mean between two frequencies (fractions of the sample rate); 1 for
// silence or fewer than two bins.
float spec_flatness_f (const float* spectrum, int bins, float fA, float fB);
// The frequency below (rolloff) or above (rolloff_top) which the given fraction of the sum lies.
float spec_rolloff_f (const float* spectrum, int bins, float fraction);
float spec_rolloff_top_f (const float* spectrum, int bins, float fraction);
// state holds n floats between calls: a scalar memory and the previous bins 1 .. n - 1.
float spec_flux_f (const float* spectrum, float* state, int n); // sqrt(|1 - cosine similarity|)
float spec_flux_onset_f (const float* spectrum, float* state, int n);

//==============================================================================
// Linear prediction of order p: a[0 .. p] with a[0] = 1 for A(z) = 1 + a1 z^-1 + ... + ap z^-p,
// reflection coefficients k[0 .. p - 1]. Filters run in place and do nothing for n <= 0.
typedef struct SpecLevinsonResult
{
    float maxReflection; // 1 when an unstable stage reset the predictor
    float residualRatio; // final prediction error over r[0]
} SpecLevinsonResult;

// From the autocorrelation r[0 .. p]; silence (r[0] below FLT_MIN) or an unstable stage gives the
// all-zero predictor. A negative order writes nothing.
SpecLevinsonResult spec_lpc_levinson_f (double* a, double* k, const float* r, int p);
// x becomes A(z) x in single precision; state holds the last p inputs, newest first.
void spec_lpc_analysis_filter_f (float* x, float* state, const double* a, int n, int p);
// x becomes x / A(z) in double; state holds the last p outputs, newest first. Outputs below 1e-15
// become 0.
void spec_lpc_synthesis_filter_f (float* x, double* state, const double* a, int n, int p);
// The same through the lattice (p >= 1); state[j] is the delayed backward value of stage j, in one
// layout for both forms. The interpolating form moves the coefficients from kStart (first
// sample) to kEnd (last sample); a single sample uses their midpoint.
void spec_lattice_synthesis_f (float* x, double* state, const double* k, int n, int p);
void spec_lattice_synthesis_interp_f (float* x, double* state, const double* kStart, const double* kEnd, int n,
                                      int p);

//==============================================================================
// Line spectral frequencies of an even order p, strictly increasing, in cycles per sample; the
// roots of the sum polynomial at the even positions. Returns 1 when p frequencies were found and
// increase (an order of 0 or less has none to find), else 0, also for an odd order; the search
// grid has at least gridHint points, and frequencies closer than 0.5/grid cannot be told apart.
int spec_lpc_to_lsf_f (float* lsf, const double* a, int p, int gridHint);
// x becomes x / A(z) straight from the frequencies; state holds 2p + 1 doubles. An odd or
// negative order does nothing.
void spec_lsf_synthesis_f (float* x, const float* lsf, double* state, int n, int p);
// The frequencies glide from lsfStart (first sample) to lsfEnd (last sample); a single sample uses
// their midpoint. Shares the state layout with the plain form.
void spec_lsf_synthesis_interp_f (float* x, const float* lsfStart, const float* lsfEnd, double* state, int n, int p);

//==============================================================================
// Trackers; times are in samples.

// NLMS adaptive FIR of order L: w[0 .. L] weighs the L + 1 latest inputs oldest first, hist keeps
// the last L inputs oldest first. errOut[t] = d[t] - filter output; errOut may be d but not x.
void spec_nlms_f (float* errOut, const float* x, const float* d, float* w, float* hist, int n, int L, float mu);
// Phase-locked loop: out receives (in-phase, quadrature) per sample; freq, phase and lowpass[2]
// carry the loop between blocks. Returns the frequency at the end of the block.
float spec_pll_track_f (const float* x, float* out, int n, float bandwidth, float cutoffFloor, float* freq,
                        float* phase, float* lowpass);
// Attack/release follower of |x| (mode 0), x^2 (mode 1) or the RMS (any other mode).
void spec_follower_f (const float* x, float* out, float* state, int n, float attack, float release, int mode);

typedef struct SpecOnsetState
{
    float envelope;  // fast follower
    float reference; // slow follower
    float hold;      // samples left before the reference may fall behind the envelope again
} SpecOnsetState;

void spec_onset_follower_f (const float* x, float* out, SpecOnsetState* state, int n, float attack, float release,
                            float hold, float offset);

//==============================================================================
// Pitch and harmonics.
typedef struct SpecPitch
{
    float frequency;  // cycles per sample
    float confidence; // 0 .. 1
} SpecPitch;

// Autocorrelation pitch of a frame of n >= 6 samples over lags below n/2: method 0 normalised
// correlation over the energy sum, 1 squared correlation over the energy product, 2 the same
// preferring the first strong period, 3 cumulative-mean-normalised difference. A shorter frame
// gives frequency 0 and confidence 0.
SpecPitch spec_pitch_acf_f (const float* x, int n, int method);
// The bin of the harmonic of f0 (a fraction of half the sample rate) that a 12-harmonic template
// over the N/2 magnitudes takes for the fundamental.
int spec_harmonic_octave_f (const float* mag, int N, float f0);
// The stretch B of partials at h f0 (1 + B (h^2 - 1)) over H harmonics of f0 (cycles per sample);
// binsOut receives each harmonic's bin, freq the per-bin frequencies.
float spec_inharmonicity_f (int* binsOut, int H, const float* mag, const float* freq, int N, float f0);
// Crossings per sample between the first and last interpolated crossing; prev carries the last
// sample across blocks. n <= 0 gives 0 and leaves prev alone.
float spec_zero_crossing_rate_f (const float* x, float* prev, int n);

//==============================================================================
// Peak tracking and resynthesis.

// Continues the previous frame's tracks (tracks[0 .. count - 1], frequencies) with the nearest free
// peak within 5 % and lists every peak of the present frame (ampPerBin > 0) once: binsOut its
// bin, linksOut -1 for a new track or the list index of the previous track it continues (which is
// that track's position in the previous call's output). tracks holds 2 (N/2) + 1 floats and
// receives the present frequencies; count the number listed.
void spec_peak_match_f (int* binsOut, int* linksOut, int* count, const float* freqPerBin, const float* ampPerBin,
                        float* tracks, int N);
// Adds one sinusoid over N samples whose amplitude moves linearly from a0 towards a1 (reached at
// sample N): cubic phase meeting (f0, phase0) at 0 and (f1, phase1 modulo 2 pi) at N, or linear
// frequency from f0 towards f1, which returns the phase at sample N folded into [-pi, pi).
void spec_synth_cubic_phase_f (float* out, int N, float f0, float f1, float a0, float a1, float phase0, float phase1);
float spec_synth_linear_freq_f (float* out, int N, float f0, float f1, float a0, float a1, float phase0);

#ifdef __cplusplus
}
#endif

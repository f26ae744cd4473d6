#pragma once

// Plate reverb: a mono-in, stereo-out plate reverberator in double precision after Dattorro's
// figure-eight tank. Four input all-pass diffusers feed two cross-coupled branches, each an
// inverted all-pass, a delay, a one-pole low-pass, the decay gain, a second all-pass and a second
// delay; each output sums seven taps of the tank. Lengths are given for 29761 Hz and scaled to the
// sample rate (at most 768000 Hz). Every line is a power of two long, so indices wrap with a mask;
// masks, taps and the shared write index are 32 bits wide so that every accepted rate fits.

#include <stdint.h>

#ifndef __cplusplus
 #include <stdbool.h>
#endif

#ifdef __cplusplus
extern "C" {
#endif

// One delay or all-pass line. A read of offset o at write index n returns buffer[(n + o) & mask],
// the value written that many samples before n; taps[0] is the main read (size - length), taps[1..3]
// the output taps (size - delay).
typedef struct PlateDelayLine
{
    double* buffer;
    uint32_t mask;
    uint32_t taps[4];
} PlateDelayLine;

typedef struct PlateReverbState
{
    PlateDelayLine inputDiffuser1;
    PlateDelayLine inputDiffuser2;
    PlateDelayLine inputDiffuser3;
    PlateDelayLine inputDiffuser4;
    PlateDelayLine leftDiffuser1;
    PlateDelayLine rightDiffuser1;
    PlateDelayLine leftDelay1;
    PlateDelayLine rightDelay1;
    double leftDamp;
    double rightDamp;
    PlateDelayLine leftDiffuser2;
    PlateDelayLine rightDiffuser2;
    PlateDelayLine leftDelay2;
    PlateDelayLine rightDelay2;
    double inputDiffusion1;
    double inputDiffusion2;
    double decayDiffusion1;
    double damping; // low-pass coefficient: 1 lets everything through
    double decay;
    double decayDiffusion2;
    double sampleRate;
    uint32_t writeIndex;
} PlateReverbState;

// A new state for the rate (clamped to 0..768000; NaN counts as 0), all lines silent. Null when
// the state or any of its line buffers cannot be allocated; nothing is left allocated then.
PlateReverbState* plate_create (double sampleRate);
// Sets up a fresh state (its line buffers are overwritten, not freed). Returns false, with every
// line freed and left without storage, when a buffer cannot be allocated; such a state must not
// be processed.
bool plate_init (PlateReverbState* state, double sampleRate);
void plate_destroy (PlateReverbState* state);

// Pushes one input sample; the outputs then belong to it.
void plate_process (PlateReverbState* state, double x);
double plate_output_left (const PlateReverbState* state);
double plate_output_right (const PlateReverbState* state);

void plate_set_input_diffusion1 (PlateReverbState* state, double value);
void plate_set_input_diffusion2 (PlateReverbState* state, double value);
void plate_set_decay_diffusion1 (PlateReverbState* state, double value);
void plate_set_damping (PlateReverbState* state, double value);
// Also sets the second decay diffusion to value + 0.15 clamped to 0.25..0.5.
void plate_set_decay (PlateReverbState* state, double value);
double plate_clamp (double x, double lo, double hi); // lo if x < lo, else min(hi, x)

// A line for a delay of length samples (a negative length counts as 0): the smallest power of two
// above length, zeroed. Returns false, leaving a null buffer with mask and taps 0, when the buffer
// cannot be allocated.
bool plate_line_init (PlateDelayLine* line, int32_t length);
void plate_line_free (PlateDelayLine* line);
// taps[k] = size - delay; k beyond the four taps is ignored.
void plate_line_set_tap (PlateDelayLine* line, uint32_t k, uint32_t delay);
void plate_line_write (PlateDelayLine* line, int32_t n, double v);
double plate_line_write_read (PlateDelayLine* line, int32_t n, double v);
double plate_line_tap (const PlateDelayLine* line, uint32_t k, int32_t n);
// d = main read; v = u - g d; writes v; returns d + g v.
double plate_line_allpass (PlateDelayLine* line, int32_t n, double g, double u);
double plate_onepole (double* s, double coefficient, double x);

#ifdef __cplusplus
}
#endif

#pragma once

// Synthesis module: small sound-generating and sound-shaping objects over shared read-only
// tables. The tables are built on first use; loading the library only creates their locks.
//
// Conventions of every object below:
// - Records are caller-owned; init functions set them up and return them, and the objects that
//   own memory (wavetable, delays, envelope) give it back through their free function.
// - Phases are 32-bit wrapping integers (2^32 is one cycle); phase-bus arrays carry int32 values
//   in the same unit and are added to the phase with wrap-around. A null phase-bus input counts as
//   all zeros.
// - Every render and process call takes a rampRate: each smoothed parameter moves from its present
//   value toward the call's target by (target - present) * rampRate per sample. Keep
//   0 <= rampRate * n <= 1 (1/n arrives at the end of the block; 0 holds).
// - Pitch is normalised: 0 plays the lowest and 1 the highest frequency of the range given at
//   set-up, on a logarithmic scale.
// - Processing allocates nothing and takes no lock (the noise source takes the uniform
//   generator's lock once per call); an instance is used by one thread at a time.

#include <stdint.h>

#ifndef __cplusplus
 #include <stdbool.h>
#endif

#ifdef __cplusplus
extern "C" {
#endif

//==============================================================================
// Load time and shared tables.

// Creates the locks of the five shared tables and registers the exit handlers that delete them.
// The C runtime runs it while the library is loaded; calling it again does nothing.
void synth_static_init (void);

// Exit handlers: each deletes the lock of one shared table.
void synth_sinc_lock_exit (void);
void synth_svf_noise_lock_exit (void);
void synth_ladder_noise_lock_exit (void);
void synth_cosine_lock_exit (void);
void synth_blep_lock_exit (void);

// Each releases one use of a shared table; call it once for every initialiser of that kind that
// was called. The last release frees the table; a release without a use left does nothing.
void synth_sampler_release (void);
void synth_svf_release (void);
void synth_ladder_release (void);
void synth_fm_release (void);
void synth_blep_osc_release (void);

// Fills 16 anti-denormal offsets from the uniform noise generator: even entries in
// [1.0e-15, 1.5e-15), odd entries in (-4e-16, 1e-16].
void synth_fill_offsets (float* offsets);

// Fast exponentials: e^x within 1.2e-6 relative on [0, 10] and within 1.2e-4 on [0, 7].
float synth_exp16 (float x);
float synth_exp32 (float x);

//==============================================================================
// Mip-mapped wavetable oscillator: frames of N samples (plus a guard sample) at M band-limited
// levels, morphed and played with a per-sample phase modulation.
typedef struct WavetableOsc
{
    float* table;
    int32_t tableSize;
    int32_t levelStride;
    int32_t frameStride;
    int32_t frameCount;
    int32_t levelCount;
    float levelRatio;
    float levelScale;
    float baseHarmonics;
    float levelPitch;
    int32_t phase;
    int32_t phaseShift;
    uint32_t phaseMask;
    float phaseFracScale;
    float logRange;
    float baseIncrement;
    int32_t increment;
    float levelPosScale;
    int32_t framePos;
    int32_t frameShift;
    uint32_t frameMask;
    float frameFracScale;
    double framePosMax;
    int32_t resetPhase;
    int32_t resetCount;
    int32_t resetAck;
} WavetableOsc;

// The table holds at most 2^28 floats; a larger request, or a failed allocation, gives a silent
// oscillator over a 10-float table.
WavetableOsc* synth_wavetable_init (WavetableOsc* osc, int sizeHint, int frames, float freqA, float freqB,
                                    float sampleRate);
void synth_wavetable_free (WavetableOsc* osc);
// spectrum: N - 2 floats, the (re, im) pairs of harmonics 1 .. N/2 - 1. Frames outside [0, L) are
// ignored.
void synth_wavetable_set_frame (WavetableOsc* osc, const float* spectrum, int frame);
void synth_wavetable_reset_phase (WavetableOsc* osc, float x);
void synth_wavetable_render (WavetableOsc* osc, float* out, int n, float rampRate, float pitch, float pitchMod,
                             float morph, const int32_t* phaseMod);

//==============================================================================
// Phase-bus oscillators and noise.
typedef struct FmOperator
{
    int32_t phase;
    int32_t increment;
    int32_t levelInt;
    int32_t feedback;
    int32_t lastSample;
    int32_t resetPhase;
    int32_t resetCount;
    int32_t resetAck;
    float logRange;
    float baseIncrement;
    float level;
} FmOperator;

typedef struct BlepOscillator
{
    int32_t phase;
    int32_t increment;
    int32_t recipIncrement;
    int32_t pulseOffset;
    int32_t resetPhase;
    int32_t resetCount;
    int32_t resetAck;
    float filterState;
    float logRange;
    float baseIncrement;
    int32_t pulseMode;
} BlepOscillator;

typedef struct RampOscillator
{
    int32_t phase;
    int32_t increment; // in LFO mode an unsigned step with 8 extra fraction bits
    int32_t resetPhase;
    int32_t resetCount;
    int32_t resetAck;
    int32_t lfoMode;
    float logRange;
    float baseIncrement;
} RampOscillator;

typedef struct PhaseModInput
{
    float gain;
    float state;
    float gainScale;
    float pole;
} PhaseModInput;

typedef struct NoiseSource
{
    int32_t pink;
    float s1;
    float s2;
    float s3;
} NoiseSource;

FmOperator* synth_fm_init (FmOperator* fm, float freqA, float freqB, float sampleRate);
void synth_fm_reset_phase (FmOperator* fm, float x);
void synth_fm_render (FmOperator* fm, float* out, int n, float rampRate, float pitch, float level, float feedback,
                      const int32_t* phaseMod, bool add);
void synth_fm_render_phase (FmOperator* fm, int32_t* out, int n, float rampRate, float pitch, float level,
                            float feedback, const int32_t* phaseMod, bool add);

BlepOscillator* synth_blep_osc_init (BlepOscillator* osc, float freqA, float freqB, float sampleRate);
void synth_blep_osc_set_pulse (BlepOscillator* osc, int on);
void synth_blep_osc_reset_phase (BlepOscillator* osc, float x);
void synth_blep_osc_render (BlepOscillator* osc, float* out, int n, float rampRate, float pitch, float width,
                            const int32_t* phaseMod);

RampOscillator* synth_ramp_init (RampOscillator* osc, float freqA, float freqB, float sampleRate);
void synth_ramp_reset_phase (RampOscillator* osc, float x);
void synth_ramp_render (RampOscillator* osc, float* out, int n, float rampRate, float pitch, const int32_t* phaseMod);

PhaseModInput* synth_phase_mod_init (PhaseModInput* pm, float sampleRate, float cutoff);
void synth_phase_mod_process (PhaseModInput* pm, const float* in, int32_t* out, int n, float rampRate, float amount);

NoiseSource* synth_noise_init (NoiseSource* ns);
void synth_noise_set_pink (NoiseSource* ns, int on);
void synth_noise_render (NoiseSource* ns, float* out, int n);

//==============================================================================
// Sample player and delay lines.
typedef struct SamplePlayer
{
    int64_t position; // 32.32 fixed point
    int64_t rateStep; // 32.32 fixed point
} SamplePlayer;

typedef struct SmoothDelay
{
    float* buffer;
    float gain;
    float gainStep;
    float dryLevel;
    int32_t writePos;
    int32_t delay;
    int32_t capacity;
    int32_t targetDelay;
    int32_t pendingDelay;
    int32_t stage;
    int32_t remaining;
    int32_t fadeLength;
} SmoothDelay;

typedef struct FractionalDelay
{
    float* buffer;
    float lastOut;
    float posScale;
    float fracScale;
    float maxDelay;
    int32_t indexMask;
    int32_t writePos;
    int32_t delayPos;
    int32_t posShift;
    uint32_t fracMask;
    int32_t offsetPair;
    float denormOffsets[16];
} FractionalDelay;

SamplePlayer* synth_sampler_init (SamplePlayer* player);
// buf holds length + 16 floats; the 16 after the sample are overwritten. A negative length does
// nothing.
void synth_sampler_prepare (SamplePlayer* player, float* buf, int length, int loopLength, float sampleRate);
// Trusts that buf is the prepared buffer of length + 16 floats. Returns 0 while playing, 1 after
// running past the end without a loop, -1 after running backwards past the start.
int synth_sampler_render (SamplePlayer* player, float* out, const float* buf, int n, float rampRate, float rate,
                          int length, int start, float loopLength);

// in and out of the delays' process functions must be different arrays.
SmoothDelay* synth_delay_init (SmoothDelay* delay, int maxDelay, float sampleRate, float dryLevel);
void synth_delay_free (SmoothDelay* delay);
void synth_delay_set (SmoothDelay* delay, int samples);
void synth_delay_process (SmoothDelay* delay, const float* in, float* out, int n);

// maxDelay is limited to 2^24 samples.
FractionalDelay* synth_fracdelay_init (FractionalDelay* fd, float maxDelay);
void synth_fracdelay_free (FractionalDelay* fd);
void synth_fracdelay_process (FractionalDelay* fd, const float* in, float* out, int n, float rampRate, float delay);

//==============================================================================
// Envelope generator and amplifier.
typedef struct EnvelopeGenerator
{
    float sqrtMinLength;
    float halfLogRange;
    int32_t releaseStage;
    int32_t stageCount;
    int32_t* shape;
    int32_t* next;
    float* level;
    float* time;
    float* timeDepth;
    float velocityDepth;
    int32_t event;
    int32_t eventCount;
    int32_t eventAck;
    int32_t stage;
    int32_t remaining;
    float lastLevel;
    float c0;
    float c1;
    float c2;
    float x;
    float dx;
} EnvelopeGenerator;

typedef struct Amplifier
{
    int32_t curve;
    int32_t newCurve;
    int32_t offsetPair;
    float gain;
    float denormOffsets[16];
} Amplifier;

EnvelopeGenerator* synth_env_init (EnvelopeGenerator* env, float longest, float shortest, int stages);
void synth_env_free (EnvelopeGenerator* env);
// Events: 0 start, 1 release, 2 stop; applied at the next render.
void synth_env_trigger (EnvelopeGenerator* env, int event);
// Kinds: 0 time, 1 time depth, 2 level, 3 velocity depth, 4 shape, 5 next stage, 6 release stage.
void synth_env_set_param (EnvelopeGenerator* env, int kind, float value, int stage);
void synth_env_preset (EnvelopeGenerator* env, int kind);
void synth_env_render (EnvelopeGenerator* env, float* out, int n, float timeMod, float velocity);
// A stage outside [0, stageCount] enters the stop stage.
void synth_env_enter_stage (EnvelopeGenerator* env, int stage, float startLevel, float timeMod, float velocity);

Amplifier* synth_amp_init (Amplifier* amp);
void synth_amp_set_curve (Amplifier* amp, int curve);
void synth_amp_process (Amplifier* amp, float* buf, int n, float rampRate, float gain);

//==============================================================================
// Synthesis filters and processors.
typedef struct StateVariableFilter
{
    int32_t noiseIndex;
    float band;
    float low;
    float drive;
    float damping;
    float freq;
    float coefMin;
    float coefLogRange;
    int32_t mode;
} StateVariableFilter;

typedef struct LadderFilter
{
    int32_t noiseIndex;
    float s1;
    float s2;
    float s3;
    float s4;
    float y;
    float sat;
    float post;
    float prevY2;
    float prevY1;
    float coefMin;
    float coefLogRange;
    float freq;
    float freqStep;
    float res;
    float resStep;
    float lastIn;
} LadderFilter;

typedef struct OnePoleFilter
{
    float state;
    float coef;
    float coefMin;
    float coefLogRange;
    int32_t offsetPair;
    float denormOffsets[16];
} OnePoleFilter;

typedef struct HilbertPair
{
    float state[32]; // sections A1..A8 then B1..B8, each the newer then the older value
    float delayed;
    int32_t offsetPair;
    float denormOffsets[16];
} HilbertPair;

typedef struct RingModulator
{
    float prevA;
    float prevB;
    float y;
    float dc;
    float dcCoef;
    int32_t offsetPair;
    float denormOffsets[16];
} RingModulator;

StateVariableFilter* synth_svf_init (StateVariableFilter* svf, float sampleRate, float lowestFreq);
// Modes: 0 low-pass, 1 band-pass, 2 high-pass, 3 low minus high, 4 notch; any other value makes
// processing leave the block untouched.
void synth_svf_set_mode (StateVariableFilter* svf, int mode);
void synth_svf_process (StateVariableFilter* svf, float* buf, int n, float rampRate, float cutoff, float resonance);
void synth_svf_process_driven (StateVariableFilter* svf, float* buf, int n, float rampRate, float cutoff,
                               float resonance);

LadderFilter* synth_ladder_init (LadderFilter* lf, float sampleRate, float lowestFreq);
void synth_ladder_process (LadderFilter* lf, float* buf, int n, float rampRate, float cutoff, float resonance);

OnePoleFilter* synth_lowpass_init (OnePoleFilter* f, float sampleRate, float lowestFreq);
OnePoleFilter* synth_highpass_init (OnePoleFilter* f, float sampleRate, float lowestFreq);
void synth_lowpass_process (OnePoleFilter* f, float* buf, int n, float rampRate, float cutoff);
void synth_highpass_process (OnePoleFilter* f, float* buf, int n, float rampRate, float cutoff);

HilbertPair* synth_hilbert_init (HilbertPair* h);
void synth_hilbert_process (HilbertPair* h, const float* in, float* outI, float* outQ, int n);

RingModulator* synth_ringmod_init (RingModulator* rm, float sampleRate);
void synth_ringmod_process (RingModulator* rm, const float* a, const float* b, float* out, int n);

#ifdef __cplusplus
}
#endif

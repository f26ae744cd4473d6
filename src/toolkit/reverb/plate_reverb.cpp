/*
 * Spreads a mono input through four all-pass filters in series and feeds the result to two delay
 * branches that recirculate into each other; left and right are then summed from taps inside those
 * branches. All the lines share one write index, which plate_process advances as its last step, so
 * the output functions are called after a push and change nothing. Each line is a power-of-two
 * ring buffer whose taps are offsets added to the index. plate_init has to succeed before the
 * first push, and a state from plate_create is released by plate_destroy.
 */
#include "toolkit/reverb/reverb.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace
{
constexpr double referenceRate = 29761.0;
// Bounds the line lengths: at this rate the longest line needs about 115000 samples, well within
// the int32_t that plate_line_init takes.
constexpr double maxSampleRate = 768000.0;
constexpr uint32_t mainTap = 0;
constexpr uint32_t tapCount = 4;

constexpr double initialInputDiffusion1 = 0.75;
constexpr double initialInputDiffusion2 = 0.625;
constexpr double initialDecayDiffusion1 = 0.7;
constexpr double initialDamping = 0.95;
constexpr double initialDecay = 0.75;
constexpr double initialDecayDiffusion2 = 0.5;
constexpr double decayDiffusion2Offset = 0.15;
constexpr double decayDiffusion2Min = 0.25;
constexpr double decayDiffusion2Max = 0.5;

// Reference lengths and output taps at 29761 Hz.
constexpr double inputDiffuserLengths[4] = { 142, 107, 379, 277 };
constexpr double leftDiffuser1Length = 672, rightDiffuser1Length = 908;
constexpr double leftDelay1Length = 4453, rightDelay1Length = 4217;
constexpr double leftDiffuser2Length = 1800, rightDiffuser2Length = 2656;
constexpr double leftDelay2Length = 3720, rightDelay2Length = 3163;
constexpr double leftDelay1Taps[3] = { 353, 3627, 1990 };
constexpr double rightDelay1Taps[3] = { 266, 2974, 2111 };
constexpr double leftDiffuser2Taps[2] = { 187, 1228 };
constexpr double rightDiffuser2Taps[2] = { 335, 1913 };
constexpr double leftDelay2Taps[2] = { 1066, 2673 };
constexpr double rightDelay2Taps[2] = { 121, 1996 };

// The lines in the order they are sized.
constexpr int lineCount = 12;

void collectLines (PlateReverbState* s, PlateDelayLine* (&lines)[lineCount])
{
    // This order must match the lengths array in plate_init entry by entry, or lines would get
    // each other's lengths.
    PlateDelayLine* const ordered[lineCount] = { &s->inputDiffuser1, &s->inputDiffuser2, &s->inputDiffuser3,
                                                 &s->inputDiffuser4, &s->leftDiffuser1, &s->leftDelay1,
                                                 &s->leftDiffuser2, &s->leftDelay2, &s->rightDiffuser1,
                                                 &s->rightDelay1, &s->rightDiffuser2, &s->rightDelay2 };
    std::memcpy (lines, ordered, sizeof (ordered));
}

// Hot-path reads and writes: the index wraps in 32 bits and then by the line's mask.
inline double readAt (const PlateDelayLine& line, uint32_t tap, uint32_t n)
{
    // Buffer sizes are powers of two and so divide 2^32, which lets the index overflow without a
    // break in the sequence.
    return line.buffer[(n + line.taps[tap]) & line.mask];
}

inline void writeAt (PlateDelayLine& line, uint32_t n, double v) { line.buffer[n & line.mask] = v; }

inline double allpassAt (PlateDelayLine& line, uint32_t n, double g, double u)
{
    // The delayed value is read first because the value stored at n depends on it. With g = 0.75
    // and an empty line, an input of 1 comes out as 0.75 at once, and as 1 - 0.5625 = 0.4375 when
    // it returns from the line.
    const double d = readAt (line, mainTap, n);
    const double v = u - g * d;
    writeAt (line, n, v);
    return d + g * v;
}

// The tank's first all-pass runs with the opposite sign of its feedback.
inline double invertedAllpassAt (PlateDelayLine& line, uint32_t n, double g, double a)
{
    const double d = readAt (line, mainTap, n);
    // With g = 0.7 an input of 1 comes out as -0.7 at once and as 1 - 0.49 = 0.51 after the delay.
    const double v = a + g * d;
    writeAt (line, n, v);
    return d - g * v;
}

inline double writeReadAt (PlateDelayLine& line, uint32_t n, double v)
{
    // Writing first matters only for a line of length 0, whose single slot then passes v straight
    // through.
    writeAt (line, n, v);
    return readAt (line, mainTap, n);
}

double usableRate (double sampleRate)
{
    // Phrased as a negation so that NaN is caught together with zero and negative rates, before it
    // could reach the conversion to an integer length. A rate of 0 gives every line a length of 0.
    if (! (sampleRate > 0.0))
        return 0.0;
    return sampleRate < maxSampleRate ? sampleRate : maxSampleRate;
}

// Rounds up to whole samples: 142 at 44100 Hz is 210.4, so 211.
uint32_t scaledLength (double reference, double fs) { return (uint32_t) std::ceil (reference / referenceRate * fs); }

void setTaps (PlateDelayLine& line, const double* references, uint32_t count, double fs)
{
    // Output taps start at slot 1, since slot 0 holds the line's full delay.
    for (uint32_t k = 0; k < count; ++k)
        plate_line_set_tap (&line, k + 1, scaledLength (references[k], fs));
}

// One half of the tank: all-pass, delay, one-pole low-pass, decay gain, second all-pass, second
// delay. The low-pass memory is passed by reference because it must last between samples. Nothing
// is returned; the result leaves through delay2, which the opposite branch reads on later pushes.
void runBranch (PlateReverbState& s, PlateDelayLine& diffuser1, PlateDelayLine& delay1, double& damp,
                PlateDelayLine& diffuser2, PlateDelayLine& delay2, uint32_t n, double a)
{
    const double diffused = invertedAllpassAt (diffuser1, n, s.decayDiffusion1, a);
    const double delayed = writeReadAt (delay1, n, diffused);
    // Moves damp toward the delayed sample by the damping fraction, so values near 1 let most of
    // the treble through and smaller ones darken the tail.
    damp += (delayed - damp) * s.damping;
    writeAt (delay2, n, allpassAt (diffuser2, n, s.decayDiffusion2, damp * s.decay));
}
} // namespace

PlateReverbState* plate_create (double sampleRate)
{
    auto* state = static_cast<PlateReverbState*> (std::malloc (sizeof (PlateReverbState)));
    if (state == nullptr)
        return nullptr;

    if (! plate_init (state, sampleRate))
    {
        // A failed plate_init has already freed the lines, so only the state itself is left to
        // release.
        std::free (state);
        return nullptr;
    }
    return state;
}

bool plate_init (PlateReverbState* state, double sampleRate)
{
    // Nulls every buffer pointer, so the failure path below can free all twelve lines even if some
    // were never reached. It would also lose buffers the state already owned, so those must be
    // freed before initialising again.
    std::memset (state, 0, sizeof (PlateReverbState));
    const double fs = usableRate (sampleRate);
    state->sampleRate = fs;

    const double lengths[lineCount] = { inputDiffuserLengths[0], inputDiffuserLengths[1], inputDiffuserLengths[2],
                                        inputDiffuserLengths[3], leftDiffuser1Length, leftDelay1Length,
                                        leftDiffuser2Length, leftDelay2Length, rightDiffuser1Length,
                                        rightDelay1Length, rightDiffuser2Length, rightDelay2Length };
    PlateDelayLine* lines[lineCount];
    collectLines (state, lines);

    bool allocated = true;
    for (int i = 0; i < lineCount && allocated; ++i)
        allocated = plate_line_init (lines[i], (int32_t) scaledLength (lengths[i], fs));

    if (! allocated)
    {
        // A line without storage would be dereferenced by the first push: give up on all of them.
        for (auto* line : lines)
            plate_line_free (line);
        return false;
    }

    // Taps can be set only once the lines exist, because each offset is worked out from the line's
    // mask and plate_line_init clears the taps.
    setTaps (state->leftDelay1, leftDelay1Taps, 3, fs);
    setTaps (state->rightDelay1, rightDelay1Taps, 3, fs);
    setTaps (state->leftDiffuser2, leftDiffuser2Taps, 2, fs);
    setTaps (state->rightDiffuser2, rightDiffuser2Taps, 2, fs);
    setTaps (state->leftDelay2, leftDelay2Taps, 2, fs);
    setTaps (state->rightDelay2, rightDelay2Taps, 2, fs);

    state->inputDiffusion1 = initialInputDiffusion1;
    state->inputDiffusion2 = initialInputDiffusion2;
    state->decayDiffusion1 = initialDecayDiffusion1;
    state->damping = initialDamping;
    state->decay = initialDecay;
    state->decayDiffusion2 = initialDecayDiffusion2;
    return true;
}

void plate_destroy (PlateReverbState* state)
{
    if (state == nullptr)
        return;

    PlateDelayLine* lines[lineCount];
    collectLines (state, lines);
    for (auto* line : lines)
        plate_line_free (line);
    std::free (state);
}

void plate_process (PlateReverbState* state, double x)
{
    auto& s = *state;
    const uint32_t n = s.writeIndex;

    // The diffusers share coefficients in pairs: the first two use inputDiffusion1, the last two
    // inputDiffusion2.
    double u = allpassAt (s.inputDiffuser1, n, s.inputDiffusion1, x);
    u = allpassAt (s.inputDiffuser2, n, s.inputDiffusion1, u);
    u = allpassAt (s.inputDiffuser3, n, s.inputDiffusion2, u);
    u = allpassAt (s.inputDiffuser4, n, s.inputDiffusion2, u);

    // Both cross-feeds are read before either branch writes at n.
    const double leftIn = s.decay * readAt (s.rightDelay2, mainTap, n) + u;
    // Decay is applied here and again inside runBranch, so one pass through a branch is scaled by
    // its square: 0.75 gives 0.5625.
    const double rightIn = s.decay * readAt (s.leftDelay2, mainTap, n) + u;

    runBranch (s, s.leftDiffuser1, s.leftDelay1, s.leftDamp, s.leftDiffuser2, s.leftDelay2, n, leftIn);
    runBranch (s, s.rightDiffuser1, s.rightDelay1, s.rightDamp, s.rightDiffuser2, s.rightDelay2, n, rightIn);

    // Advanced only after every line has written at n, which keeps all of them in step.
    s.writeIndex = n + 1;
}

double plate_output_left (const PlateReverbState* state)
{
    const auto& s = *state;
    const uint32_t n = s.writeIndex;
    // Four taps come from the right branch and three from the left. The index already points one
    // past the last write, so a tap with delay 1 would read the newest sample.
    return readAt (s.rightDelay1, 1, n) + readAt (s.rightDelay1, 2, n) - readAt (s.rightDiffuser2, 2, n)
           + readAt (s.rightDelay2, 2, n) - readAt (s.leftDelay1, 3, n) - readAt (s.leftDiffuser2, 1, n)
           + readAt (s.leftDelay2, 1, n);
}

double plate_output_right (const PlateReverbState* state)
{
    const auto& s = *state;
    const uint32_t n = s.writeIndex;
    // The mirror image of the left output, with the branches swapped and the same signs.
    return readAt (s.leftDelay1, 1, n) + readAt (s.leftDelay1, 2, n) - readAt (s.leftDiffuser2, 2, n)
           + readAt (s.leftDelay2, 2, n) - readAt (s.rightDelay1, 3, n) - readAt (s.rightDiffuser2, 1, n)
           + readAt (s.rightDelay2, 1, n);
}

void plate_set_input_diffusion1 (PlateReverbState* state, double value) { state->inputDiffusion1 = value; }

void plate_set_input_diffusion2 (PlateReverbState* state, double value) { state->inputDiffusion2 = value; }

void plate_set_decay_diffusion1 (PlateReverbState* state, double value) { state->decayDiffusion1 = value; }

void plate_set_damping (PlateReverbState* state, double value) { state->damping = value; }

void plate_set_decay (PlateReverbState* state, double value)
{
    state->decay = value;
    // The second diffusion follows the decay within limits: a decay of 0.2 gives 0.35, and 0.75
    // gives 0.9, cut to 0.5, which matches the initial values.
    state->decayDiffusion2 = plate_clamp (value + decayDiffusion2Offset, decayDiffusion2Min, decayDiffusion2Max);
}

double plate_clamp (double x, double lo, double hi)
{
    // A NaN fails both comparisons and is returned unchanged.
    if (x < lo)
        return lo;
    return hi < x ? hi : x;
}

bool plate_line_init (PlateDelayLine* line, int32_t length)
{
    line->mask = 0;
    std::memset (line->taps, 0, sizeof (line->taps));

    // A negative length counts as 0, which yields a single-slot buffer.
    const uint64_t wanted = length > 0 ? (uint64_t) length : 0;
    uint64_t size = 1;
    // The size ends strictly above the length, so the oldest sample needed is still there after
    // the write at n: 128 takes 256 slots.
    while (size <= wanted)
        size <<= 1;

    // Zeroed storage makes the line deliver silence until real samples have travelled through it.
    line->buffer = static_cast<double*> (std::calloc ((size_t) size, sizeof (double)));
    if (line->buffer == nullptr)
        return false;

    line->mask = (uint32_t) (size - 1);
    // Adding size - wanted and masking equals going back by wanted: for length 142 the size is 256
    // and the tap 114, so index 200 reads slot 58.
    line->taps[mainTap] = (uint32_t) (size - wanted);
    return true;
}

void plate_line_free (PlateDelayLine* line)
{
    std::free (line->buffer);
    // Nulling the pointer makes freeing the line again harmless.
    line->buffer = nullptr;
}

void plate_line_set_tap (PlateDelayLine* line, uint32_t k, uint32_t delay)
{
    // The delay should not exceed the buffer size, since the mask would wrap a longer one onto a
    // newer sample. Slot 0 is accepted too and changes the main delay; slots past the last are
    // ignored.
    if (k < tapCount)
        line->taps[k] = line->mask + 1 - delay;
}

// The cast keeps negative indices in sequence: in a 256-slot line, -1 lands in slot 255, just
// before slot 0.
void plate_line_write (PlateDelayLine* line, int32_t n, double v) { writeAt (*line, (uint32_t) n, v); }

double plate_line_write_read (PlateDelayLine* line, int32_t n, double v)
{
    return writeReadAt (*line, (uint32_t) n, v);
}

double plate_line_tap (const PlateDelayLine* line, uint32_t k, int32_t n)
{
    return k < tapCount ? readAt (*line, k, (uint32_t) n) : 0.0;
}

double plate_line_allpass (PlateDelayLine* line, int32_t n, double g, double u)
{
    return allpassAt (*line, (uint32_t) n, g, u);
}

// The same smoothing step as the damping in runBranch, on state the caller owns: from 0, with
// coefficient 0.95 and a steady input of 1, it gives 0.95 and then 0.9975.
double plate_onepole (double* s, double coefficient, double x)
{
    *s += (x - *s) * coefficient;
    return *s;
}

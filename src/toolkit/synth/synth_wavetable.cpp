/*
 * Plays a morphing wavetable, blending linearly between neighbouring samples of a cycle and
 * between neighbouring frames. Initialisation allocates the table as levels of frames of cycles,
 * where higher levels keep fewer harmonics for higher pitches. synth_wavetable_set_frame then
 * fills a frame in every level from one spectrum; a frame that was not set is silent. The render
 * picks one level per block and glides the increment and the frame position. The oscillator owns
 * its table until synth_wavetable_free.
 */
#include "toolkit/synth/synth.h"
#include "toolkit/synth/synth_common.h"
#include "toolkit/vector/vector.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace
{
using namespace synth;

constexpr float lowestFraction = 2.3e-5f;
constexpr float highestFraction = 0.4999f;
constexpr float harmonicCeiling = 18000.0f;
constexpr float harmonicCeilingFraction = 0.45f;
constexpr float maxLevelPitch = 0.99f;
constexpr int minFrames = 2;
constexpr int maxFrames = 65536;
constexpr int minCycleLength = 4;
// Above this many floats (1 GiB) the table is refused as if its allocation had failed: the size of
// a request is bounded by what a 32-bit table index can reach and by what a caller can mean.
constexpr int64_t maxTableSize = int64_t (1) << 28;
constexpr int32_t fallbackTableSize = 10;
constexpr float levelPositionUnit = 65535.0f;
constexpr float targetRms = 0.5f;

int log2Of (int powerOfTwo)
{
    int bits = 0;
    while ((1 << bits) < powerOfTwo)
        ++bits;
    return bits;
}

void setFixedPoint (WavetableOsc* osc, int cycleLength, int frames)
{
    // Rounds up when the count is no power of two: 5 frames take 3 bits.
    const int frameBits = log2Of (frames);
    osc->frameShift = 31 - frameBits;
    osc->frameMask = (uint32_t) int32Max >> frameBits;
    osc->frameFracScale = std::ldexp (1.0f, frameBits - 31);
    // The end position falls just short of the last frame: 5 frames give 4 x (2^28 - 1), which
    // reads as frame 3 plus a fraction of nearly 1. Reading one frame further therefore stays
    // inside the table.
    osc->framePosMax = (double) (frames - 1) * (double) osc->frameMask;

    const int phaseBits = log2Of (cycleLength) - 1;
    // The phase uses all 32 bits: a cycle of 2048 gives a shift of 21, leaving 11 bits of index
    // and 21 of fraction.
    osc->phaseShift = 31 - phaseBits;
    osc->phaseMask = (uint32_t) int32Max >> phaseBits;
    osc->phaseFracScale = std::ldexp (1.0f, phaseBits - 31);
}

// Allocates the zeroed table, or takes the silent fallback when the size is out of reach or the
// allocation fails. Returns the cycle length in force.
int allocateTable (WavetableOsc* osc, int cycleLength, int frames, int levels)
{
    // With a cycle of at most 2^30 and at most 65536 frames and 65536 levels, the product is about
    // 2^62 at most and fits 64 bits.
    const int64_t size = (int64_t) (cycleLength + 1) * frames * levels;
    osc->table = size <= maxTableSize ? static_cast<float*> (std::calloc ((size_t) size, sizeof (float))) : nullptr;
    if (osc->table != nullptr)
    {
        osc->tableSize = (int32_t) size;
        osc->frameCount = frames;
        osc->levelCount = levels;
        return cycleLength;
    }

    // Ten floats hold two frames of four samples plus the repeated first one. With baseHarmonics
    // at 0 a later synth_wavetable_set_frame writes silence, and with levelScale at 0 the render
    // stays on level 0. If this allocation fails too, the table stays null.
    osc->table = static_cast<float*> (std::calloc ((size_t) fallbackTableSize, sizeof (float)));
    osc->tableSize = osc->table != nullptr ? fallbackTableSize : 0;
    osc->frameCount = minFrames;
    osc->levelCount = 1;
    osc->levelRatio = 0.0f;
    osc->levelScale = 0.0f;
    osc->baseHarmonics = 0.0f;
    osc->levelPitch = 0.0f;
    return minCycleLength;
}

// The pair count a level keeps: harmonics 1 .. c - 1 survive.
int keptPairs (float harmonicBudget, int cycleLength)
{
    // Pair 0 counts toward the budget: a budget of 2.4 keeps two pairs, which are pair 0 and
    // harmonic 1.
    const float pairs = std::min (harmonicBudget, (float) (cycleLength / 2));
    return pairs > 0.0f ? (int) pairs : 0;
}
} // namespace

WavetableOsc* synth_wavetable_init (WavetableOsc* osc, int sizeHint, int frames, float freqA, float freqB,
                                    float sampleRate)
{
    const float fs = sampleRate;
    const float fLo = clampf (std::min (freqA, freqB), lowestFraction * fs, highestFraction * fs);
    const float fHi = clampf (std::max (freqA, freqB), lowestFraction * fs, highestFraction * fs);
    osc->baseIncrement = twoTo32 * fLo / fs;
    osc->logRange = std::log (fHi / fLo);

    // vec_next_pow2 stays at or below 2^30, so the cycle length never overflows.
    const int cycleLength = sizeHint >= 5 ? vec_next_pow2 (sizeHint) : minCycleLength;

    const float fc = std::min (harmonicCeiling, harmonicCeilingFraction * fs);
    // A level can rise in pitch by 1 / foldRatio before its top harmonic, starting at fc, reaches
    // fs - fc and folds back to fc. At 48 kHz fc is 18000 and the ratio is 18000 / 30000 = 0.6.
    const float foldRatio = 1.0f / (fs / fc - 1.0f);
    const float fTop = std::max (fs / (float) cycleLength, fLo);

    const float topLog = std::log (fTop / fHi);
    const float levelEstimate = std::ceil (topLog / std::log (foldRatio));
    // At 48 kHz with a cycle of 2048 and a highest frequency of 12 kHz, fTop is 23.4375 and the
    // estimate 12.2 becomes 13 levels, with a levelRatio of about 0.619. Rounding up keeps that
    // ratio from falling below foldRatio.
    const int levels = levelEstimate >= 1.0f ? (int) std::min (levelEstimate, 65536.0f) : 1;
    osc->levelRatio = std::exp (topLog / (float) levels);

    // An empty range (both ends equal after clamping) has a single pitch: level 0 throughout.
    const float g = osc->logRange > 0.0f ? std::log (fTop / fLo) / osc->logRange : 0.0f;
    // Up to this pitch the render uses level 0. The cap of 0.99 keeps the divisor in the next line
    // above zero and the scale at about 100 or less.
    osc->levelPitch = clampf (g, 0.0f, maxLevelPitch);
    osc->levelScale = 1.0f / (1.0f - osc->levelPitch);
    osc->baseHarmonics = fc / fTop;

    const int frameCount = frames < 3 ? minFrames : std::min (frames, maxFrames);
    const int length = allocateTable (osc, cycleLength, frameCount, levels);

    // With 65535 per level instead of 65536, u = 1 still lands in the last level: 13 x 65535,
    // shifted right by 16, is 12.
    osc->levelPosScale = (float) osc->levelCount * levelPositionUnit;
    osc->frameStride = length + 1;
    osc->levelStride = (length + 1) * osc->frameCount;
    setFixedPoint (osc, length, osc->frameCount);

    osc->phase = osc->increment = osc->framePos = 0;
    osc->resetPhase = osc->resetCount = osc->resetAck = 0;
    return osc;
}

void synth_wavetable_free (WavetableOsc* osc)
{
    std::free (osc->table);
    // The null pointer makes later synth_wavetable_set_frame and render calls return early, and a
    // second free does nothing.
    osc->table = nullptr;
}

void synth_wavetable_set_frame (WavetableOsc* osc, const float* spectrum, int frame)
{
    if (frame < 0 || frame >= osc->frameCount || osc->table == nullptr)
        return;

    const int n = osc->frameStride - 1;
    std::vector<float> shaped ((size_t) n, 0.0f), level ((size_t) n + 1);
    // The spectrum must hold n - 2 floats, the pairs of harmonics 1 to n / 2 - 1. Pair 0 stays
    // zero, so the waveform carries no constant offset.
    std::copy (spectrum, spectrum + (n - 2), shaped.begin() + 2);

    // Lift the high harmonics a little: the render's linear interpolation rolls them off.
    const float pairStep = 2.0f / (float) n;
    float f = 0.0f;
    for (int k = 0; k < n / 2; ++k)
    {
        // The lift is about 1.23 at half the band and approaches 2.36 at its top.
        const float lift = 1.0f + f * f * (0.485f + 0.875f * f);
        shaped[(size_t) (2 * k)] *= lift;
        shaped[(size_t) (2 * k + 1)] *= lift;
        f += pairStep;
    }

    float budget = osc->baseHarmonics;
    float gain = 0.0f;
    for (int m = 0; m < osc->levelCount; ++m)
    {
        if (m > 0)
            budget *= osc->levelRatio;

        const int kept = 2 * keptPairs (budget, n);
        std::copy (shaped.begin(), shaped.begin() + kept, level.begin());
        std::fill (level.begin() + kept, level.begin() + n, 0.0f);
        vec_irfft_f (level.data(), n);
        // The cycle's first sample is repeated at its end, so interpolating from the last index
        // needs no wrap.
        level[(size_t) n] = level[0];

        // One gain for every level, from the fullest: higher levels lose energy with their
        // harmonics but keep the waveform's scale.
        if (m == 0)
        {
            const float rms = vec_rms_f (level.data(), n + 1);
            // A silent frame gets gain 0 instead of a division by zero.
            gain = rms >= FLT_MIN ? targetRms / rms : 0.0f;
        }
        vec_scale_f (level.data(), gain, n + 1);
        std::copy (level.begin(), level.end(),
                   osc->table + (int64_t) m * osc->levelStride + (int64_t) frame * osc->frameStride);
    }
}

void synth_wavetable_reset_phase (WavetableOsc* osc, float x)
{
    postPhaseReset (osc->resetPhase, osc->resetCount, x);
}

void synth_wavetable_render (WavetableOsc* osc, float* out, int n, float rampRate, float pitch, float pitchMod,
                             float morph, const int32_t* phaseMod)
{
    // Only the base pitch picks the level: a modulated pitch must not switch levels mid-block.
    const float u = clampf ((pitch - osc->levelPitch) * osc->levelScale, 0.0f, 1.0f);
    const float levelPos = u * osc->levelPosScale;

    // This comes before the early return, so an empty block still takes up a posted reset.
    applyPhaseReset (osc->phase, osc->resetPhase, osc->resetCount, osc->resetAck);
    if (n <= 0 || osc->table == nullptr)
        return;

    const float target = incrementTarget (osc->baseIncrement, osc->logRange, pitch + pitchMod);
    const int32_t incStep = integerStep (target, osc->increment, rampRate);
    const double frameTarget = (double) clampf (morph, 0.0f, 1.0f) * osc->framePosMax;
    const int32_t frameStep = integerStep (frameTarget, osc->framePos, rampRate);
    const int32_t frameMax = (int32_t) osc->framePosMax;

    const int32_t level = std::min (roundToInt32 (levelPos) >> 16, osc->levelCount - 1);
    const float* table = osc->table + (int64_t) level * osc->levelStride;
    const int stride = osc->frameStride;
    const int phaseShift = osc->phaseShift, frameShift = osc->frameShift;
    const uint32_t phaseMask = osc->phaseMask, frameMask = osc->frameMask;
    const float phaseFracScale = osc->phaseFracScale, frameFracScale = osc->frameFracScale;

    int32_t phase = osc->phase, increment = osc->increment, framePos = osc->framePos;
    for (int i = 0; i < n; ++i)
    {
        // Unsigned addition wraps at one cycle, which keeps s below the cycle length even with
        // modulation.
        const uint32_t p = (uint32_t) phase + (uint32_t) (phaseMod != nullptr ? phaseMod[i] : 0);
        const uint32_t s = p >> phaseShift;
        const float a = (float) (p & phaseMask) * phaseFracScale;
        phase = wrapAdd (phase, increment);
        increment = wrapAdd (increment, incStep);

        const int32_t j = framePos >> frameShift;
        const float b = (float) ((uint32_t) framePos & frameMask) * frameFracScale;
        // A glide that overshoots its target (rampRate x n above 1) stays on the table.
        framePos = (int32_t) std::clamp ((int64_t) framePos + frameStep, (int64_t) 0, (int64_t) frameMax);

        const float* row = table + j * stride + s;
        const float yA = (1.0f - a) * row[0] + a * row[1];
        const float yB = (1.0f - a) * row[stride] + a * row[stride + 1];
        out[i] = yA + (yB - yA) * b;
    }
    osc->phase = phase;
    osc->increment = increment;
    osc->framePos = framePos;
}

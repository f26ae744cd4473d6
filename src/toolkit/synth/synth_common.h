#pragma once

// Arithmetic shared by the synthesis objects. Internal to the module.
//
// Phases, increments and phase-bus values wrap modulo 2^32 by design. Signed overflow is undefined
// in C++, so every wrapping operation runs in uint32_t and is cast back; conversions from float to
// integer saturate (NaN gives 0), because an out-of-range conversion is undefined as well.

#include <cstdint>

namespace synth
{
constexpr float twoTo31 = 2147483648.0f;
constexpr float twoTo32 = 4294967296.0f;
constexpr double twoTo32d = 4294967296.0;
constexpr int32_t int32Max = 2147483647;
constexpr int offsetCount = 16;
constexpr int32_t offsetPairMask = 14;

inline int32_t wrapAdd (int32_t a, int32_t b) { return (int32_t) ((uint32_t) a + (uint32_t) b); }
inline int32_t wrapSub (int32_t a, int32_t b) { return (int32_t) ((uint32_t) a - (uint32_t) b); }
inline int32_t wrapMul (int32_t a, int32_t b) { return (int32_t) ((uint32_t) a * (uint32_t) b); }
inline int32_t wrapShiftLeft (int32_t a, int bits) { return (int32_t) ((uint32_t) a << bits); }

// Clamps with a NaN taken as the lower bound.
inline float clampf (float v, float lo, float hi) { return v > hi ? hi : (v >= lo ? v : lo); }
inline double clampd (double v, double lo, double hi) { return v > hi ? hi : (v >= lo ? v : lo); }

// Truncation toward zero, saturating at the type's range.
inline int32_t truncToInt32 (double v)
{
    if (! (v == v))
        return 0;
    return (int32_t) clampd (v, -2147483648.0, 2147483647.0);
}

inline int64_t truncToInt64 (double v)
{
    constexpr double limit = 9223372036854775807.0; // rounds to 2^63
    if (! (v == v))
        return 0;
    if (v >= limit)
        return INT64_MAX;
    if (v <= -limit)
        return INT64_MIN;
    return (int64_t) v;
}

// The module's rounding: half away from zero, in double.
inline int32_t roundToInt32 (double v) { return truncToInt32 (v >= 0.0 ? v + 0.5 : v - 0.5); }
inline int64_t roundToInt64 (double v) { return truncToInt64 (v >= 0.0 ? v + 0.5 : v - 0.5); }

// The per-sample step of a ramped integer register, computed in double.
inline int32_t integerStep (double target, int32_t present, float rampRate)
{
    return truncToInt32 ((target - (double) present) * (double) rampRate);
}

// The pair of anti-denormal offsets of one processing call; the next call takes the next pair.
struct OffsetPair
{
    float even;
    float odd;

    float forSample (int i) const { return (i & 1) == 0 ? even : odd; }
};

inline OffsetPair takeOffsetPair (const float* offsets, int32_t& offsetPair)
{
    const int32_t first = offsetPair & offsetPairMask;
    offsetPair = (first + 2) & offsetPairMask;
    return { offsets[first], offsets[first + 1] };
}

// Phase-reset requests: the phase the request asks for, 4 x round(clamp(x) x 2^30), wraps so that
// a whole cycle (x = 1) gives 0.
inline int32_t resetPhaseFor (float x)
{
    const float cycles = clampf (x, 0.0f, 1.0f);
    return wrapMul (roundToInt32 ((double) (cycles * 1073741824.0f)), 4);
}

inline void postPhaseReset (int32_t& resetPhase, int32_t& resetCount, float x)
{
    resetPhase = resetPhaseFor (x);
    resetCount = wrapAdd (resetCount, 1);
}

// Applies a pending request to the phase; returns whether one was pending.
inline bool applyPhaseReset (int32_t& phase, int32_t resetPhase, int32_t resetCount, int32_t& resetAck)
{
    if (resetCount == resetAck)
        return false;
    phase = resetPhase;
    resetAck = resetCount;
    return true;
}

// The increment range of an oscillator: both ends clamped into [floor, top] x fs; the increment at
// pitch 0 and the log ratio of the range.
struct FrequencyRange
{
    float baseIncrement;
    float logRange;
};

FrequencyRange frequencyRange (float freqA, float freqB, float sampleRate, float floor, float top);

// The increment a render call glides toward: the base increment scaled by e^(pitch x logRange).
float incrementTarget (float baseIncrement, float logRange, float pitch);

// The pinking filter of the noise tables and the noise source, state carried in s1..s3.
void pinkFilter (float* x, int n, float& s1, float& s2, float& s3);
} // namespace synth

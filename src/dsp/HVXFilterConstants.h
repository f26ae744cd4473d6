#pragma once

#include <numbers>

// The numbers that the filter engines, their set-up and the response display share. Each is
// spelled exactly as the voicings were tuned on it, in single precision where the formulas run in
// single precision: changing a digit changes the sound.
namespace HVXFilterConstants
{
// The Q of a second-order Butterworth section, 1/sqrt (2) rounded to a float: the flat response
// the cascade, morph, comb and crossover sections rest at.
inline constexpr float butterworthQ = 0.70710677f;

// The highest Q the resonance control reaches in the cascade and morph engines, and its span
// above butterworthQ.
inline constexpr float maximumQ = 36.0f;
inline constexpr float qSpan = 35.292892f;
static_assert (maximumQ - butterworthQ == qSpan);

// The Creative and Formant voicings measure the resonance from a floor of 0.707 (1/sqrt (2) cut
// to three digits, a different number from butterworthQ) up to 6; their fixed sections rest at
// that floor as their Q.
inline constexpr float creativeResonanceFloor = 0.707f;
inline constexpr float creativeResonanceTop = 6.0f;
inline constexpr float creativeResonanceSpan = 5.293f;
static_assert (creativeResonanceTop - creativeResonanceFloor == creativeResonanceSpan);

// The same top measured from butterworthQ, as the formant split and the morph set-up's notch
// Q take it.
inline constexpr float creativeQSpan = 5.2928934f;
static_assert (creativeResonanceTop - butterworthQ == creativeQSpan);

// pi and 2 pi in both precisions.
inline constexpr float pi = std::numbers::pi_v<float>;
inline constexpr float twoPi = 2.0f * pi;
inline constexpr double piDouble = std::numbers::pi;
inline constexpr double twoPiDouble = 2.0 * piDouble;

// The spellings the formulas were written with before pi came from <numbers>; the derived values
// must match them to the bit.
namespace spelledAsTuned
{
inline constexpr float twoPi = 6.2831855f;
inline constexpr double twoPiDouble = 6.283185307179586;
inline constexpr float pi = 3.14159274f;
} // namespace spelledAsTuned
static_assert (twoPi == spelledAsTuned::twoPi);
static_assert (twoPiDouble == spelledAsTuned::twoPiDouble);
static_assert (pi == spelledAsTuned::pi);

//==============================================================================
// The fourth-order Butterworth pair and the squared Butterworth Q, which the filter-type, morph
// and formant set-ups share.

// The Qs of the two sections of a fourth-order Butterworth response, 1 / (2 cos (pi / 8)) and
// 1 / (2 sin (pi / 8)).
inline constexpr float fourthOrderLowQ = 0.5411961f;
inline constexpr float fourthOrderHighQ = 1.306563f;

// Their reciprocals, 2 sin (pi / 8) and 2 cos (pi / 8): a resonance split into two sections in
// series gives them a common factor times these, the lower Q first.
inline constexpr float pairSplitLowFactor = 0.7653669f;
inline constexpr float pairSplitHighFactor = 1.8477591f;

// butterworthQ squared: the compressed resonance lines and the Q splits start from it, so that
// their square root gives butterworthQ back at the flat setting.
inline constexpr float butterworthQSquared = 0.49999997f;
static_assert (butterworthQ * butterworthQ == butterworthQSquared);

//==============================================================================
// Levels, rates and times that several engines and the analyser share.

// Decibels and amplitude factors: 20 dB to each power of ten (a decade) of amplitude. Both the
// multiply by decadesPerDecibel and the divide by decibelsPerDecade occur, and they round
// differently, so each formula keeps its own.
inline constexpr float decibelsPerDecade = 20.0f;
inline constexpr float decadesPerDecibel = 0.05f;
inline constexpr float decadeFactor = 10.0f;
inline constexpr double decadesPerDecibelDouble = 0.05;
inline constexpr double decadeFactorDouble = 10.0;

inline constexpr double millisecondsPerSecond = 1000.0;

// The rate an engine or analyser assumes until the host prepares it.
inline constexpr float defaultSampleRate = 44100.0f;
inline constexpr double defaultSampleRateDouble = 44100.0;

// The cutoff an engine holds until it is first configured.
inline constexpr float defaultCutoff = 650.0f;
} // namespace HVXFilterConstants

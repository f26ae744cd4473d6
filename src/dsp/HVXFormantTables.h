#pragma once

#include "dsp/HVXFilterConstants.h"
#include "dsp/HVXMorphInternalMode.h"

#include <array>
#include <cstddef>
#include <utility>

// The constant tables of the morph engine's vowel modes (internal modes 16 to 20) and the
// arithmetic that reads them: where each formant sits (as a multiple of the cutoff), how loud it
// is, and how narrow it gets as the resonance grows. A row holds one formant's values at the five
// vowel points of the morph range, morph 0, 0.25, 0.5, 0.75 and 1.
//
// Every entry is used exactly as listed, including the few that are no whole-decibel level: the
// vowels were voiced with these numbers, and "tidying" one changes the sound.
class HVXFormantTables
{
public:
    static constexpr int numVowelPoints = 5;
    static constexpr int numFormants12dB = 5;
    static constexpr int numFormants24dB = 3;
    static constexpr int maxFormants = numFormants12dB;

    using VowelRow = std::array<float, numVowelPoints>;

    // Five formants in the 12 dB modes 16 and 17, three in the 24 dB modes 18 to 20; 0 for a
    // mode that is no vowel mode.
    static int getNumFormants (HVXMorphInternalMode mode) noexcept;

    // The formant's frequency row (multiples of the cutoff). The mode must be a vowel mode and
    // the formant below getNumFormants (mode).
    static const VowelRow& getFrequencyRow (HVXMorphInternalMode mode, int formant) noexcept;

    // The formant's amplitude row (linear factors); formant 0 is at full level everywhere.
    static const VowelRow& getAmplitudeRow (HVXMorphInternalMode mode, int formant) noexcept;

    // Linear interpolation of a row at a morph position. The position is not limited: below 0
    // the first segment and above 1 the last segment extend, and the five vowel points give
    // their table values exactly.
    static float interpolate (const VowelRow& row, float position) noexcept
    {
        const int segment = position < 0.25f ? 0 : position < 0.5f ? 1
                                               : position < 0.75f  ? 2
                                                                   : 3;
        const float t = (position - 0.25f * (float) segment) * 4.0f;

        return row[(std::size_t) segment] * (1.0f - t) + row[(std::size_t) segment + 1] * t;
    }

    // How far the mid 12 dB vowel lifts its quieter formants towards full level at a resonance
    // value: 0 at the creative floor, an eighth at the top, on beyond without limit.
    static float getVowelLift (float resonance) noexcept
    {
        using namespace HVXFilterConstants;
        return (resonance - creativeResonanceFloor) * vowelLiftAtTop / creativeResonanceSpan;
    }

    // The Q of formant k (0 to 4) for a resonance value: it moves linearly from the formant's
    // lowest Q at resonance 0.707 to its highest at 6, and on beyond without limit.
    static float getFormantQ (int formant, float resonance) noexcept;

    // The Q pair of two band-pass (or low-/high-pass) sections in series that together give a
    // formant of the given Q in the 24 dB modes.
    static std::pair<float, float> splitFormantQ (float formantQ) noexcept;

private:
    // The share of full level the mid 12 dB vowel's quieter formants gain at the top of the
    // resonance range.
    static constexpr float vowelLiftAtTop = 0.125f;
};

/*
 * Holds the voicing of the vowel filter modes as constant tables and derives each formant's Q from
 * the resonance. A mode selects one frequency and one amplitude table through a single lookup,
 * which also gives the number of formants. That count has to be asked for first, because it bounds
 * the formant index of the row getters and is zero for modes without vowels. The Q functions don't
 * depend on the mode: one blends between two limits per formant, the other splits the result into
 * the Qs of a pair. Nothing here is modified at run time.
 */
#include "dsp/HVXFormantTables.h"

#include <cmath>

namespace
{
using Row = HVXFormantTables::VowelRow;
using Mode = HVXMorphInternalMode;

// Q of each formant at the bottom and top of the resonance range. The index is the formant number
// alone, so the vowel modes share these values.
constexpr std::array<float, HVXFormantTables::maxFormants> formantQLow { HVXFilterConstants::butterworthQ, 0.7427141f, 1.0225742f, 1.0206803f, 1.0575373f };
constexpr std::array<float, HVXFormantTables::maxFormants> formantQHigh { 14.424063f, 21.432383f, 29.508259f, 29.45361f, 30.517183f };

// Formant frequencies as multiples of the cutoff, one table per vowel mode (16 to 20).
constexpr std::array<Row, HVXFormantTables::numFormants12dB> frequenciesMid12 { {
    { 1.0f, 0.7777778f, 2.2857144f, 0.7714286f, 0.9285714f },
    { 5.714286f, 2.2857144f, 3.2857144f, 6.114286f, 2.0f },
    { 8.0f, 8.085714f, 8.285714f, 8.428572f, 7.714286f },
    { 10.285714f, 10.857142f, 11.142858f, 11.142858f, 10.857142f },
    { 14.142858f, 14.285714f, 14.0f, 14.142858f, 14.285714f },
} };

// A row is a formant and a column a vowel. Columns match only the amplitude table of the same
// mode: the vowel with 0.625 and 4.375 is third here but fifth in frequenciesLowPass24, and its
// amplitudes move with it.
constexpr std::array<Row, HVXFormantTables::numFormants12dB> frequenciesLowPass12 { {
    { 1.5f, 1.0f, 0.625f, 1.0f, 0.875f },
    { 2.6f, 4.05f, 4.375f, 1.875f, 1.5f },
    { 5.625f, 6.0f, 6.5f, 6.0f, 6.0f },
    { 6.125f, 7.0f, 7.625f, 6.5f, 6.6875f },
    { 6.875f, 7.75f, 8.35f, 7.25f, 7.375f },
} };

constexpr std::array<Row, HVXFormantTables::numFormants24dB> frequenciesLowPass24 { {
    { 1.5f, 1.0f, 1.0f, 0.875f, 0.625f },
    { 2.6f, 4.05f, 1.875f, 1.5f, 4.375f },
    { 6.125f, 7.75f, 6.0f, 6.6875f, 8.35f },
} };

constexpr std::array<Row, HVXFormantTables::numFormants24dB> frequenciesMid24 { {
    { 1.0f, 1.0f, 1.625f, 0.725f, 0.875f },
    { 4.25f, 2.0f, 2.7f, 4.675f, 1.5f },
    { 8.95f, 6.5f, 7.25f, 8.125f, 7.25f },
} };

constexpr std::array<Row, HVXFormantTables::numFormants24dB> frequenciesFull24 { {
    { 1.0f, 1.125f, 2.0f, 0.875f, 0.8125f },
    { 4.0f, 2.0f, 2.875f, 4.25f, 1.75f },
    { 6.75f, 12.375f, 8.75f, 9.25f, 8.75f },
} };

// Formant amplitudes (linear); row 0 is the first formant, which is always at full level.
constexpr Row fullLevel { 1.0f, 1.0f, 1.0f, 1.0f, 1.0f };

// Levels needn't fall from one formant to the next: the first column goes from about -32 dB
// (0.0251) in the third row back up to -20 dB (0.1) in the fourth.
constexpr std::array<Row, HVXFormantTables::numFormants12dB> amplitudesMid12 { {
    fullLevel,
    { 0.5f, 0.099999994f, 0.25118864f, 0.2818383f, 0.15848932f },
    { 0.025118863f, 0.17782794f, 0.050118722f, 0.07943282f, 0.017782792f },
    { 0.099999994f, 0.009999999f, 0.050118722f, 0.07943282f, 0.009999999f },
    { 0.0031622774f, 0.001584893f, 0.006309573f, 0.0031622774f, 0.0009999999f },
} };

constexpr std::array<Row, HVXFormantTables::numFormants12dB> amplitudesLowPass12 { {
    fullLevel,
    { 0.4466836f, 0.3548134f, 0.31622776f, 0.4466836f, 0.31622776f },
    { 0.3548134f, 0.31622776f, 0.3548134f, 0.25118864f, 0.25118864f },
    { 0.3548134f, 0.25118864f, 0.25118864f, 0.31622776f, 0.17782794f },
    { 0.099999994f, 0.12589253f, 0.17782794f, 0.099999994f, 0.12589253f },
} };

constexpr std::array<Row, HVXFormantTables::numFormants24dB> amplitudesLowPass24 { {
    fullLevel,
    { 0.4466836f, 0.3548134f, 0.4466836f, 0.31622776f, 0.31622776f },
    { 0.3548134f, 0.25118864f, 0.17782794f, 0.25118864f, 0.20118864f },
} };

constexpr std::array<Row, HVXFormantTables::numFormants24dB> amplitudesMid24 { {
    fullLevel,
    { 0.5f, 0.239526f, 0.217828f, 0.316228f, 0.21828f },
    { 0.398107f, 0.17828f, 0.17828f, 0.251189f, 0.199526f },
} };

constexpr std::array<Row, HVXFormantTables::numFormants24dB> amplitudesFull24 { {
    fullLevel,
    { 0.400957f, 0.063096f, 0.1f, 0.354813f, 0.251189f },
    { 0.1f, 0.031623f, 0.015849f, 0.158489f, 0.031623f },
} };

// A vowel mode's rows; none, and no formants, for the other modes.
struct VowelTables
{
    const Row* frequencies = nullptr;
    const Row* amplitudes = nullptr;
    int numFormants = 0;
};

VowelTables tablesOf (Mode mode) noexcept
{
    using Tables = HVXFormantTables;

    // There is no default case, so a compiler that warns about unhandled enumerators can point out
    // a newly added mode here.
    switch (mode)
    {
        case Mode::VowelMid12: return { frequenciesMid12.data(), amplitudesMid12.data(), Tables::numFormants12dB };
        case Mode::VowelLowPass12: return { frequenciesLowPass12.data(), amplitudesLowPass12.data(), Tables::numFormants12dB };
        case Mode::VowelLowPass24: return { frequenciesLowPass24.data(), amplitudesLowPass24.data(), Tables::numFormants24dB };
        case Mode::VowelMid24: return { frequenciesMid24.data(), amplitudesMid24.data(), Tables::numFormants24dB };
        case Mode::VowelFull24: return { frequenciesFull24.data(), amplitudesFull24.data(), Tables::numFormants24dB };

        case Mode::Morph12:
        case Mode::Morph24Simple:
        case Mode::Morph24:
        case Mode::CrestSimple:
        case Mode::Crest:
        case Mode::BassMorphSimple:
        case Mode::BassMorph:
        case Mode::ShiftySimple:
        case Mode::Shifty:
        case Mode::TransferSimple:
        case Mode::Transfer:
        case Mode::ScatterSimple:
        case Mode::Scatter:
        case Mode::BandReject:
        case Mode::VariNotch:
        case Mode::DualBandPass:
        case Mode::Barber:
        case Mode::LowPassBarber:
        case Mode::Flutter:
        case Mode::Snarl:
        case Mode::Howl:
        case Mode::Series:
        case Mode::LowPassHarmonicBands:
        case Mode::HarmonicPeaks:
        case Mode::HarmonicBands:
        case Mode::None:
            return {};
    }

    // Reached only by a value that matches no case; it gets the same empty result as a mode
    // without vowels.
    return {};
}
} // namespace

int HVXFormantTables::getNumFormants (HVXMorphInternalMode mode) noexcept
{
    return tablesOf (mode).numFormants;
}

// Requires a vowel mode and a formant from 0 to getNumFormants (mode) - 1: other modes have no
// table to index. The reference points into constant static data, so it stays valid after the
// call.
const HVXFormantTables::VowelRow& HVXFormantTables::getFrequencyRow (HVXMorphInternalMode mode, int formant) noexcept
{
    return tablesOf (mode).frequencies[formant];
}

const HVXFormantTables::VowelRow& HVXFormantTables::getAmplitudeRow (HVXMorphInternalMode mode, int formant) noexcept
{
    return tablesOf (mode).amplitudes[formant];
}

float HVXFormantTables::getFormantQ (int formant, float resonance) noexcept
{
    // Maps the resonance to 0 at the floor and 1 at floor plus span. It isn't clamped, so a value
    // outside that range extrapolates the Q beyond the two tables.
    const float qn = (resonance - HVXFilterConstants::creativeResonanceFloor) / HVXFilterConstants::creativeResonanceSpan;
    // Linear blend: halfway up, formant 1 gets 0.7427 * 0.5 + 21.4324 * 0.5, about 11.09.
    return formantQLow[(std::size_t) formant] * (1.0f - qn) + formantQHigh[(std::size_t) formant] * qn;
}

std::pair<float, float> HVXFormantTables::splitFormantQ (float formantQ) noexcept
{
    // The formant split's constants differ in their last digits from the morph split's
    // (3.5355341 here, 3.535641 there); both are kept as the filters were tuned with them.
    using namespace HVXFilterConstants;
    // r squared is linear in formantQ: about 0.5 at butterworthQ and 3.742641 + 0.5 = 4.242641 one
    // creativeQSpan higher, where r is about 2.06. Adding and subtracting butterworthQ, like
    // multiplying and dividing by 3.5355341, cancels on paper but can change the last digits in
    // single precision, so simplifying the expression may shift the result.
    const float r = std::sqrt (((formantQ - butterworthQ) * 3.5355341f / creativeQSpan + butterworthQ - butterworthQ)
                                   * 3.742641f / 3.5355341f
                               + 0.49999997f);

    // Both Qs carry the factor r, so their product follows r squared and grows linearly with
    // formantQ; their ratio stays fixed.
    return { pairSplitLowFactor * r, pairSplitHighFactor * r };
}

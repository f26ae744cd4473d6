#include "dsp/HVXFilterTypeSetup.h"

#include "dsp/HVXFilterConstants.h"

#include <cmath>
#include <iterator>

namespace
{
using Design = HVXIIRFilter::ResponseType;
using HVXFilterConstants::butterworthQSquared;
using HVXFilterConstants::decibelsPerDecade;
using HVXFilterConstants::fourthOrderHighQ;
using HVXFilterConstants::fourthOrderLowQ;
using HVXFilterConstants::pairSplitHighFactor;
using HVXFilterConstants::pairSplitLowFactor;

constexpr float q0 = HVXFilterTypeSetup::butterworthQ;

// The resonance peak on top of the one-pole types and inside "LP Aura": its Q grows with the
// resonance's Q over this span.
constexpr float peakQSpan = 13.435029f;

// Butterworth staging: per section count, the offset a and span K of x = (Q - q0) K / qSpan + a,
// whose n-th root is the common factor, and the factor of each section.
struct Staging
{
    float offset;
    float span;
    std::array<float, 4> multipliers;
};

constexpr std::array<Staging, 3> stagings { {
    { 0.49999997f, 24.955845f, { 0.7653669f, 1.8477591f, 0.0f, 0.0f } },
    { 0.35355338f, 16.61701f, { 0.73205084f, 1.0f, 2.7320518f, 0.0f } },
    { 0.24999999f, 12.477922f, { 0.7209599f, 0.85043013f, 1.2727587f, 3.6245112f } },
} };

const Staging& stagingFor (int numSections) noexcept
{
    return stagings[(size_t) juce::jlimit (2, 4, numSections) - 2];
}

// How the cascade voices each Basic type, in list order: the one-pole types put a resonance peak
// on top, the 12 dB types are one section, the steeper ones put `stages` sections of the type in
// series; the notch and peak types have layouts of their own.
enum class CascadeLayout
{
    OnePoleWithPeak,
    OneSection,
    Staged,
    NotchesBetweenPeaks,
    NotchesAroundPeak,
    PeakPair
};

struct CascadeShape
{
    CascadeLayout layout;
    Design type = Design::LowPass2;
    int stages = 0;
};

// clang-format off
constexpr CascadeShape cascadeShapes[] = {
    { CascadeLayout::OnePoleWithPeak, Design::LowPass1 },  // LP 6
    { CascadeLayout::OneSection, Design::LowPass2 },       // LP 12
    { CascadeLayout::Staged, Design::LowPass2, 2 },        // LP 24
    { CascadeLayout::Staged, Design::LowPass2, 3 },        // LP 36
    { CascadeLayout::Staged, Design::LowPass2, 4 },        // LP 48
    { CascadeLayout::OnePoleWithPeak, Design::HighPass1 }, // HP 6
    { CascadeLayout::OneSection, Design::HighPass2 },      // HP 12
    { CascadeLayout::Staged, Design::HighPass2, 2 },       // HP 24
    { CascadeLayout::Staged, Design::HighPass2, 3 },       // HP 36
    { CascadeLayout::Staged, Design::HighPass2, 4 },       // HP 48
    { CascadeLayout::OneSection, Design::BandPass },       // BP 12
    { CascadeLayout::Staged, Design::BandPass, 2 },        // BP 24
    { CascadeLayout::Staged, Design::BandPass, 3 },        // BP 36
    { CascadeLayout::Staged, Design::BandPass, 4 },        // BP 48
    { CascadeLayout::NotchesBetweenPeaks },                // Notch 1
    { CascadeLayout::NotchesAroundPeak },                  // Notch 2
    { CascadeLayout::PeakPair },                           // Peak
};
// clang-format on
static_assert (std::size (cascadeShapes) == HVXFilterModes::numModesOn (HVXFilterEngine::Cascade));

// How the morph engine voices each Morphing, Creative and Formant type, in list order: its internal
// mode, and the line that turns the resonance's Q into the engine's resonance value.
enum class MorphResonance
{
    Q,
    Barber,
    Flutter,
    SeriesOdd,
    SeriesEven,
    Vowel
};

struct MorphShape
{
    HVXMorphFilter::InternalMode internalMode;
    MorphResonance resonance;
};

using Internal = HVXMorphFilter::InternalMode;

// clang-format off
constexpr MorphShape morphShapes[] = {
    { Internal::Morph12, MorphResonance::Q },               // Morph 12
    { Internal::Morph24, MorphResonance::Q },               // Morph 24
    { Internal::Crest, MorphResonance::Q },                 // Crest
    { Internal::BassMorph, MorphResonance::Q },             // Bass Morph
    { Internal::Shifty, MorphResonance::Q },                // Shifty
    { Internal::Transfer, MorphResonance::Q },              // Transfer
    { Internal::Scatter, MorphResonance::Q },               // Scatter
    { Internal::Barber, MorphResonance::Barber },           // Barber
    { Internal::LowPassBarber, MorphResonance::Barber },    // LP Barber
    { Internal::Flutter, MorphResonance::Flutter },         // Flutter
    { Internal::Snarl, MorphResonance::Flutter },           // Snarl
    { Internal::Howl, MorphResonance::Flutter },            // Howl
    { Internal::Series, MorphResonance::SeriesOdd },        // Series Odd
    { Internal::Series, MorphResonance::SeriesEven },       // Series Even
    // The Formant group lists "Vowel Mid 24" before "Vowel LP 24", the engine the other way round.
    { Internal::VowelMid12, MorphResonance::Vowel },        // Vowel Mid 12
    { Internal::VowelLowPass12, MorphResonance::Vowel },    // Vowel LP 12
    { Internal::VowelMid24, MorphResonance::Vowel },        // Vowel Mid 24
    { Internal::VowelLowPass24, MorphResonance::Vowel },    // Vowel LP 24
    { Internal::VowelFull24, MorphResonance::Vowel },       // Vowel Full 24
    { Internal::VariNotch, MorphResonance::Q },             // Vari-Notch
    { Internal::DualBandPass, MorphResonance::Q },          // Dual BP
};
// clang-format on
static_assert (std::size (morphShapes) == HVXFilterModes::numModesOn (HVXFilterEngine::Morph));

// The morph engine's voicing of a type; none for a type that another engine serves.
const MorphShape* morphShapeOf (HVXFilterMode mode) noexcept
{
    if (HVXFilterModes::engineOf (mode) != HVXFilterEngine::Morph)
        return nullptr;

    return &morphShapes[HVXFilterModes::indexOnEngine (mode)];
}

// How the comb bank voices each Comb type, in list order: the bank's set-up of the layout, as a
// comb or as a flange where the set-up serves both.
enum class CombLayout
{
    Combs,
    DoubledCombs,
    Flanges,
    DoubledFlanges,
    Bandlimited,
    LowPass,
    Aura,
    HighPass,
    BandPass
};

struct CombShape
{
    CombLayout layout;
    bool flange = false;
};

// clang-format off
constexpr CombShape combShapes[] = {
    { CombLayout::Combs },                // Comb +
    { CombLayout::DoubledCombs },         // Comb -
    { CombLayout::Flanges },              // Flange +
    { CombLayout::DoubledFlanges },       // Flange -
    { CombLayout::Bandlimited },          // Comb Shift
    { CombLayout::Bandlimited, true },    // Flange Shift
    { CombLayout::LowPass },              // LP Comb
    { CombLayout::LowPass, true },        // LP Flange
    { CombLayout::Aura },                 // LP Aura
    { CombLayout::HighPass },             // HP Comb
    { CombLayout::HighPass, true },       // HP Flange
    { CombLayout::BandPass },             // BP Comb
    { CombLayout::BandPass, true },       // BP Flange
};
// clang-format on
static_assert (std::size (combShapes) == HVXFilterModes::numModesOn (HVXFilterEngine::Comb));

// The Q of the resonance peak that a one-pole type and "LP Aura" put on top, from the resonance's Q.
float onePolePeakQ (float q) noexcept
{
    return (q - q0) * q0 / peakQSpan + q0;
}

// The Q that a notch section of the Butterworth pair gets as the resonance's Q rises.
float notchQ (float q, float butterworthSectionQ) noexcept
{
    return (q - q0) * butterworthSectionQ / HVXFilterTypeSetup::qSpan + butterworthSectionQ;
}
} // namespace

//==============================================================================
float HVXFilterTypeSetup::resonanceToQ (float resonance) noexcept
{
    if (resonance == 0.0f)
        return q0;

    const float magnitude = std::abs (resonance);

    if (magnitude >= 1.0f)
        return maxQ;

    // The taper (taperBase^|resonance| - 1) / taperSpan runs from 0 to 1 and rises slowly at first.
    constexpr float taperBase = 100.0f;
    constexpr float taperSpan = 99.0f;
    static_assert (taperBase - 1.0f == taperSpan);
    return (std::pow (taperBase, magnitude) - 1.0f) / taperSpan * qSpan + q0;
}

float HVXFilterTypeSetup::feedbackFromResonance (float resonance) noexcept
{
    constexpr float maxFeedback = 0.99999f;
    const float sign = resonance > 0.0f ? 1.0f : -1.0f;
    return sign * juce::jmin (maxFeedback, maxFeedback * std::sqrt (std::abs (resonance)));
}

std::pair<float, float> HVXFilterTypeSetup::spreadLaw (float frequency, float spread) noexcept
{
    if (spread > 0.0f)
        return { frequency - 0.5f * frequency * spread, frequency + 2.0f * frequency * spread };

    if (spread < 0.0f)
        return { frequency - 2.0f * frequency * spread, frequency + 0.5f * frequency * spread };

    return { frequency, frequency };
}

float HVXFilterTypeSetup::stagingFactor (float q, int numSections) noexcept
{
    const auto& staging = stagingFor (numSections);
    const float x = (q - q0) * staging.span / qSpan + staging.offset;
    return std::pow (x, 1.0f / (float) juce::jlimit (2, 4, numSections));
}

std::array<float, 4> HVXFilterTypeSetup::stagedQs (float q, int numSections) noexcept
{
    const auto& staging = stagingFor (numSections);
    const float factor = stagingFactor (q, numSections);
    std::array<float, 4> qs {};

    for (size_t k = 0; k < qs.size(); ++k)
        qs[k] = factor * staging.multipliers[k];

    return qs;
}

float HVXFilterTypeSetup::peakShape (float q) noexcept
{
    // The peak takes half of q at q0, rising to all of it where q / q0 - 1 reaches fullRatio, over
    // a floor of sqrt (2) cut to three digits.
    constexpr float fullRatio = 63.0f;
    constexpr float qFloor = 1.414f;
    return (((q / q0 - 1.0f) * 0.5f / fullRatio + 0.5f) * q + qFloor) * 0.5f;
}

float HVXFilterTypeSetup::peakGainDb (float q) noexcept
{
    // The level of q in dB, lifted by a doubling of power.
    constexpr float powerDoublingDb = 3.0103f;
    return juce::jmax (0.0f, decibelsPerDecade * std::log10 (q) + powerDoublingDb);
}

HVXMorphFilter::InternalMode HVXFilterTypeSetup::morphInternalMode (HVXFilterMode mode) noexcept
{
    const auto* shape = morphShapeOf (mode);
    return shape != nullptr ? shape->internalMode : HVXMorphFilter::InternalMode::None;
}

float HVXFilterTypeSetup::morphResonanceValue (HVXFilterMode mode, float q) noexcept
{
    // The Creative and Formant modes take a compressed value: the square root of a line through
    // 0.5 (butterworthQSquared) at q0, rising by `span` over `denominator` of Q, so their resonance
    // rises more gently than the Q of the Morphing modes. Each group of modes has a line of its own.
    struct Line
    {
        float span, denominator;
    };

    constexpr Line barberLine { 53.5f, 53.292892f };
    constexpr Line flutterLine { 35.5f, qSpan };
    constexpr Line seriesOddLine { 31.899998f, 31.69289f };
    constexpr Line seriesEvenLine { 33.7f, 33.492893f };

    // The vowels first stretch the Q range q0 .. maxQ onto 1 .. 1 + vowelStretch, then take
    // Flutter's line.
    constexpr float vowelStretch = 107.0f;

    const auto compressed = [q] (Line line) {
        return std::sqrt ((q - q0) * line.span / line.denominator + butterworthQSquared);
    };

    const auto* shape = morphShapeOf (mode);

    if (shape == nullptr)
        return q;

    switch (shape->resonance)
    {
        case MorphResonance::Q: return q;
        case MorphResonance::Barber: return compressed (barberLine);
        case MorphResonance::Flutter: return compressed (flutterLine);
        case MorphResonance::SeriesOdd: return compressed (seriesOddLine);
        case MorphResonance::SeriesEven: return compressed (seriesEvenLine);
        case MorphResonance::Vowel:
            return std::sqrt (((q - q0) * vowelStretch / qSpan + 1.0f - q0) * flutterLine.span / flutterLine.denominator
                              + butterworthQSquared);
    }

    return q;
}

//==============================================================================
void HVXFilterTypeSetup::setUpEngine (HVXVarnelFilter& filter, HVXFilterMode mode, float cutoff, float r, float spread,
                                      float m) noexcept
{
    switch (HVXFilterModes::engineOf (mode))
    {
        case HVXFilterEngine::Cascade: setUpCascade (filter, mode, cutoff, r, spread); break;
        case HVXFilterEngine::Morph: setUpMorph (filter, mode, cutoff, r, spread, m); break;
        case HVXFilterEngine::Comb: setUpComb (filter, mode, cutoff, r, spread, m); break;
        case HVXFilterEngine::Phaser: setUpPhaser (filter, mode, cutoff, r, spread, m); break;
    }
}

void HVXFilterTypeSetup::setUpCascade (HVXVarnelFilter& filter, HVXFilterMode mode, float c, float r, float s) noexcept
{
    // A value outside the list (only from damaged saved state) reaches the cascade too, and sets
    // nothing up.
    const auto row = HVXFilterModes::indexOnEngine (mode);

    if (row < 0 || row >= (int32_t) std::size (cascadeShapes))
        return;

    const auto& shape = cascadeShapes[row];
    const float q = resonanceToQ (r);

    const auto setCount = [&filter] (int count) {
        filter.numActiveSections.store ((uint64_t) count, std::memory_order_relaxed);
    };

    const auto setSection = [&filter, s] (size_t index, Design type, float frequency, float sectionQ, float gainDb) {
        filter.sectionQ[index].store (sectionQ, std::memory_order_relaxed);
        filter.sections[index].setParameters (type, frequency, sectionQ, s, gainDb, false);
    };

    switch (shape.layout)
    {
        case CascadeLayout::OnePoleWithPeak:
            setCount (2);
            setSection (0, shape.type, c, q0, 0.0f);
            setSection (1, Design::Peak, c, onePolePeakQ (q), peakGainDb (q));
            return;

        case CascadeLayout::OneSection:
            setCount (1);
            setSection (0, shape.type, c, q, 0.0f);
            return;

        case CascadeLayout::Staged:
        {
            const auto qs = stagedQs (q, shape.stages);
            setCount (shape.stages);

            for (size_t k = 0; k < (size_t) shape.stages; ++k)
                setSection (k, shape.type, c, qs[k], 0.0f);

            return;
        }

        case CascadeLayout::NotchesBetweenPeaks:
        {
            const float peakQ = peakShape (q * 0.5f);
            const float gain = peakGainDb (q);
            setCount (4);
            setSection (0, Design::Notch, c, notchQ (q, fourthOrderLowQ), 0.0f);
            setSection (1, Design::Notch, c, notchQ (q, fourthOrderHighQ), 0.0f);
            setSection (2, Design::Peak, c * 2.0f, peakQ, gain);
            setSection (3, Design::Peak, c * 0.5f, peakQ, gain);
            return;
        }

        case CascadeLayout::NotchesAroundPeak:
        {
            // Its peak stands 3 dB above the other types' peaks.
            constexpr float peakLiftDb = 3.0f;
            setCount (3);
            setSection (0, Design::Notch, c * 2.0f, q0, 0.0f);
            setSection (1, Design::Notch, c * 0.5f, q0, 0.0f);
            setSection (2, Design::Peak, c, peakShape (q * 0.25f), peakGainDb (q) + peakLiftDb);
            return;
        }

        case CascadeLayout::PeakPair:
        {
            const float factor = stagingFactor (q, 2);
            const float gain = 0.5f * juce::jmax (0.0f, decibelsPerDecade * std::log10 (q));
            // The pair's Qs, widened by half before shaping.
            constexpr float qScale = 1.5f;
            setCount (2);
            setSection (0, Design::Peak, c, peakShape (qScale * factor * pairSplitLowFactor), gain);
            setSection (1, Design::Peak, c, peakShape (qScale * factor * pairSplitHighFactor), gain);
            return;
        }
    }
}

void HVXFilterTypeSetup::setUpMorph (HVXVarnelFilter& filter, HVXFilterMode mode, float c, float r, float s, float m) noexcept
{
    const float position = HVXFilterModes::fixedMorphPosition (mode).value_or (m);
    filter.morphFilter.configure (morphInternalMode (mode), c, morphResonanceValue (mode, resonanceToQ (r)), s, position);
}

void HVXFilterTypeSetup::setUpComb (HVXVarnelFilter& filter, HVXFilterMode mode, float c, float r, float s, float m) noexcept
{
    auto& bank = filter.combBank;
    const int32_t combType = HVXFilterModes::indexOnEngine (mode);
    const auto& shape = combShapes[combType];

    bank.setCombType (combType);
    const auto [left, right] = spreadLaw (c, s);
    bank.setCombFrequencies (left, right);

    const float f = feedbackFromResonance (r);

    switch (shape.layout)
    {
        case CombLayout::Combs: bank.configureCombs (f); break;
        case CombLayout::DoubledCombs: bank.configureDoubledCombs (f); break;
        case CombLayout::Flanges: bank.configureFlanges (f); break;
        case CombLayout::DoubledFlanges: bank.configureDoubledFlanges (f); break;
        case CombLayout::Bandlimited: bank.configureBandlimitedVoicing (c, f, m, s, shape.flange); break;
        case CombLayout::LowPass: bank.configureLowpassVoicing (c, f, m, s, shape.flange); break;
        case CombLayout::HighPass: bank.configureHighpassVoicing (c, f, m, s, shape.flange); break;
        case CombLayout::BandPass: bank.configureBandpassVoicing (c, f, m, s, shape.flange); break;

        case CombLayout::Aura:
        {
            // The peak between the combs is the one-pole types' peak at half the feedback.
            const float peakQ = resonanceToQ (0.5f * f);
            bank.configureAuraVoicing (c, f, m, s, onePolePeakQ (peakQ), peakGainDb (peakQ));
            break;
        }
    }
}

void HVXFilterTypeSetup::setUpPhaser (HVXVarnelFilter& filter, HVXFilterMode mode, float c, float r, float s, float m) noexcept
{
    auto& phaser = filter.phaser;
    phaser.setVariant (HVXFilterModes::indexOnEngine (mode));
    phaser.setFeedbackAmount (feedbackFromResonance (r));

    // Morph -1, 0 and 1 give stage Qs of 0.0707, 0.3536 and 1.7678.
    const float stageQ = phaser.qRange.convertFrom0to1 (0.5f + 0.5f * m);
    const auto [left, right] = spreadLaw (juce::jmin (c, phaser.maxFrequency), s);
    const auto count = (size_t) phaser.numStages.load (std::memory_order_relaxed);

    for (size_t i = 0; i < count; ++i)
    {
        phaser.stagesLeft[i].setParameters (HVXMonoTPTFilter::AllPass, left, stageQ);
        phaser.stagesRight[i].setParameters (HVXMonoTPTFilter::AllPass, right, stageQ);
    }
}

#include "dsp/HVXMorphSetup.h"

#include "dsp/HVXFilterConstants.h"
#include "dsp/HVXFormantTables.h"
#include "dsp/HVXMorphFilter.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
using Mode = HVXMorphFilter::InternalMode;
using Result = HVXMorphSetup::Result;
using HVXFilterConstants::butterworthQ;
using HVXFilterConstants::creativeQSpan;
using HVXFilterConstants::creativeResonanceFloor;
using HVXFilterConstants::creativeResonanceSpan;
using HVXFilterConstants::decibelsPerDecade;
using HVXFilterConstants::fourthOrderHighQ;
using HVXFilterConstants::fourthOrderLowQ;
using HVXFilterConstants::pairSplitHighFactor;
using HVXFilterConstants::pairSplitLowFactor;
using HVXFilterConstants::qSpan;
using HVXFilterConstants::twoPi;

using ResponseType = HVXIIRFilter::ResponseType;
constexpr auto lowPass = ResponseType::LowPass2;
constexpr auto bandPass = ResponseType::BandPass;
constexpr auto highPass = ResponseType::HighPass2;
constexpr auto notch = ResponseType::Notch;
constexpr auto peak = ResponseType::Peak;

// Bass Morph: the bass sections fall to an eighth of the cutoff in the middle of the morph range.
constexpr float bassLowestRatio = 0.125f;

// Shifty: the notch pair sits a fifth above the cutoff.
constexpr float shiftyNotchRatio = 1.5f;
// The simple form's peak gain rises from 0 dB at the creative floor to this at the top.
constexpr float shiftySimplePeakGainSpanDb = 38.0f;
// The full form's peak Q rises from butterworthQ by this over the Q range, and its gain is the
// resonance's level in dB times shiftyPeakGainScale.
constexpr float shiftyPeakQSpan = 2.1213202f;
constexpr float shiftyPeakGainScale = 1.25f;
// The full form's closing low-pass pair takes a little less than the split's Qs.
constexpr float shiftyClosingQScale = 0.875f;

// Transfer: the notch rises to four times the cutoff; the simple form's notch Q rises from half
// the creative floor at the floor to the floor at the top.
constexpr float transferNotchTopRatio = 4.0f;
constexpr float transferSimpleNotchQ = 0.3535f;

// Band Reject: the low-pass falls from half the cutoff to a quarter, the high-pass rises from a
// fifth above the cutoff to two octaves above.
constexpr float bandRejectLowPassStart = 0.5f;
constexpr float bandRejectLowPassEnd = 0.25f;
constexpr float bandRejectHighPassStart = 1.5f;
constexpr float bandRejectHighPassEnd = 4.0f;

// Vari-Notch and Dual BP place their pairs on a scale of three decades from 10 Hz to 40 kHz.
constexpr float logScaleLowestHz = 10.0f;
constexpr float logScaleHighestHz = 40000.0f;
constexpr float logScaleSpanHz = 39990.0f;
constexpr float logScaleRatio = 1000.0f;
constexpr float logScaleRatioSpan = 999.0f;
constexpr float logScaleDecades = 3.0f;
static_assert (logScaleHighestHz - logScaleLowestHz == logScaleSpanHz);
static_assert (logScaleRatio - 1.0f == logScaleRatioSpan);

// The barber voices' slopes over half a cycle: the low voice from a quarter of the cutoff to the
// cutoff, the high voice from the cutoff to four times it. Flutter sweeps the same ranges.
constexpr float barberLowVoiceSlope = 1.5f;
constexpr float barberHighVoiceSlope = 6.0f;

// Snarl and Howl: their Q rises from the creative floor by this span over the resonance range.
constexpr float snarlQSpan = 8.293f;

// One section of Snarl or Howl. Over the morph range it sweeps from fromMultiple / fromDivisor
// times the cutoff to toMultiple times it; its Q is qMultiple / qDivisor times the mode's Q and,
// for a peak, its gain gainMultiple times the mode's gain. A third or a fifth of the cutoff or Q
// is a division, not a product with a rounded reciprocal, as the voicing computed it; a divisor
// of 1 leaves a multiple as it is.
struct SweptSection
{
    ResponseType type;
    float fromMultiple, fromDivisor, toMultiple;
    float qMultiple, qDivisor;
    float gainMultiple;
};

// Section k of Snarl (left) and of Howl (right). Snarl's peaks climb from below the cutoff into
// its harmonics and two low-passes close above; Howl cuts and boosts the other way round and
// ends with a peak above its second low-pass.
struct SnarlAndHowl
{
    SweptSection snarl, howl;
};

constexpr std::array<SnarlAndHowl, HVXMorphFilter::numSectionsInSeries> snarlAndHowlSections { {
    { { peak, 1.0f, 5.0f, 1.0f, 0.25f, 1.0f, 2.0f }, { peak, 0.25f, 1.0f, 1.0f, 0.5f, 1.0f, -2.0f } },
    { { peak, 0.25f, 1.0f, 2.0f, 1.0f, 3.0f, -1.5f }, { peak, 1.0f, 3.0f, 2.0f, 1.0f, 3.0f, 2.0f } },
    { { peak, 1.0f, 3.0f, 3.0f, 0.5f, 1.0f, 1.5f }, { peak, 0.5f, 1.0f, 3.0f, 0.5f, 1.0f, -2.0f } },
    { { peak, 0.5f, 1.0f, 4.0f, 1.0f, 1.0f, -1.125f }, { lowPass, 1.0f, 1.0f, 4.0f, 1.0f, 1.0f, 0.0f } },
    { { lowPass, 1.0f, 1.0f, 5.0f, 1.0f, 1.0f, 0.0f }, { peak, 2.0f, 1.0f, 5.0f, 1.0f, 1.0f, -1.0f } },
    { { peak, 2.0f, 1.0f, 6.0f, 1.0f, 1.0f, -1.0f }, { lowPass, 3.0f, 1.0f, 6.0f, 1.0f, 1.0f, 0.0f } },
    { { lowPass, 3.0f, 1.0f, 7.0f, 1.0f, 1.0f, 0.0f }, { peak, 4.0f, 1.0f, 7.0f, 1.0f, 1.0f, -1.0f } },
} };

// Series: harmonic k + 1 takes this weight times the gain of its kind (the odd harmonics' or the
// even ones').
constexpr std::array<float, HVXMorphFilter::numSectionsInSeries> seriesHarmonicWeights { 1.0f, 1.0f, 1.125f, 1.0f,
                                                                                         1.25f, 1.0f, 0.5f };

// Appends the settings of the next section.
void add (Result& r, ResponseType type, float frequency, float q, float gainDb = 0.0f) noexcept
{
    r.sections[(std::size_t) r.numSections++] = { type, frequency, q, gainDb };
}

// Appends two sections with the same settings.
void addTwice (Result& r, ResponseType type, float frequency, float q, float gainDb = 0.0f) noexcept
{
    add (r, type, frequency, q, gainDb);
    add (r, type, frequency, q, gainDb);
}

void setQPair (Result& r, int index, HVXMorphSetup::QPair pair) noexcept
{
    r.qPairs[(std::size_t) index] = pair;
    r.numQPairs = std::max (r.numQPairs, index + 1);
}

// The positive part of the level of a resonance value in dB, which the Crest and Shifty peaks
// scale: resonance values below 1 give 0 dB.
float positiveDecibels (float resonance) noexcept
{
    return std::max (0.0f, decibelsPerDecade * std::log10 (resonance));
}

//==============================================================================
// Low-pass, band-pass, high-pass and notch at one frequency and Q: the chain a 12 dB morph
// sweeps through.
void addMorphChain (Result& r, float f, float q) noexcept
{
    add (r, lowPass, f, q);
    add (r, bandPass, f, q);
    add (r, highPass, f, q);
    add (r, notch, f, q);
}

void setUpMorph (Result& r, Mode mode, float f, float resonance) noexcept
{
    if (mode == Mode::Morph24)
    {
        const auto split = HVXMorphSetup::splitResonance (resonance);
        addMorphChain (r, f, split.first);
        addMorphChain (r, f, split.second);
        setQPair (r, 0, split);
        return;
    }

    addMorphChain (r, f, resonance);

    if (mode == Mode::Morph24Simple)
        addMorphChain (r, f, resonance);
}

void setUpCrestSimple (Result& r, float f, float resonance) noexcept
{
    // The peaks' gain rises from gainFloorDb at the creative floor by gainSpanDb to the top.
    constexpr float gainFloorDb = 1.25f;
    constexpr float gainSpanDb = 14.75f;
    const float gain = (resonance - creativeResonanceFloor) * gainSpanDb / creativeResonanceSpan + gainFloorDb;

    addTwice (r, lowPass, f, resonance);
    addTwice (r, peak, f, 0.5f * resonance, gain);
    addTwice (r, highPass, f, resonance);
    addTwice (r, bandPass, f, resonance);
}

void setUpCrest (Result& r, float f, float resonance) noexcept
{
    const auto [qa, qb] = HVXMorphSetup::splitResonance (resonance);
    const float gain = positiveDecibels (resonance) * 0.5f;

    add (r, lowPass, f, qa);
    add (r, lowPass, f, qb);
    add (r, peak, f, qa / butterworthQ * 0.25f, gain);
    add (r, peak, f, qb / butterworthQ * 0.25f, gain);
    add (r, highPass, f, qa);
    add (r, highPass, f, qb);
    add (r, bandPass, f, qa);
    add (r, bandPass, f, qb);
    setQPair (r, 0, { qa, qb });
}

// The bass frequency of the Bass Morph modes: down from f to f / 8 over the first half of the
// morph range and back up to f over the second.
float bassFrequency (float f, float m) noexcept
{
    if (m < 0.5f)
        return f + 2.0f * m * (bassLowestRatio * f - f);

    return bassLowestRatio * f + 2.0f * (m - 0.5f) * (f - bassLowestRatio * f);
}

// A Q that glides from x to y over the first half of the morph range and back over the second.
float glide (float x, float y, float m) noexcept
{
    if (m < 0.5f)
        return x + 2.0f * m * (y - x);

    return y + 2.0f * (m - 0.5f) * (x - y);
}

void setUpBassMorphSimple (Result& r, float f, float resonance, float m) noexcept
{
    const float fb = bassFrequency (f, m);
    const float qb = glide (resonance, creativeResonanceFloor, m);

    addTwice (r, lowPass, fb, qb);
    addTwice (r, bandPass, f, resonance);
    addTwice (r, highPass, f, resonance);
    add (r, notch, fb, 0.5f * resonance);
}

void setUpBassMorph (Result& r, float f, float resonance, float m) noexcept
{
    const auto [qa, qb] = HVXMorphSetup::splitResonance (resonance);
    const float fb = bassFrequency (f, m);

    add (r, lowPass, fb, glide (qa, fourthOrderLowQ, m));
    add (r, lowPass, fb, glide (qb, fourthOrderHighQ, m));
    add (r, bandPass, f, qa);
    add (r, bandPass, f, qb);
    add (r, highPass, f, qa);
    add (r, highPass, f, qb);
    add (r, notch, fb, (resonance - butterworthQ) * creativeQSpan / qSpan + butterworthQ);
    setQPair (r, 0, { qa, qb });
}

// The closing low-pass of the Shifty modes: from eight times the cutoff (at most 22 kHz) at
// morph 0 down to twice the cutoff at morph 1.
float closingFrequency (float f, float m) noexcept
{
    constexpr float ceilingHz = 22000.0f;
    constexpr float startRatio = 8.0f;
    const float f8 = std::min (ceilingHz, startRatio * f);
    return f8 + (2.0f * f - f8) * m;
}

void setUpShiftySimple (Result& r, float f, float resonance, float m) noexcept
{
    const float fs = closingFrequency (f, m);

    addTwice (r, lowPass, f, resonance);
    addTwice (r, notch, shiftyNotchRatio * f, creativeResonanceFloor);
    add (r, peak, f, resonance + (0.25f * resonance - resonance) * m,
         (resonance - creativeResonanceFloor) * shiftySimplePeakGainSpanDb / creativeResonanceSpan);
    addTwice (r, lowPass, fs, resonance);
}

void setUpShifty (Result& r, float f, float resonance, float m) noexcept
{
    const auto [qa, qb] = HVXMorphSetup::splitResonance (resonance);
    const float fs = closingFrequency (f, m);

    add (r, lowPass, f, qa);
    add (r, lowPass, f, qb);
    addTwice (r, notch, shiftyNotchRatio * f, creativeResonanceFloor);
    add (r, peak, f, (resonance - butterworthQ) * shiftyPeakQSpan / qSpan + butterworthQ,
         positiveDecibels (resonance) * shiftyPeakGainScale);
    add (r, lowPass, fs, qa * shiftyClosingQScale);
    add (r, lowPass, fs, shiftyClosingQScale * qb);
    setQPair (r, 0, { qa, qb });
}

struct TransferFrequencies
{
    float lowPass, notch, highPass;
};

// The Transfer modes: the low-pass dips to a quarter of the cutoff and returns, the notch rises
// to four times the cutoff, and over the second half the high-pass falls to a quarter.
TransferFrequencies transferFrequencies (float f, float m, float u) noexcept
{
    const float fl = m < 0.5f ? f + (0.25f * f - f) * m
                              : 0.25f * f + (f - 0.25f * f) * u;
    return { fl, f + (transferNotchTopRatio * f - f) * m, f + (0.25f * f - f) * u };
}

void setUpTransferSimple (Result& r, float f, float resonance, float m, float u) noexcept
{
    const auto fr = transferFrequencies (f, m, u);

    addTwice (r, lowPass, fr.lowPass, resonance);
    addTwice (r, notch, fr.notch,
              (resonance - creativeResonanceFloor) * transferSimpleNotchQ / creativeResonanceSpan + transferSimpleNotchQ);
    addTwice (r, highPass, fr.highPass, resonance);
}

void setUpTransfer (Result& r, float f, float resonance, float m, float u) noexcept
{
    const auto [qa, qb] = HVXMorphSetup::splitResonance (resonance);
    const auto fr = transferFrequencies (f, m, u);

    add (r, lowPass, fr.lowPass, qa);
    add (r, lowPass, fr.lowPass, qb);
    add (r, notch, fr.notch, fourthOrderLowQ);
    add (r, notch, fr.notch, fourthOrderHighQ);
    add (r, highPass, fr.highPass, qa);
    add (r, highPass, fr.highPass, qb);
    setQPair (r, 0, { qa, qb });
}

void setUpScatter (Result& r, Mode mode, float f, float resonance, float m, float u) noexcept
{
    auto qs = HVXMorphSetup::QPair { resonance, resonance };

    if (mode == Mode::Scatter)
    {
        qs = HVXMorphSetup::splitResonance (resonance);
        setQPair (r, 0, qs);
    }

    const struct
    {
        ResponseType type;
        float frequency;
    } pairs[] = {
        { lowPass, f + (0.25f * f - f) * m },
        { highPass, f + (4.0f * f - f) * m },
        { lowPass, f + (0.125f * f - f) * u },
        { highPass, f + (8.0f * f - f) * u },
    };

    for (const auto& pair : pairs)
    {
        add (r, pair.type, pair.frequency, qs.first);
        add (r, pair.type, pair.frequency, qs.second);
    }
}

void setUpBandReject (Result& r, float f, float resonance, float m) noexcept
{
    addTwice (r, lowPass, bandRejectLowPassStart * f + (bandRejectLowPassEnd * f - bandRejectLowPassStart * f) * m, resonance);
    addTwice (r, highPass, bandRejectHighPassStart * f + (bandRejectHighPassEnd * f - bandRejectHighPassStart * f) * m,
              resonance);
}

//==============================================================================
// Vari-Notch and Dual BP: two section pairs a morph-controlled distance apart on a logarithmic
// 10 Hz .. 40 kHz scale around the cutoff.
float logScalePosition (float f) noexcept
{
    if (f < logScaleLowestHz)
        return 0.0f;

    return std::log10 ((std::min (f, logScaleHighestHz) - logScaleLowestHz) / logScaleSpanHz * logScaleRatioSpan + 1.0f)
           / logScaleDecades;
}

float logScaleFrequency (float y) noexcept
{
    return (std::pow (logScaleRatio, y) - 1.0f) / logScaleRatioSpan * logScaleSpanHz + logScaleLowestHz;
}

void setUpNotchOrDualBand (Result& r, Mode mode, float f, float resonance, float m) noexcept
{
    const float x = logScalePosition (f);
    // The pairs' distance from the cutoff on the scale: nearestDistance at morph 0, growing by
    // distanceSpan to morph 1.
    constexpr float nearestDistance = 0.1f;
    constexpr float distanceSpan = 0.20000002f;
    const float d = distanceSpan * m + nearestDistance;
    const float low = logScaleFrequency (std::clamp (x - d, 0.0f, 1.0f));
    const float high = logScaleFrequency (std::clamp (d + x, 0.0f, 1.0f));
    const auto [qa, qb] = HVXMorphSetup::splitResonance (resonance);
    const bool isNotch = mode == Mode::VariNotch;

    add (r, isNotch ? lowPass : bandPass, low, qa);
    add (r, isNotch ? lowPass : bandPass, low, qb);
    add (r, isNotch ? highPass : bandPass, high, qa);
    add (r, isNotch ? highPass : bandPass, high, qb);
    setQPair (r, 0, { qa, qb });
}

float formantFrequency (Mode mode, int formant, float f, float m) noexcept
{
    return f * HVXFormantTables::interpolate (HVXFormantTables::getFrequencyRow (mode, formant), m);
}

// The 12 dB vowels: one band-pass section per formant (mode 17 opens with a low-pass).
void setUpVowel12 (Result& r, Mode mode, float f, float resonance, float m) noexcept
{
    for (int k = 0; k < HVXFormantTables::getNumFormants (mode); ++k)
    {
        const auto type = (mode == Mode::VowelLowPass12 && k == 0) ? lowPass : bandPass;
        add (r, type, formantFrequency (mode, k, f, m), HVXFormantTables::getFormantQ (k, resonance));
    }
}

// The 24 dB vowels: two sections in series per formant, with the split of the formant's Q.
void setUpVowel24 (Result& r, Mode mode, float f, float resonance, float m) noexcept
{
    const ResponseType types[3][3] = {
        { lowPass, bandPass, bandPass },  // VowelLowPass24
        { bandPass, bandPass, bandPass }, // VowelMid24
        { lowPass, bandPass, highPass },  // VowelFull24
    };

    for (int j = 0; j < 3; ++j)
    {
        const auto type = types[static_cast<int> (mode) - static_cast<int> (Mode::VowelLowPass24)][j];
        const float frequency = formantFrequency (mode, j, f, m);
        const auto split = HVXFormantTables::splitFormantQ (HVXFormantTables::getFormantQ (j, resonance));

        add (r, type, frequency, split.first);
        add (r, type, frequency, split.second);
        setQPair (r, j, split);
    }
}

//==============================================================================
// The two voices of the barber modes, X and Y: each sweeps from a quarter of the cutoff through
// the cutoff to four times it over one cycle of the folded position and jumps back, half a cycle
// apart from the other.
struct BarberVoices
{
    float x, y;
};

BarberVoices barberVoices (float f, float m) noexcept
{
    const float p = HVXMorphSetup::foldBarberPosition (2.0f * m);

    if (p < 0.5f)
        return { (barberLowVoiceSlope * p + 0.25f) * f, (barberHighVoiceSlope * p + 1.0f) * f };

    return { (barberHighVoiceSlope * (p - 0.5f) + 1.0f) * f, (barberLowVoiceSlope * (p - 0.5f) + 0.25f) * f };
}

// Barber, Flutter, Snarl and Series: the gain of their peaks at the creative floor.
constexpr float creativePeakGainFloorDb = 2.5f;

void setUpBarber (Result& r, float f, float resonance, float m) noexcept
{
    const auto v = barberVoices (f, m);
    // As the resonance rises from the creative floor to the top, the notches widen, their Q
    // falling by notchQDrop to half the floor, and the peaks rise from the creative peaks' floor by
    // peakGainSpanDb.
    constexpr float notchQDrop = -0.3535f;
    constexpr float peakGainSpanDb = 29.5f;
    const float qn = (resonance - creativeResonanceFloor) * notchQDrop / creativeResonanceSpan + creativeResonanceFloor;
    const float gain = peakGainSpanDb * (resonance - creativeResonanceFloor) / creativeResonanceSpan + creativePeakGainFloorDb;

    const float peakQ = 0.5f * resonance;

    add (r, notch, 0.5f * v.x, qn);
    add (r, notch, 0.5f * v.y, qn);
    add (r, notch, 2.0f * v.x, qn);
    add (r, notch, 2.0f * v.y, qn);
    add (r, peak, v.x, peakQ, gain);
    add (r, peak, v.y, peakQ, gain);
    add (r, peak, 0.25f * v.x, peakQ, gain);
    add (r, peak, 0.25f * v.y, peakQ, gain);
}

void setUpLowPassBarber (Result& r, float f, float resonance, float m) noexcept
{
    const auto v = barberVoices (f, m);
    // The notches' Q falls from notchQ at the creative floor by notchQDrop to a quarter of it.
    constexpr float notchQ = 1.414f;
    constexpr float notchQDrop = -1.0605f;
    const float qn = (resonance - creativeResonanceFloor) * notchQDrop / creativeResonanceSpan + notchQ;

    addTwice (r, notch, 0.5f * v.x, qn);
    addTwice (r, lowPass, v.x, resonance);
    addTwice (r, notch, 0.5f * v.y, qn);
    addTwice (r, lowPass, v.y, resonance);
}

// The low-pass Q of Flutter: from half the resonance at the ends of the morph range to 0.707 in
// its middle.
float flutterLowPassQ (float resonance, float m) noexcept
{
    if (m < 0.5f)
    {
        const float t = 2.0f * m;
        return t <= 0.0f   ? 0.5f * resonance
               : t >= 1.0f ? creativeResonanceFloor
                           : 0.5f * resonance * (1.0f - t) + t * creativeResonanceFloor;
    }

    const float t = 2.0f * m - 1.0f;
    return t <= 0.0f   ? creativeResonanceFloor
           : t >= 1.0f ? 0.5f * resonance
                       : 0.5f * resonance * t + (1.0f - t) * creativeResonanceFloor;
}

void setUpFlutter (Result& r, float f, float resonance, float m) noexcept
{
    const float a = m < 0.5f ? barberHighVoiceSlope * m + 1.0f : barberLowVoiceSlope * (m - 0.5f) + 0.25f;
    const float b = m < 0.5f ? barberLowVoiceSlope * m + 0.25f : barberHighVoiceSlope * (m - 0.5f) + 1.0f;
    // The peaks' gain swings with the morph position, its size rising from the creative peaks'
    // floor by gainSpanDb; their Q is a fraction of the resonance.
    constexpr float gainSpanDb = 12.5f;
    constexpr float peakQScale = 0.125f;
    const float gain = ((resonance - creativeResonanceFloor) * gainSpanDb / creativeResonanceSpan + creativePeakGainFloorDb)
                       * std::sin (twoPi * m * 2.0f);
    const float lowPassQ = flutterLowPassQ (resonance, m);
    const float peakQ = peakQScale * resonance;

    addTwice (r, peak, b * (0.5f * f) * 0.5f, peakQ, gain);
    addTwice (r, lowPass, b * (0.5f * f), lowPassQ);
    addTwice (r, peak, 0.5f * (0.5f * f * a), peakQ, -gain);
    addTwice (r, lowPass, 2.0f * (0.5f * f * a), lowPassQ);
}

float snarlOrHowlQ (float resonance) noexcept
{
    return (resonance - creativeResonanceFloor) * snarlQSpan / creativeResonanceSpan + creativeResonanceFloor;
}

void setUpSnarlOrHowl (Result& r, Mode mode, float f, float resonance, float m) noexcept
{
    const float qb = snarlOrHowlQ (resonance);
    // The peaks' gain rises from the creative peaks' floor by gainSpanDb, and with the morph position.
    constexpr float gainSpanDb = 13.5f;
    const float gs = (gainSpanDb * (resonance - creativeResonanceFloor) / creativeResonanceSpan + creativePeakGainFloorDb) * m;

    for (const auto& sections : snarlAndHowlSections)
    {
        const auto& section = mode == Mode::Snarl ? sections.snarl : sections.howl;
        const float from = f * section.fromMultiple / section.fromDivisor;
        const float to = section.toMultiple * f;
        const float gain = section.type == peak ? section.gainMultiple * gs : 0.0f;
        add (r, section.type, from + (to - from) * m, qb * section.qMultiple / section.qDivisor, gain);
    }

    r.resonanceTarget = qb;
}

// Series: seven peaks on the harmonics of the cutoff, tilted from odd harmonics up (morph 0) to
// even harmonics up (morph 1). At morph 1 the odd ones fall by G and the even ones rise by
// 1.225 G, as the gain formulas give.
void setUpSeries (Result& r, float f, float resonance, float m) noexcept
{
    // The peaks' Q rises from the creative floor by qSpanAbove, their gain from the creative peaks'
    // floor by gainSpanDb; over the second half of the morph range the factor of the harmonics
    // that rise there falls at evenTilt times the other factor's rate.
    constexpr float qSpanAbove = 2.293f;
    constexpr float gainSpanDb = 30.5f;
    constexpr float evenTilt = 0.775f;
    const float qs = (resonance - creativeResonanceFloor) * qSpanAbove / creativeResonanceSpan + creativeResonanceFloor;
    const float g = gainSpanDb * (resonance - creativeResonanceFloor) / creativeResonanceSpan + creativePeakGainFloorDb;
    const float c0 = m < 0.5f ? 2.0f * m + 1.0f : 2.0f - 2.0f * (m - 0.5f);
    const float c1 = m < 0.5f ? 2.0f * m + 1.0f : 2.0f - 2.0f * evenTilt * (m - 0.5f);
    const float gainEven = (1.0f - 2.0f * m) * g * c0;
    const float gainOdd = -(1.0f - 2.0f * m) * g * c1;

    for (std::size_t k = 0; k < seriesHarmonicWeights.size(); ++k)
    {
        const float harmonicGain = k % 2 == 0 ? gainEven : gainOdd;
        add (r, peak, (float) (k + 1) * f, qs, seriesHarmonicWeights[k] * harmonicGain);
    }

    r.resonanceTarget = qs;
}

// Pairs on the first four harmonics of the cutoff.
void setUpHarmonics (Result& r, Mode mode, float f, float resonance) noexcept
{
    const float q = mode == Mode::HarmonicPeaks ? 0.5f * resonance : resonance;
    // The peaks' gain rises from gainFloorDb at the creative floor by gainSpanDb to the top.
    constexpr float gainFloorDb = 1.25f;
    constexpr float gainSpanDb = 14.45f;
    const float gain = mode == Mode::HarmonicPeaks ? (resonance - creativeResonanceFloor) * gainSpanDb / creativeResonanceSpan + gainFloorDb : 0.0f;

    for (int harmonic = 1; harmonic <= 4; ++harmonic)
    {
        auto type = bandPass;

        if (mode == Mode::HarmonicPeaks)
            type = peak;
        else if (mode == Mode::LowPassHarmonicBands && harmonic == 1)
            type = lowPass;

        addTwice (r, type, (float) harmonic * f, q, gain);
    }
}
} // namespace

//==============================================================================
HVXMorphSetup::QPair HVXMorphSetup::splitResonance (float resonance) noexcept
{
    // The morph split's constants differ in their last digits from the formant split's
    // (3.535641 here, 3.5355341 there); both are kept as the filters were tuned with them.
    const float r = std::sqrt (((resonance - creativeResonanceFloor) * 3.535641f / creativeResonanceSpan + creativeResonanceFloor - butterworthQ)
                                   * 3.742641f / 3.5355341f
                               + 0.49999997f);

    return { r * pairSplitLowFactor, r * pairSplitHighFactor };
}

HVXMorphSetup::Result HVXMorphSetup::compute (Mode mode, float f, float resonance, float m) noexcept
{
    Result r;
    r.resonanceTarget = resonance;

    const float u = std::max (2.0f * m - 1.0f, 0.0f);

    switch (mode)
    {
        case Mode::Morph12:
        case Mode::Morph24Simple:
        case Mode::Morph24: setUpMorph (r, mode, f, resonance); break;
        case Mode::CrestSimple: setUpCrestSimple (r, f, resonance); break;
        case Mode::Crest: setUpCrest (r, f, resonance); break;
        case Mode::BassMorphSimple: setUpBassMorphSimple (r, f, resonance, m); break;
        case Mode::BassMorph: setUpBassMorph (r, f, resonance, m); break;
        case Mode::ShiftySimple: setUpShiftySimple (r, f, resonance, m); break;
        case Mode::Shifty: setUpShifty (r, f, resonance, m); break;
        case Mode::TransferSimple: setUpTransferSimple (r, f, resonance, m, u); break;
        case Mode::Transfer: setUpTransfer (r, f, resonance, m, u); break;
        case Mode::ScatterSimple:
        case Mode::Scatter: setUpScatter (r, mode, f, resonance, m, u); break;
        case Mode::BandReject: setUpBandReject (r, f, resonance, m); break;
        case Mode::VariNotch:
        case Mode::DualBandPass: setUpNotchOrDualBand (r, mode, f, resonance, m); break;
        case Mode::VowelMid12:
        case Mode::VowelLowPass12: setUpVowel12 (r, mode, f, resonance, m); break;
        case Mode::VowelLowPass24:
        case Mode::VowelMid24:
        case Mode::VowelFull24: setUpVowel24 (r, mode, f, resonance, m); break;
        case Mode::Barber: setUpBarber (r, f, resonance, m); break;
        case Mode::LowPassBarber: setUpLowPassBarber (r, f, resonance, m); break;
        case Mode::Flutter: setUpFlutter (r, f, resonance, m); break;
        case Mode::Snarl:
        case Mode::Howl: setUpSnarlOrHowl (r, mode, f, resonance, m); break;
        case Mode::Series: setUpSeries (r, f, resonance, m); break;
        case Mode::LowPassHarmonicBands:
        case Mode::HarmonicPeaks:
        case Mode::HarmonicBands: setUpHarmonics (r, mode, f, resonance); break;
        case Mode::None: break;
    }

    return r;
}

#include "gui/response/HVXMorphFilterResponse.h"

#include "dsp/HVXFilterConstants.h"
#include "dsp/HVXFormantTables.h"
#include "dsp/HVXMorphSetup.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace
{
using Complex = HVXMorphFilterResponse::Complex;
using Mode = HVXMorphFilter::InternalMode;
using Coefficients = HVXMorphFilter::Section::Coefficients;

// -2 pi in double precision: the section responses take the one-sample delay e^(-j 2 pi f / fs).
constexpr double minusTwoPi = -HVXFilterConstants::twoPiDouble;

// The morph position thresholds of the linear thirds, as the float nearest to 1/3 and 2/3.
constexpr float firstThird = 0.33333334f;
constexpr float secondThird = 0.6666667f;

//==============================================================================
// The responses of one channel's sections at one frequency, each computed on first use only, so
// that a mode pays for exactly the sections it names.
class ChannelSections
{
public:
    ChannelSections (const HVXMorphFilter& filterToRead, bool leftChannel, std::complex<double> delay) noexcept
        : filter (filterToRead), left (leftChannel), z1 (delay), z2 (delay * delay)
    {
    }

    Complex operator() (int index) noexcept
    {
        const auto bit = (std::uint32_t) 1 << index;

        if ((evaluated & bit) == 0)
        {
            const auto& section = filter.sections[(std::size_t) index];
            responses[(std::size_t) index] = evaluate (left ? section.leftCoefficients() : section.rightCoefficients());
            evaluated |= bit;
        }

        return responses[(std::size_t) index];
    }

private:
    const HVXMorphFilter& filter;
    const bool left;
    const std::complex<double> z1, z2;
    std::array<Complex, HVXMorphFilter::numSections> responses {};
    std::uint32_t evaluated = 0;

    Complex evaluate (const Coefficients& c) const noexcept
    {
        const auto h = HVXIIRFilter::responseAt (c, z1, z2);
        return { (float) h.real(), (float) h.imag() };
    }
};

//==============================================================================
// The crossfade shapes of the audio run. The smooth one keeps both sides at 0.75 half-way, so its
// weights do not sum to 1; that is the engine's sound and is matched, not corrected.
Complex smooth (Complex a, Complex b, float t) noexcept
{
    if (t <= 0.0f)
        return a;

    if (t >= 1.0f)
        return b;

    return a * (1.0f - t * t) + b * (t * (2.0f - t));
}

Complex lin (Complex a, Complex b, float t) noexcept
{
    if (t <= 0.0f)
        return a;

    if (t >= 1.0f)
        return b;

    return a * (1.0f - t) + b * t;
}

// Four responses over the morph range in thirds: smooth, smooth, then linear (or smooth again).
Complex fourStageMorph (Complex a, Complex b, Complex c, Complex d, float m, bool smoothLastThird) noexcept
{
    const float t = 3.0f * std::clamp (m, 0.0f, 1.0f);
    const auto x = smooth (a, b, t);
    const auto y = smoothLastThird ? smooth (c, d, t - 2.0f) : lin (c, d, t - 2.0f);

    return smooth (x, y, t - 1.0f);
}

Complex linearThirds (Complex p0, Complex p1, Complex p2, Complex p3, float m) noexcept
{
    if (m < firstThird)
        return lin (p0, p1, 3.0f * m);

    if (m < secondThird)
        return lin (p1, p2, 3.0f * m - 1.0f);

    return lin (p2, p3, 3.0f * m - 2.0f);
}

// The barber pole fade between two voices: B at p = 0, A at 0.5, B again at 1.
Complex barber (Complex a, Complex b, float p) noexcept
{
    if (p < 0.5f)
        return lin (b, a, 2.0f * p);

    return lin (a, b, 2.0f * p - 1.0f);
}

//==============================================================================
// The five formants of the 12 dB vowel modes in parallel, each at its interpolated level; the
// mid mode lifts the quieter formants towards full level as the Q grows.
Complex vowelFormants (ChannelSections& h, Mode mode, float m, float q) noexcept
{
    const bool liftsWithQ = mode == Mode::VowelMid12;
    const float v = HVXFormantTables::getVowelLift (q);

    Complex sum;

    for (int k = 0; k < HVXFormantTables::getNumFormants (mode); ++k)
    {
        float gain = k == 0 ? 1.0f : HVXFormantTables::interpolate (HVXFormantTables::getAmplitudeRow (mode, k), m);

        if (liftsWithQ)
            gain = gain * (1.0f - v) + v;

        sum += h (k) * gain;
    }

    return sum;
}

// The three formant paths of the 24 dB vowel modes, two sections in series each.
Complex vowelPaths (ChannelSections& h, Mode mode, float m) noexcept
{
    const bool full = mode == Mode::VowelFull24;
    const float g2 = HVXFormantTables::interpolate (HVXFormantTables::getAmplitudeRow (mode, 1), m);
    const float g3 = HVXFormantTables::interpolate (HVXFormantTables::getAmplitudeRow (mode, 2), m);
    const float pathGain2 = (full ? 2.0f * g2 : g2) * 0.875f + 0.125f;
    const float pathGain3 = (full ? 3.0f * g3 : g3) * 0.75f + 0.25f;

    return h (0) * h (1) + h (2) * h (3) * pathGain2 + h (4) * h (5) * pathGain3;
}

// Modes 21 and 22 double the morph position and fold it back into 0..1 (1 itself stays).
float foldedBarberPosition (float m) noexcept
{
    return HVXMorphSetup::foldBarberPosition (2.0f * m);
}

Complex evaluateChannel (ChannelSections& h, Mode mode, float m, float q) noexcept
{
    const auto pair = [&h] (int first) { return h (first) * h (first + 1); };

    switch (mode)
    {
        case Mode::Morph12:
            return fourStageMorph (h (0), h (1), h (2), h (3), m, false);

        case Mode::Morph24Simple:
        case Mode::Morph24:
            return fourStageMorph (h (0), h (1), h (2), h (3), m, false)
                   * fourStageMorph (h (4), h (5), h (6), h (7), m, false);

        case Mode::CrestSimple:
        case Mode::Crest:
        case Mode::HarmonicPeaks:
        case Mode::HarmonicBands:
            return linearThirds (pair (0), pair (2), pair (4), pair (6), m);

        case Mode::BassMorphSimple:
        case Mode::BassMorph:
        {
            const auto p0 = pair (0);
            return linearThirds (p0, p0 + pair (2), p0 + pair (4), h (6), m);
        }

        case Mode::ShiftySimple:
        case Mode::Shifty:
            return lin (pair (0), h (2) * h (3) * h (4), 2.0f * m) * h (5) * h (6);

        case Mode::TransferSimple:
        case Mode::Transfer:
        {
            const auto p0 = pair (0);
            return linearThirds (p0, pair (2), pair (4), p0, m);
        }

        case Mode::ScatterSimple:
        case Mode::Scatter:
            return fourStageMorph (pair (0), pair (2), pair (4), pair (6), m, true);

        case Mode::BandReject:
        case Mode::VariNotch:
        case Mode::DualBandPass:
            return pair (0) + pair (2);

        case Mode::VowelMid12:
        case Mode::VowelLowPass12:
            return vowelFormants (h, mode, m, q);

        case Mode::VowelLowPass24:
        case Mode::VowelMid24:
        case Mode::VowelFull24:
            return vowelPaths (h, mode, m);

        case Mode::Barber:
            return barber (h (0) * h (2) * h (4) * h (6), h (1) * h (3) * h (5) * h (7), foldedBarberPosition (m));

        case Mode::LowPassBarber:
            return barber (pair (0) * pair (2), pair (4) * pair (6), foldedBarberPosition (m));

        case Mode::Flutter:
            return barber (pair (0) * pair (2), pair (4) * pair (6), m);

        case Mode::Snarl:
        case Mode::Howl:
        case Mode::Series:
            return h (0) * h (1) * h (2) * h (3) * h (4) * h (5) * h (6);

        case Mode::LowPassHarmonicBands:
        {
            const auto p0 = pair (0);
            return linearThirds (p0, p0 + pair (2), p0 + pair (4), p0 + pair (6), m);
        }

        case Mode::None:
            break;
    }

    return { 1.0f, 0.0f };
}
} // namespace

void HVXMorphFilterResponse::getComplexResponse (const HVXMorphFilter& filter, float frequency, Complex& left,
                                                 Complex& right) noexcept
{
    left = { 1.0f, 0.0f };
    right = { 1.0f, 0.0f };

    const auto mode = filter.mode.load (std::memory_order_relaxed);

    if (HVXMorphFilter::passesThrough (mode))
        return;

    const float m = filter.lastMorph.load (std::memory_order_relaxed);
    const float q = filter.getValues()[HVXMorphFilter::resonance].getCurrentValue();

    const double theta = (double) frequency * minusTwoPi / (double) filter.getSampleRate();
    const std::complex<double> z1 (std::cos (theta), std::sin (theta));

    ChannelSections leftSections (filter, true, z1);
    ChannelSections rightSections (filter, false, z1);

    left = evaluateChannel (leftSections, mode, m, q);
    right = evaluateChannel (rightSections, mode, m, q);
}

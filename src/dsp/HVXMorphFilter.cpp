#include "dsp/HVXMorphFilter.h"

#include "dsp/HVXFormantTables.h"
#include "dsp/HVXMorphSetup.h"

#include <algorithm>

namespace
{
using Sections = std::array<HVXMorphFilter::Section, HVXMorphFilter::numSections>;
using Mode = HVXMorphFilter::InternalMode;

// One stereo sample on its way through the routing. Both channels always take the same route
// and the same weights; only the sections' coefficients differ between them (stereo spread).
struct Frame
{
    float left, right;
};

Frame operator+ (Frame a, Frame b) noexcept
{
    return { a.left + b.left, a.right + b.right };
}

Frame scaled (Frame x, float gain) noexcept
{
    return { x.left * gain, x.right * gain };
}

// The output of a section for this input (the section updates its coefficients first when a
// ramp of its own runs).
forcedinline Frame through (HVXMorphFilter::Section& section, Frame x) noexcept
{
    section.processSamplePair (x.left, x.right);
    return x;
}

forcedinline Frame throughPair (Sections& s, int first, Frame x) noexcept
{
    return through (s[(std::size_t) first + 1], through (s[(std::size_t) first], x));
}

//==============================================================================
// The crossfade laws. The quadratic one keeps both signals at 0.75 in the middle of a segment,
// which avoids the level dip a linear fade between two differently shaped responses has.
float lin (float a, float b, float t) noexcept
{
    return a * (1.0f - t) + b * t;
}

float quad (float a, float b, float t) noexcept
{
    return a * (1.0f - t * t) + b * t * (2.0f - t);
}

Frame lin (Frame a, Frame b, float t) noexcept
{
    return { lin (a.left, b.left, t), lin (a.right, b.right, t) };
}

Frame quad (Frame a, Frame b, float t) noexcept
{
    return { quad (a.left, b.left, t), quad (a.right, b.right, t) };
}

// The morph range cut into three segments, each with its own position t in 0 .. 1.
struct Segment
{
    int index;
    float t;
};

Segment segmentAt (float position) noexcept
{
    const float t3 = 3.0f * position;

    if (t3 < 1.0f)
        return { 0, t3 };

    if (t3 < 2.0f)
        return { 1, t3 - 1.0f };

    return { 2, t3 - 2.0f };
}

//==============================================================================
// Low-pass, band-pass, high-pass and notch sections on one input, swept through in that order;
// the last segment fades linearly, the first two quadratically.
Frame processMorphChain (Sections& s, int first, Frame x, Segment segment) noexcept
{
    const auto a = through (s[(std::size_t) first], x);
    const auto b = through (s[(std::size_t) first + 1], x);
    const auto c = through (s[(std::size_t) first + 2], x);
    const auto d = through (s[(std::size_t) first + 3], x);

    switch (segment.index)
    {
        case 0:  return quad (a, b, segment.t);
        case 1:  return quad (b, c, segment.t);
        default: return lin (c, d, segment.t);
    }
}

// The modes that blend four two-section pairs, each pair on the input.
Frame processPairs (Sections& s, int mode, Frame x, Segment segment) noexcept
{
    const auto p0 = throughPair (s, 0, x);
    const auto p1 = throughPair (s, 2, x);
    const auto p2 = throughPair (s, 4, x);
    const float t = segment.t;

    if (mode == Mode::BassMorphSimple || mode == Mode::BassMorph)
    {
        const auto n = through (s[6], x);

        switch (segment.index)
        {
            case 0:  return lin (p0, p0 + p1, t);
            case 1:  return lin (p0 + p1, p0 + p2, t);
            default: return lin (p0 + p2, n, t);
        }
    }

    if (mode == Mode::TransferSimple || mode == Mode::Transfer)
    {
        switch (segment.index)
        {
            case 0:  return lin (p0, p1, t);
            case 1:  return lin (p1, p2, t);
            default: return lin (p2, p0, t);
        }
    }

    const auto p3 = throughPair (s, 6, x);

    if (mode == Mode::ScatterSimple || mode == Mode::Scatter)
    {
        switch (segment.index)
        {
            case 0:  return quad (p0, p1, t);
            case 1:  return quad (p1, p2, t);
            default: return quad (p2, p3, t);
        }
    }

    if (mode == Mode::LowPassHarmonicBands)
    {
        switch (segment.index)
        {
            case 0:  return { p0.left + t * p1.left, p0.right + t * p1.right };
            case 1:  return p0 + lin (p1, p2, t);
            default: return p0 + lin (p2, p3, t);
        }
    }

    switch (segment.index)
    {
        case 0:  return lin (p0, p1, t);
        case 1:  return lin (p1, p2, t);
        default: return lin (p2, p3, t);
    }
}

// Shifty: the first half of the morph range fades from the low-pass pair into the notch-and-peak
// chain; both then pass the closing low-pass pair.
Frame processShifty (Sections& s, Frame x, float position) noexcept
{
    const auto a = throughPair (s, 0, x);
    const auto b = through (s[4], throughPair (s, 2, x));
    const float t = 2.0f * position;
    const auto blend = t >= 1.0f ? b : lin (a, b, t);

    return throughPair (s, 5, blend);
}

Frame processTwoPairsInParallel (Sections& s, Frame x) noexcept
{
    return throughPair (s, 0, x) + throughPair (s, 2, x);
}

Frame processSevenInSeries (Sections& s, Frame x) noexcept
{
    for (std::size_t k = 0; k < 7; ++k)
        x = through (s[k], x);

    return x;
}

// Barber, LP Barber and Flutter: two voices of four sections each, crossfaded so that each voice
// is silent exactly where its frequencies jump back.
Frame processTwoVoices (Sections& s, int mode, Frame x, float smoothedMorph, float position) noexcept
{
    Frame voiceX, voiceY;

    if (mode == Mode::Barber)
    {
        voiceX = through (s[6], through (s[4], through (s[2], through (s[0], x))));
        voiceY = through (s[7], through (s[5], through (s[3], through (s[1], x))));
    }
    else
    {
        voiceX = through (s[3], through (s[2], throughPair (s, 0, x)));
        voiceY = through (s[7], through (s[6], throughPair (s, 4, x)));
    }

    // The barber modes fold the smoothed position itself, as their set-up folds the morph
    // argument, so that the fade and the frequency jumps stay aligned.
    const float p = mode == Mode::Flutter ? position
                                          : HVXMorphSetup::foldBarberPosition (2.0f * smoothedMorph);

    if (p < 0.5f)
        return lin (voiceY, voiceX, std::clamp (2.0f * p, 0.0f, 1.0f));

    return lin (voiceX, voiceY, std::clamp (2.0f * p - 1.0f, 0.0f, 1.0f));
}

//==============================================================================
// The 12 dB vowels: one section per formant, each fed the input at its formant's level; in
// mode 16 the quieter formants rise towards full level as the resonance grows.
Frame processVowel12 (Sections& s, int mode, Frame x, const float* amplitudes, float smoothedResonance) noexcept
{
    const bool liftsWithResonance = mode == Mode::VowelMid12;
    const float v = liftsWithResonance ? (smoothedResonance - 0.707f) * 0.125f / 5.293f : 0.0f;

    Frame sum {};

    for (int k = 0; k < 5; ++k)
    {
        float amplitude = amplitudes[k];

        if (liftsWithResonance)
            amplitude = amplitude * (1.0f - v) + v;

        const auto formant = through (s[(std::size_t) k], scaled (x, amplitude));
        sum = k == 0 ? formant : sum + formant;
    }

    return sum;
}

// The 24 dB vowels: two sections in series per formant; the full-range mode lifts the upper
// formants further.
Frame processVowel24 (Sections& s, int mode, Frame x, const float* amplitudes) noexcept
{
    const float a1 = amplitudes[1];
    const float a2 = amplitudes[2];
    const bool full = mode == Mode::VowelFull24;
    const float b1 = full ? 2.0f * a1 * 0.875f + 0.125f : a1 * 0.875f + 0.125f;
    const float b2 = full ? 3.0f * a2 * 0.75f + 0.25f : a2 * 0.75f + 0.25f;

    return throughPair (s, 0, x) + throughPair (s, 2, scaled (x, b1)) + throughPair (s, 4, scaled (x, b2));
}
} // namespace

//==============================================================================
HVXMorphFilter::HVXMorphFilter()
{
    qPairs.fill ({ 0.70710677f, 0.70710677f });

    for (auto& section : sections)
        sectionList.add (&section);
}

HVXMorphFilter::~HVXMorphFilter()
{
    sectionList.clear();
}

void HVXMorphFilter::prepare (float newSampleRate, float newBlockSize)
{
    HVXDSPBase<2>::prepare (newSampleRate, newBlockSize);

    for (auto& section : sections)
        section.prepare (newSampleRate, newBlockSize);
}

void HVXMorphFilter::configure (int newMode, float cutoffHz, float resonanceValue, float spreadAmount,
                                float morphPosition) noexcept
{
    if (newMode != mode.load (std::memory_order_relaxed))
    {
        mode.store (newMode, std::memory_order_relaxed);

        // All eight, used or not: a section that rejoins in a later mode must not start from
        // states built up under another response.
        for (auto& section : sections)
            section.resetStates();
    }

    const auto setup = HVXMorphSetup::compute (newMode, cutoffHz, resonanceValue, morphPosition);

    for (int k = 0; k < setup.numSections; ++k)
    {
        const auto& setting = setup.sections[(std::size_t) k];
        sections[(std::size_t) k].setParameters (setting.type, setting.frequency, setting.q, spreadAmount,
                                                 setting.gainDb, false);
    }

    for (int i = 0; i < setup.numQPairs; ++i)
        qPairs[(std::size_t) i] = setup.qPairs[(std::size_t) i];

    setSmoothedValue (morph, morphPosition);
    setSmoothedValue (resonance, setup.resonanceTarget);
}

const float* HVXMorphFilter::formantAmplitudesAt (int vowelMode, float smoothedMorph) noexcept
{
    // The amplitudes follow the smoothed morph position; they are interpolated again only when
    // it (or the mode) has moved since the last sample.
    if (vowelMode != amplitudeCache.mode || ! (smoothedMorph == amplitudeCache.morph))
    {
        amplitudeCache.mode = vowelMode;
        amplitudeCache.morph = smoothedMorph;
        amplitudeCache.amplitudes[0] = 1.0f;

        for (int k = 1; k < HVXFormantTables::getNumFormants (vowelMode); ++k)
            amplitudeCache.amplitudes[(std::size_t) k]
                = HVXFormantTables::interpolate (HVXFormantTables::getAmplitudeRow (vowelMode, k), smoothedMorph);
    }

    return amplitudeCache.amplitudes.data();
}

void HVXMorphFilter::processSample (float& left, float& right) noexcept
{
    const float g = values[morph].getNextValue();

    if (g != lastMorph.load (std::memory_order_relaxed))
    {
        lastMorph.store (g, std::memory_order_relaxed);
        morphChanged.store (true, std::memory_order_release);
    }

    const int currentMode = mode.load (std::memory_order_relaxed);

    if (currentMode < 0 || currentMode >= numModes)
        return;

    const float c = std::clamp (g, 0.0f, 1.0f);
    const Frame x { left, right };
    Frame y;

    switch (currentMode)
    {
        case Mode::Morph12:
            y = processMorphChain (sections, 0, x, segmentAt (c));
            break;

        case Mode::Morph24Simple:
        case Mode::Morph24:
        {
            const auto segment = segmentAt (c);
            y = processMorphChain (sections, 4, processMorphChain (sections, 0, x, segment), segment);
            break;
        }

        case Mode::ShiftySimple:
        case Mode::Shifty:
            y = processShifty (sections, x, c);
            break;

        case Mode::BandReject:
        case Mode::VariNotch:
        case Mode::DualBandPass:
            y = processTwoPairsInParallel (sections, x);
            break;

        case Mode::VowelMid12:
        {
            const float q = values[resonance].getNextValue();
            lastResonance.store (q, std::memory_order_relaxed);
            y = processVowel12 (sections, currentMode, x, formantAmplitudesAt (currentMode, g), q);
            break;
        }

        case Mode::VowelLowPass12:
            y = processVowel12 (sections, currentMode, x, formantAmplitudesAt (currentMode, g), 0.0f);
            break;

        case Mode::VowelLowPass24:
        case Mode::VowelMid24:
        case Mode::VowelFull24:
            y = processVowel24 (sections, currentMode, x, formantAmplitudesAt (currentMode, g));
            break;

        case Mode::Barber:
        case Mode::LowPassBarber:
        case Mode::Flutter:
            y = processTwoVoices (sections, currentMode, x, g, c);
            break;

        case Mode::Snarl:
        case Mode::Howl:
        case Mode::Series:
            y = processSevenInSeries (sections, x);
            break;

        default:
            // Crest, Bass Morph, Transfer, Scatter and the harmonic modes: blends of pairs.
            y = processPairs (sections, currentMode, x, segmentAt (c));
            break;
    }

    left = y.left;
    right = y.right;
}

#include "dsp/HVXMorphFilter.h"

#include "dsp/HVXFilterConstants.h"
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

// The two ways a frame goes through a section. The plain path lets the section update its
// coefficients first when a ramp of its own runs; the run path takes the section's design for the
// frame from the run the engine designed ahead for it. Both give the same numbers.
struct PlainPath
{
    Sections& sections;

    forcedinline Frame through (std::size_t index, Frame x) noexcept
    {
        sections[index].processSamplePair (x.left, x.right);
        return x;
    }
};

struct RunPath
{
    Sections& sections;
    const HVXMorphFilter::Section::DesignRun* const* runs;
    int frame;

    forcedinline Frame through (std::size_t index, Frame x) noexcept
    {
        sections[index].processRunFrame (*runs[index], frame, x.left, x.right);
        return x;
    }
};

// A run in which no section designs: every section runs on its records.
struct StaticPath
{
    Sections& sections;

    forcedinline Frame through (std::size_t index, Frame x) noexcept
    {
        sections[index].processFrameWithRecords (x.left, x.right);
        return x;
    }

};

template <typename Path>
forcedinline Frame throughPair (Path& s, int first, Frame x) noexcept
{
    return s.through ((std::size_t) first + 1, s.through ((std::size_t) first, x));
}

//==============================================================================
// The crossfade laws. The quadratic one keeps both signals at 0.75 in the middle of a segment,
// which avoids the level dip a linear fade between two differently shaped responses has. They are
// inlined wherever they are used: they run once per frame of every run.
forcedinline float lin (float a, float b, float t) noexcept
{
    return a * (1.0f - t) + b * t;
}

forcedinline float quad (float a, float b, float t) noexcept
{
    return a * (1.0f - t * t) + b * t * (2.0f - t);
}

forcedinline Frame lin (Frame a, Frame b, float t) noexcept
{
    return { lin (a.left, b.left, t), lin (a.right, b.right, t) };
}

forcedinline Frame quad (Frame a, Frame b, float t) noexcept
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
forcedinline Frame morphBlend (Frame a, Frame b, Frame c, Frame d, Segment segment) noexcept
{
    switch (segment.index)
    {
        case 0:  return quad (a, b, segment.t);
        case 1:  return quad (b, c, segment.t);
        default: return lin (c, d, segment.t);
    }
}

template <typename Path>
Frame processMorphChain (Path& s, int first, Frame x, Segment segment) noexcept
{
    const auto a = s.through (first, x);
    const auto b = s.through (first + 1, x);
    const auto c = s.through (first + 2, x);
    const auto d = s.through (first + 3, x);
    return morphBlend (a, b, c, d, segment);
}

// The modes that blend four two-section pairs, each pair on the input.
template <typename Path>
Frame processPairs (Path& s, int mode, Frame x, Segment segment) noexcept
{
    const auto p0 = throughPair (s, 0, x);
    const auto p1 = throughPair (s, 2, x);
    const auto p2 = throughPair (s, 4, x);
    const float t = segment.t;

    if (mode == Mode::BassMorphSimple || mode == Mode::BassMorph)
    {
        const auto n = s.through (6, x);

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
template <typename Path>
Frame processShifty (Path& s, Frame x, float position) noexcept
{
    const auto a = throughPair (s, 0, x);
    const auto b = s.through (4, throughPair (s, 2, x));
    const float t = 2.0f * position;
    const auto blend = t >= 1.0f ? b : lin (a, b, t);

    return throughPair (s, 5, blend);
}

template <typename Path>
Frame processTwoPairsInParallel (Path& s, Frame x) noexcept
{
    return throughPair (s, 0, x) + throughPair (s, 2, x);
}

template <typename Path>
Frame processSevenInSeries (Path& s, Frame x) noexcept
{
    for (std::size_t k = 0; k < 7; ++k)
        x = s.through (k, x);

    return x;
}

// Barber, LP Barber and Flutter: two voices of four sections each, crossfaded so that each voice
// is silent exactly where its frequencies jump back.
struct VoiceChains
{
    std::array<std::size_t, 4> x, y;
};

// Barber's voices take the even and the odd sections, LP Barber's and Flutter's the first four and
// the last four.
VoiceChains voiceChains (int mode) noexcept
{
    if (mode == Mode::Barber)
        return { { 0, 2, 4, 6 }, { 1, 3, 5, 7 } };

    return { { 0, 1, 2, 3 }, { 4, 5, 6, 7 } };
}

Frame blendVoices (int mode, Frame voiceX, Frame voiceY, float smoothedMorph, float position) noexcept;

template <typename Path>
Frame processTwoVoices (Path& s, int mode, Frame x, float smoothedMorph, float position) noexcept
{
    const auto chains = voiceChains (mode);
    auto voiceX = x, voiceY = x;

    for (std::size_t k = 0; k < 4; ++k)
    {
        voiceX = s.through (chains.x[k], voiceX);
        voiceY = s.through (chains.y[k], voiceY);
    }

    return blendVoices (mode, voiceX, voiceY, smoothedMorph, position);
}

Frame blendVoices (int mode, Frame voiceX, Frame voiceY, float smoothedMorph, float position) noexcept
{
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
template <typename Path>
Frame processVowel12 (Path& s, int mode, Frame x, const float* amplitudes, float smoothedResonance) noexcept
{
    const bool liftsWithResonance = mode == Mode::VowelMid12;
    const float v = liftsWithResonance ? HVXFormantTables::getVowelLift (smoothedResonance) : 0.0f;

    Frame sum {};

    for (int k = 0; k < 5; ++k)
    {
        float amplitude = amplitudes[k];

        if (liftsWithResonance)
            amplitude = amplitude * (1.0f - v) + v;

        const auto formant = s.through (k, scaled (x, amplitude));
        sum = k == 0 ? formant : sum + formant;
    }

    return sum;
}

// The 24 dB vowels: two sections in series per formant; the full-range mode lifts the upper
// formants further.
template <typename Path>
Frame processVowel24 (Path& s, int mode, Frame x, const float* amplitudes) noexcept
{
    const float a1 = amplitudes[1];
    const float a2 = amplitudes[2];
    const bool full = mode == Mode::VowelFull24;
    const float b1 = full ? 2.0f * a1 * 0.875f + 0.125f : a1 * 0.875f + 0.125f;
    const float b2 = full ? 3.0f * a2 * 0.75f + 0.25f : a2 * 0.75f + 0.25f;

    return throughPair (s, 0, x) + throughPair (s, 2, scaled (x, b1)) + throughPair (s, 4, scaled (x, b2));
}
//==============================================================================
// The routes whose sections sit in chains, run over a whole run section after section: a frame of
// a chain's later section then never waits for the earlier sections' work on the same frame, which
// a frame-by-frame walk cannot hide. Every section still takes every frame in order, from the same
// input and state, so the numbers are those of the frame-by-frame walk.
constexpr int maxRunFrames = HVXMorphFilter::Section::DesignRun::maxLength;

using Runs = const HVXMorphFilter::Section::DesignRun* const*;

// Two sections over the frames of a run side by side, each on its own frames in place, each frame
// from its design in the run (or the records where the run has none).
void runSections (Sections& s, Runs runs, std::size_t a, Frame* framesA, std::size_t b, Frame* framesB, int numFrames) noexcept
{
    HVXMorphFilter::Section::processRunFramesOfTwo (s[a], *runs[a], &framesA[0].left, &framesA[0].right,
                                                    s[b], *runs[b], &framesB[0].left, &framesB[0].right, 2, numFrames);
}

// Morph 24 and its simple form: the four sections of the first chain on the input, blended; the
// four of the second on the blend, blended again.
void processMorph24Run (Sections& s, Runs runs, float* left, float* right, const float* smoothedMorph, int numFrames) noexcept
{
    Segment segments[maxRunFrames];
    Frame middle[maxRunFrames];
    Frame outputs[4][maxRunFrames];

    for (int i = 0; i < numFrames; ++i)
    {
        segments[i] = segmentAt (std::clamp (smoothedMorph[i], 0.0f, 1.0f));
        middle[i] = { left[i], right[i] };
    }

    for (std::size_t chain = 0; chain < 2; ++chain)
    {
        for (std::size_t k = 0; k < 4; ++k)
            std::copy (middle, middle + numFrames, outputs[k]);

        runSections (s, runs, 4 * chain, outputs[0], 4 * chain + 1, outputs[1], numFrames);
        runSections (s, runs, 4 * chain + 2, outputs[2], 4 * chain + 3, outputs[3], numFrames);

        for (int i = 0; i < numFrames; ++i)
            middle[i] = morphBlend (outputs[0][i], outputs[1][i], outputs[2][i], outputs[3][i], segments[i]);
    }

    for (int i = 0; i < numFrames; ++i)
    {
        left[i] = middle[i].left;
        right[i] = middle[i].right;
    }
}

// Barber, LP Barber and Flutter: each voice's chain, section after section.
void processTwoVoicesRun (Sections& s, Runs runs, int mode, float* left, float* right, const float* smoothedMorph,
                          int numFrames) noexcept
{
    const auto chains = voiceChains (mode);
    Frame voiceX[maxRunFrames], voiceY[maxRunFrames];

    for (int i = 0; i < numFrames; ++i)
        voiceX[i] = voiceY[i] = { left[i], right[i] };

    for (std::size_t k = 0; k < 4; ++k)
        runSections (s, runs, chains.x[k], voiceX, chains.y[k], voiceY, numFrames);

    for (int i = 0; i < numFrames; ++i)
    {
        const float g = smoothedMorph[i];
        const auto y = blendVoices (mode, voiceX[i], voiceY[i], g, std::clamp (g, 0.0f, 1.0f));
        left[i] = y.left;
        right[i] = y.right;
    }
}

// Snarl, Howl and Series: the seven sections in series, two at a time with the second a frame
// behind the first, so that two sections' recursions are in flight together.
void processSevenInSeriesRun (Sections& s, Runs runs, float* left, float* right, int numFrames) noexcept
{
    constexpr std::size_t numInSeries = 7;
    std::size_t k = 0;

    for (; k + 1 < numInSeries; k += 2)
        HVXMorphFilter::Section::processRunFramesInSeries (s[k], *runs[k], s[k + 1], *runs[k + 1], left, right, 1, numFrames);

    for (; k < numInSeries; ++k)
        s[k].processRunFrames (*runs[k], 0, left, right, 1, numFrames);
}

bool processRunInChains (Sections& s, Runs runs, int mode, float* left, float* right, const float* smoothedMorph,
                         int numFrames) noexcept
{
    switch (mode)
    {
        case Mode::Snarl:
        case Mode::Howl:
        case Mode::Series:
            processSevenInSeriesRun (s, runs, left, right, numFrames);
            return true;

        case Mode::Morph24Simple:
        case Mode::Morph24:
            processMorph24Run (s, runs, left, right, smoothedMorph, numFrames);
            return true;

        case Mode::Barber:
        case Mode::LowPassBarber:
        case Mode::Flutter:
            processTwoVoicesRun (s, runs, mode, left, right, smoothedMorph, numFrames);
            return true;

        default:
            return false;
    }
}

//==============================================================================
// The routes whose sections each take the input, or the output of the section before them in a
// pair, and which otherwise only blend: Morph 12, the blends of pairs (Crest, Bass Morph,
// Transfer, Scatter, the harmonic modes) and the two pairs in parallel (Band Reject, Vari-Notch,
// Dual BP). Every section (a pair two at a time, the second a frame behind) goes over the whole run
// first, on its own copy of the input; the route then blends each frame from those outputs.
struct RunPlan
{
    unsigned int pairHeads = 0;  // bit k: sections k and k + 1 in series on the input
    unsigned int singles = 0;    // bit k: section k alone on the input
};

constexpr unsigned int bit (int k) noexcept { return 1u << k; }

bool runPlanFor (int mode, RunPlan& plan) noexcept
{
    switch (mode)
    {
        case Mode::Morph12:
            plan = { 0, bit (0) | bit (1) | bit (2) | bit (3) };
            return true;

        case Mode::CrestSimple:
        case Mode::Crest:
        case Mode::ScatterSimple:
        case Mode::Scatter:
        case Mode::LowPassHarmonicBands:
        case Mode::HarmonicPeaks:
        case Mode::HarmonicBands:
            plan = { bit (0) | bit (2) | bit (4) | bit (6), 0 };
            return true;

        case Mode::BassMorphSimple:
        case Mode::BassMorph:
            plan = { bit (0) | bit (2) | bit (4), bit (6) };
            return true;

        case Mode::TransferSimple:
        case Mode::Transfer:
            plan = { bit (0) | bit (2) | bit (4), 0 };
            return true;

        case Mode::BandReject:
        case Mode::VariNotch:
        case Mode::DualBandPass:
            plan = { bit (0) | bit (2), 0 };
            return true;

        default:
            return false;
    }
}

// Each section's output for each frame of the run: a pair's output is its second section's.
struct SectionOutputs
{
    float left[HVXMorphFilter::numSections][maxRunFrames];
    float right[HVXMorphFilter::numSections][maxRunFrames];
};

void runPlan (Sections& s, Runs runs, const RunPlan& plan, const float* left, const float* right, SectionOutputs& out,
              int numFrames) noexcept
{
    const auto copyInput = [&] (std::size_t k)
    {
        std::copy (left, left + numFrames, out.left[k]);
        std::copy (right, right + numFrames, out.right[k]);
    };

    std::size_t pendingSingle = HVXMorphFilter::numSections;

    for (std::size_t k = 0; k < HVXMorphFilter::numSections; ++k)
    {
        if ((plan.pairHeads & bit ((int) k)) != 0)
        {
            copyInput (k + 1);
            HVXMorphFilter::Section::processRunFramesInSeries (s[k], *runs[k], s[k + 1], *runs[k + 1], out.left[k + 1],
                                                               out.right[k + 1], 1, numFrames);
        }
        else if ((plan.singles & bit ((int) k)) != 0)
        {
            copyInput (k);

            // Two singles side by side, so that their recursions overlap.
            if (pendingSingle == HVXMorphFilter::numSections)
            {
                pendingSingle = k;
            }
            else
            {
                const auto a = pendingSingle;
                HVXMorphFilter::Section::processRunFramesOfTwo (s[a], *runs[a], out.left[a], out.right[a],
                                                                s[k], *runs[k], out.left[k], out.right[k], 1, numFrames);
                pendingSingle = HVXMorphFilter::numSections;
            }
        }
    }

    if (pendingSingle != HVXMorphFilter::numSections)
        s[pendingSingle].processRunFrames (*runs[pendingSingle], 0, out.left[pendingSingle], out.right[pendingSingle], 1,
                                           numFrames);
}

// The route's view of the outputs of one frame. The first section of a pair hands on its input
// unchanged: the route passes it to the second, whose output stands for the pair.
struct OutputPath
{
    const SectionOutputs& outputs;
    unsigned int pairHeads;
    int frame;

    forcedinline Frame through (std::size_t index, Frame x) const noexcept
    {
        if ((pairHeads & bit ((int) index)) != 0)
            return x;

        return { outputs.left[index][frame], outputs.right[index][frame] };
    }
};
} // namespace

//==============================================================================
HVXMorphFilter::HVXMorphFilter()
{
    qPairs.fill ({ HVXFilterConstants::butterworthQ, HVXFilterConstants::butterworthQ });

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

int HVXMorphFilter::numSectionsUsedBy (int internalMode) noexcept
{
    // Every route runs the same sections on every frame, whatever the morph position.
    switch (internalMode)
    {
        case Mode::Morph12:
        case Mode::BandReject:
        case Mode::VariNotch:
        case Mode::DualBandPass:
            return 4;

        case Mode::VowelMid12:
        case Mode::VowelLowPass12:
            return 5;

        case Mode::TransferSimple:
        case Mode::Transfer:
        case Mode::VowelLowPass24:
        case Mode::VowelMid24:
        case Mode::VowelFull24:
            return 6;

        case Mode::BassMorphSimple:
        case Mode::BassMorph:
        case Mode::ShiftySimple:
        case Mode::Shifty:
        case Mode::Snarl:
        case Mode::Howl:
        case Mode::Series:
            return 7;

        case Mode::Morph24Simple:
        case Mode::Morph24:
        case Mode::CrestSimple:
        case Mode::Crest:
        case Mode::ScatterSimple:
        case Mode::Scatter:
        case Mode::Barber:
        case Mode::LowPassBarber:
        case Mode::Flutter:
        case Mode::LowPassHarmonicBands:
        case Mode::HarmonicPeaks:
        case Mode::HarmonicBands:
            return numSections;

        default:
            return 0;
    }
}

void HVXMorphFilter::noteMorph (float smoothedMorph, bool changed) noexcept
{
    if (changed)
    {
        lastMorph.store (smoothedMorph, std::memory_order_relaxed);
        morphChanged.store (true, std::memory_order_release);
    }
}

template <typename Path>
void HVXMorphFilter::route (Path& path, int currentMode, float g, float& left, float& right) noexcept
{
    const float c = std::clamp (g, 0.0f, 1.0f);
    const Frame x { left, right };
    Frame y;

    switch (currentMode)
    {
        case Mode::Morph12:
            y = processMorphChain (path, 0, x, segmentAt (c));
            break;

        case Mode::Morph24Simple:
        case Mode::Morph24:
        {
            const auto segment = segmentAt (c);
            y = processMorphChain (path, 4, processMorphChain (path, 0, x, segment), segment);
            break;
        }

        case Mode::ShiftySimple:
        case Mode::Shifty:
            y = processShifty (path, x, c);
            break;

        case Mode::BandReject:
        case Mode::VariNotch:
        case Mode::DualBandPass:
            y = processTwoPairsInParallel (path, x);
            break;

        case Mode::VowelMid12:
        {
            const float q = values[resonance].getNextValue();
            lastResonance.store (q, std::memory_order_relaxed);
            y = processVowel12 (path, currentMode, x, formantAmplitudesAt (currentMode, g), q);
            break;
        }

        case Mode::VowelLowPass12:
            y = processVowel12 (path, currentMode, x, formantAmplitudesAt (currentMode, g), 0.0f);
            break;

        case Mode::VowelLowPass24:
        case Mode::VowelMid24:
        case Mode::VowelFull24:
            y = processVowel24 (path, currentMode, x, formantAmplitudesAt (currentMode, g));
            break;

        case Mode::Barber:
        case Mode::LowPassBarber:
        case Mode::Flutter:
            y = processTwoVoices (path, currentMode, x, g, c);
            break;

        case Mode::Snarl:
        case Mode::Howl:
        case Mode::Series:
            y = processSevenInSeries (path, x);
            break;

        default:
            // Crest, Bass Morph, Transfer, Scatter and the harmonic modes: blends of pairs.
            y = processPairs (path, currentMode, x, segmentAt (c));
            break;
    }

    left = y.left;
    right = y.right;
}

void HVXMorphFilter::processSample (float& left, float& right) noexcept
{
    const float g = values[morph].getNextValue();
    noteMorph (g, g != lastMorph.load (std::memory_order_relaxed));

    const int currentMode = mode.load (std::memory_order_relaxed);

    if (currentMode < 0 || currentMode >= numModes)
        return;

    PlainPath path { sections };
    route (path, currentMode, g, left, right);
}

void HVXMorphFilter::processBlock (float* left, float* right, int numSamples) noexcept
{
    for (int start = 0; start < numSamples; start += runLength)
        processRun (left + start, right + start, juce::jmin (runLength, numSamples - start));
}

bool HVXMorphFilter::designRuns (const Section::DesignRun** runFor, int numUsed, int numFrames) noexcept
{
    // Every section the mode runs designs its ramping frames ahead, side by side; a section whose
    // values step exactly like an earlier one's with the same type takes that one's run (the
    // modes set many sections alike, and a shared run costs nothing to design).
    bool anyDesigns = false;

    for (int k = 0; k < numUsed; ++k)
    {
        auto& section = sections[(size_t) k];
        auto& run = runs[(size_t) k];
        runFor[k] = &run;

        if (section.stepAhead (run, numFrames) == 0)
            continue;

        anyDesigns = true;
        bool taken = false;

        for (int t = 0; t < k && ! taken; ++t)
        {
            if (section.takeRunOf (sections[(size_t) t], *runFor[t], run))
            {
                runFor[k] = runFor[t];
                taken = true;
            }
        }

        if (! taken)
            section.designStepped (run);
    }

    return anyDesigns;
}

void HVXMorphFilter::processRun (float* left, float* right, int numFrames) noexcept
{
    float smoothedMorph[runLength];
    values[morph].fillNextValues (smoothedMorph, numFrames);

    // The display reads the position of the last frame; a change within the run is noted once.
    if (numFrames > 0)
        noteMorph (smoothedMorph[numFrames - 1], std::any_of (smoothedMorph, smoothedMorph + numFrames, [this] (float g)
        {
            return g != lastMorph.load (std::memory_order_relaxed);
        }));

    const int currentMode = mode.load (std::memory_order_relaxed);

    if (currentMode < 0 || currentMode >= numModes)
        return;

    const Section::DesignRun* runFor[numSections] {};
    const int numUsed = numSectionsUsedBy (currentMode);
    const bool anyDesigns = designRuns (runFor, numUsed, numFrames);

    // Moving, the plan's passes keep each section's recursion in registers while its designs stream
    // in; standing still, the frame walk is cheaper than the passes' copies.
    if (RunPlan plan; anyDesigns && runPlanFor (currentMode, plan))
    {
        SectionOutputs outputs;
        runPlan (sections, runFor, plan, left, right, outputs, numFrames);
        OutputPath path { outputs, plan.pairHeads, 0 };

        for (int i = 0; i < numFrames; ++i)
        {
            path.frame = i;
            route (path, currentMode, smoothedMorph[i], left[i], right[i]);
        }
    }
    else if (! processRunInChains (sections, runFor, currentMode, left, right, smoothedMorph, numFrames))
    {
        // Shifty and the vowels: frame by frame through the route.
        if (anyDesigns)
        {
            RunPath path { sections, runFor, 0 };

            for (int i = 0; i < numFrames; ++i)
            {
                path.frame = i;
                route (path, currentMode, smoothedMorph[i], left[i], right[i]);
            }
        }
        else
        {
            StaticPath path { sections };

            for (int i = 0; i < numFrames; ++i)
                route (path, currentMode, smoothedMorph[i], left[i], right[i]);
        }
    }

    if (anyDesigns)
        for (int k = 0; k < numUsed; ++k)
            sections[(size_t) k].finishRun (*runFor[k]);
}

#pragma once

#include "dsp/HVXFormantTables.h"
#include "dsp/HVXMorphFilter.h"
#include "dsp/HVXMorphSetup.h"

#include <algorithm>
#include <array>
#include <cstddef>

// The morph filter's run loops: how a frame goes through the sections of each internal mode and
// is crossfaded, frame by frame or a whole run section after section. The engine (HVXMorphFilter)
// sets the sections up and picks the loop; the loops are templates over the way a frame reaches a
// section, inlined into the engine's processing.
//
// Only HVXMorphFilter.cpp includes this header. Its loops have internal linkage, as they had in
// that file, so that the compiler weighs inlining them into the engine's loops exactly as before:
// with external linkage it keeps them out of line and the run loops slow down.
namespace HVXMorphRoutes
{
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
        case 0: return quad (a, b, segment.t);
        case 1: return quad (b, c, segment.t);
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

// Bass Morph's notch follows its three pairs, on the input of its own.
constexpr int bassMorphNotch = 6;

// The modes that blend four two-section pairs, each pair on the input.
template <typename Path>
Frame processPairs (Path& s, Mode mode, Frame x, Segment segment) noexcept
{
    const auto p0 = throughPair (s, 0, x);
    const auto p1 = throughPair (s, 2, x);
    const auto p2 = throughPair (s, 4, x);
    const float t = segment.t;

    if (mode == Mode::BassMorphSimple || mode == Mode::BassMorph)
    {
        const auto n = s.through (bassMorphNotch, x);

        switch (segment.index)
        {
            case 0: return lin (p0, p0 + p1, t);
            case 1: return lin (p0 + p1, p0 + p2, t);
            default: return lin (p0 + p2, n, t);
        }
    }

    if (mode == Mode::TransferSimple || mode == Mode::Transfer)
    {
        switch (segment.index)
        {
            case 0: return lin (p0, p1, t);
            case 1: return lin (p1, p2, t);
            default: return lin (p2, p0, t);
        }
    }

    const auto p3 = throughPair (s, 6, x);

    if (mode == Mode::ScatterSimple || mode == Mode::Scatter)
    {
        switch (segment.index)
        {
            case 0: return quad (p0, p1, t);
            case 1: return quad (p1, p2, t);
            default: return quad (p2, p3, t);
        }
    }

    if (mode == Mode::LowPassHarmonicBands)
    {
        switch (segment.index)
        {
            case 0: return { p0.left + t * p1.left, p0.right + t * p1.right };
            case 1: return p0 + lin (p1, p2, t);
            default: return p0 + lin (p2, p3, t);
        }
    }

    switch (segment.index)
    {
        case 0: return lin (p0, p1, t);
        case 1: return lin (p1, p2, t);
        default: return lin (p2, p3, t);
    }
}

// Shifty: the first half of the morph range fades from the low-pass pair into the notch-and-peak
// chain; both then pass the closing low-pass pair.
constexpr int shiftyLowPassPair = 0;
constexpr int shiftyNotchPair = 2;
constexpr int shiftyPeak = 4;
constexpr int shiftyClosingPair = 5;

template <typename Path>
Frame processShifty (Path& s, Frame x, float position) noexcept
{
    const auto a = throughPair (s, shiftyLowPassPair, x);
    const auto b = s.through (shiftyPeak, throughPair (s, shiftyNotchPair, x));
    const float t = 2.0f * position;
    const auto blend = t >= 1.0f ? b : lin (a, b, t);

    return throughPair (s, shiftyClosingPair, blend);
}

template <typename Path>
Frame processTwoPairsInParallel (Path& s, Frame x) noexcept
{
    return throughPair (s, 0, x) + throughPair (s, 2, x);
}

template <typename Path>
Frame processSevenInSeries (Path& s, Frame x) noexcept
{
    for (std::size_t k = 0; k < (std::size_t) HVXMorphFilter::numSectionsInSeries; ++k)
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
constexpr VoiceChains interleavedVoices { { 0, 2, 4, 6 }, { 1, 3, 5, 7 } };
constexpr VoiceChains consecutiveVoices { { 0, 1, 2, 3 }, { 4, 5, 6, 7 } };

VoiceChains voiceChains (Mode mode) noexcept
{
    return mode == Mode::Barber ? interleavedVoices : consecutiveVoices;
}

// Called for every frame of the voices' run: kept inline, as a call per frame costs more than the
// blend.
forcedinline Frame blendVoices (Mode mode, Frame voiceX, Frame voiceY, float smoothedMorph, float position) noexcept
{
    // The barber modes fold the smoothed position itself, as their set-up folds the morph
    // argument, so that the fade and the frequency jumps stay aligned.
    const float p = mode == Mode::Flutter ? position
                                          : HVXMorphSetup::foldBarberPosition (2.0f * smoothedMorph);

    if (p < 0.5f)
        return lin (voiceY, voiceX, std::clamp (2.0f * p, 0.0f, 1.0f));

    return lin (voiceX, voiceY, std::clamp (2.0f * p - 1.0f, 0.0f, 1.0f));
}

template <typename Path>
Frame processTwoVoices (Path& s, Mode mode, Frame x, float smoothedMorph, float position) noexcept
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

//==============================================================================
// The 12 dB vowels: one section per formant, each fed the input at its formant's level; in
// mode 16 the quieter formants rise towards full level as the resonance grows.
template <typename Path>
Frame processVowel12 (Path& s, Mode mode, Frame x, const float* amplitudes, float smoothedResonance) noexcept
{
    const bool liftsWithResonance = mode == Mode::VowelMid12;
    const float v = liftsWithResonance ? HVXFormantTables::getVowelLift (smoothedResonance) : 0.0f;

    Frame sum {};

    for (int k = 0; k < HVXFormantTables::numFormants12dB; ++k)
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
Frame processVowel24 (Path& s, Mode mode, Frame x, const float* amplitudes) noexcept
{
    const float a1 = amplitudes[1];
    const float a2 = amplitudes[2];
    const bool full = mode == Mode::VowelFull24;
    // The upper formants' levels keep a floor (an eighth for the second, a quarter for the third)
    // and scale the table's amplitude into the rest; the full-range mode doubles and triples them.
    constexpr float secondFloor = 0.125f;
    constexpr float secondScale = 0.875f;
    constexpr float thirdFloor = 0.25f;
    constexpr float thirdScale = 0.75f;
    constexpr float fullSecondLift = 2.0f;
    constexpr float fullThirdLift = 3.0f;
    const float b1 = full ? fullSecondLift * a1 * secondScale + secondFloor : a1 * secondScale + secondFloor;
    const float b2 = full ? fullThirdLift * a2 * thirdScale + thirdFloor : a2 * thirdScale + thirdFloor;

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
void processTwoVoicesRun (Sections& s, Runs runs, Mode mode, float* left, float* right, const float* smoothedMorph,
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

bool processRunInChains (Sections& s, Runs runs, Mode mode, float* left, float* right, const float* smoothedMorph,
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

        case Mode::Morph12:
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
        case Mode::VowelMid12:
        case Mode::VowelLowPass12:
        case Mode::VowelLowPass24:
        case Mode::VowelMid24:
        case Mode::VowelFull24:
        case Mode::LowPassHarmonicBands:
        case Mode::HarmonicPeaks:
        case Mode::HarmonicBands:
        case Mode::None:
            return false;
    }

    return false;
}

//==============================================================================
// The routes whose sections each take the input, or the output of the section before them in a
// pair, and which otherwise only blend: Morph 12, the blends of pairs (Crest, Bass Morph,
// Transfer, Scatter, the harmonic modes) and the two pairs in parallel (Band Reject, Vari-Notch,
// Dual BP). Every section (a pair two at a time, the second a frame behind) goes over the whole run
// first, on its own copy of the input; the route then blends each frame from those outputs.
struct RunPlan
{
    unsigned int pairHeads = 0; // bit k: sections k and k + 1 in series on the input
    unsigned int singles = 0;   // bit k: section k alone on the input
};

constexpr unsigned int bit (int k) noexcept { return 1u << k; }

// The heads of the first `count` pairs: sections 0, 2, 4 ...
constexpr unsigned int firstPairs (int count) noexcept
{
    unsigned int heads = 0;

    for (int pair = 0; pair < count; ++pair)
        heads |= bit (2 * pair);

    return heads;
}

static_assert (firstPairs (3) == (bit (0) | bit (2) | bit (4)));

bool runPlanFor (Mode mode, RunPlan& plan) noexcept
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
            plan = { firstPairs (4), 0 };
            return true;

        case Mode::BassMorphSimple:
        case Mode::BassMorph:
            plan = { firstPairs (3), bit (bassMorphNotch) };
            return true;

        case Mode::TransferSimple:
        case Mode::Transfer:
            plan = { firstPairs (3), 0 };
            return true;

        case Mode::BandReject:
        case Mode::VariNotch:
        case Mode::DualBandPass:
            plan = { firstPairs (2), 0 };
            return true;

        case Mode::Morph24Simple:
        case Mode::Morph24:
        case Mode::ShiftySimple:
        case Mode::Shifty:
        case Mode::VowelMid12:
        case Mode::VowelLowPass12:
        case Mode::VowelLowPass24:
        case Mode::VowelMid24:
        case Mode::VowelFull24:
        case Mode::Barber:
        case Mode::LowPassBarber:
        case Mode::Flutter:
        case Mode::Snarl:
        case Mode::Howl:
        case Mode::Series:
        case Mode::None:
            return false;
    }

    return false;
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
    const auto copyInput = [&] (std::size_t k) {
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
} // namespace HVXMorphRoutes

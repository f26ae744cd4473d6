/*
 * Turns a mode, cutoff, resonance, spread and morph position into settings for a shared bank of
 * filter sections, and routes stereo audio through the ones the mode uses. configure sets targets;
 * processSample and processBlock then step the smoothed morph and hand each frame to route, the
 * one place where a mode is matched to its topology. Blocks are cut into runs, so that
 * coefficients for moving sections are designed ahead before audio passes. The last morph position
 * and a change flag are left in atomics for the display.
 */
#include "dsp/HVXMorphFilter.h"

#include "dsp/HVXFilterConstants.h"
#include "dsp/HVXFormantTables.h"
#include "dsp/HVXMorphRoutes.h"
#include "dsp/HVXMorphSetup.h"

#include <algorithm>

namespace
{
using namespace HVXMorphRoutes;
using Mode = HVXMorphFilter::InternalMode;

// The routes built of pairs count their sections two to a pair.
constexpr int sectionsPerPair = 2;
} // namespace

//==============================================================================
HVXMorphFilter::HVXMorphFilter()
{
    // configure overwrites just the pairs its mode needs, so the others keep these values until
    // some mode sets them.
    qPairs.fill ({ HVXFilterConstants::butterworthQ, HVXFilterConstants::butterworthQ });

    for (auto& section : sections)
        sectionList.add (&section);
}

HVXMorphFilter::~HVXMorphFilter()
{
    // The list holds addresses of sections that are members of this object, so it is emptied while
    // they still exist.
    sectionList.clear();
}

void HVXMorphFilter::prepare (float newSampleRate, float newBlockSize)
{
    HVXDSPBase<2>::prepare (newSampleRate, newBlockSize);

    for (auto& section : sections)
        section.prepare (newSampleRate, newBlockSize);
}

void HVXMorphFilter::configure (InternalMode newMode, float cutoffHz, float resonanceValue, float spreadAmount,
                                float morphPosition) noexcept
{
    // Calling this again with the same mode leaves the section states alone, so parameter changes
    // don't interrupt the running audio.
    if (newMode != mode.load (std::memory_order_relaxed))
    {
        mode.store (newMode, std::memory_order_relaxed);

        // All eight, used or not: a section that rejoins in a later mode must not start from
        // states built up under another response.
        for (auto& section : sections)
            section.resetStates();
    }

    // The settings come from the target morph position, not the smoothed one: the sections receive
    // end points, while the morph ramp itself is stepped during processing.
    const auto setup = HVXMorphSetup::compute (newMode, cutoffHz, resonanceValue, morphPosition);

    // Sections from numSections upwards keep the parameters of an earlier mode.
    for (int k = 0; k < setup.numSections; ++k)
    {
        const auto& setting = setup.sections[(std::size_t) k];
        sections[(std::size_t) k].setParameters (setting.type, setting.frequency, setting.q, spreadAmount,
                                                 setting.gainDb, false);
    }

    for (int i = 0; i < setup.numQPairs; ++i)
        qPairs[(std::size_t) i] = setup.qPairs[(std::size_t) i];

    setSmoothedValue (morph, morphPosition);
    // Among the routes, VowelMid12 alone steps this value; in other modes the target is set but
    // its ramp stands still.
    setSmoothedValue (resonance, setup.resonanceTarget);
}

// Returns a pointer into the cache, whose contents the next call may overwrite. Writing the test
// as a negated equality means a NaN position is interpolated afresh on every call instead of
// matching a stale entry.
const float* HVXMorphFilter::formantAmplitudesAt (InternalMode vowelMode, float smoothedMorph) noexcept
{
    // The amplitudes follow the smoothed morph position; they are interpolated again only when
    // it (or the mode) has moved since the last sample.
    if (vowelMode != amplitudeCache.mode || ! (smoothedMorph == amplitudeCache.morph))
    {
        amplitudeCache.mode = vowelMode;
        amplitudeCache.morph = smoothedMorph;
        // The first formant is the reference at gain 1, so the table rows are read from index 1.
        amplitudeCache.amplitudes[0] = 1.0f;

        for (int k = 1; k < HVXFormantTables::getNumFormants (vowelMode); ++k)
            amplitudeCache.amplitudes[(std::size_t) k] = HVXFormantTables::interpolate (HVXFormantTables::getAmplitudeRow (vowelMode, k), smoothedMorph);
    }

    return amplitudeCache.amplitudes.data();
}

// processRun designs exactly this many sections, counted from index 0, so the number must cover
// each one the mode's route touches. A section left out would have a null entry in runFor and its
// ramp would not be stepped ahead.
int HVXMorphFilter::numSectionsUsedBy (InternalMode internalMode) noexcept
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
            return HVXFormantTables::numFormants12dB;

        case Mode::VowelLowPass24:
        case Mode::VowelMid24:
        case Mode::VowelFull24:
            return sectionsPerPair * HVXFormantTables::numFormants24dB;

        // The low-pass, notch and high-pass pairs.
        case Mode::TransferSimple:
        case Mode::Transfer:
            return 3 * sectionsPerPair;

        // Three pairs and a single section: Bass Morph's notch, Shifty's peak.
        case Mode::BassMorphSimple:
        case Mode::BassMorph:
        case Mode::ShiftySimple:
        case Mode::Shifty:
            // 3 * 2 + 1 = 7 sections, with the single one at index 6.
            return 3 * sectionsPerPair + 1;

        case Mode::Snarl:
        case Mode::Howl:
        case Mode::Series:
            return numSectionsInSeries;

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

        case Mode::None:
            return 0;
    }

    // Reached just by a value outside the enumeration, which then uses no sections.
    return 0;
}

void HVXMorphFilter::noteMorph (float smoothedMorph, bool changed) noexcept
{
    // The position is stored before the flag is released, so a reader that acquires the flag also
    // sees a position at least that recent.
    if (changed)
    {
        lastMorph.store (smoothedMorph, std::memory_order_relaxed);
        morphChanged.store (true, std::memory_order_release);
    }
}

// Path decides how a section produces its output: live, from a designed run, with fixed
// coefficients, or read back from stored outputs. The topology is thereby written once for all of
// them. Call it once per frame, in order, since some modes step state in here.
template <typename Path>
void HVXMorphFilter::route (Path& path, InternalMode currentMode, float g, float& left, float& right) noexcept
{
    // Segment and pair routes take the clamped position, while the vowels get the raw g: at g =
    // 1.2, c is 1 but the formant amplitudes are asked for at 1.2.
    const float c = std::clamp (g, 0.0f, 1.0f);
    const Frame x { left, right };
    Frame y = x;

    switch (currentMode)
    {
        case Mode::Morph12:
            y = processMorphChain (path, 0, x, segmentAt (c));
            break;

        case Mode::Morph24Simple:
        case Mode::Morph24:
        {
            const auto segment = segmentAt (c);
            // The second chain starts at section 4 and is fed the first one's output; both share
            // one segment, so they morph in step.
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
            // This advances the resonance ramp by one frame, so a second route call for the same
            // frame would make it run too fast.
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

        case Mode::CrestSimple:
        case Mode::Crest:
        case Mode::BassMorphSimple:
        case Mode::BassMorph:
        case Mode::TransferSimple:
        case Mode::Transfer:
        case Mode::ScatterSimple:
        case Mode::Scatter:
        case Mode::LowPassHarmonicBands:
        case Mode::HarmonicPeaks:
        case Mode::HarmonicBands:
            y = processPairs (path, currentMode, x, segmentAt (c));
            break;

        case Mode::None: // the callers pass audio through before they route
            break;
    }

    left = y.left;
    right = y.right;
}

void HVXMorphFilter::processSample (float& left, float& right) noexcept
{
    // Stepped before the pass-through test, so the morph ramp keeps its timing in modes that leave
    // the audio untouched.
    const float g = values[morph].getNextValue();
    noteMorph (g, g != lastMorph.load (std::memory_order_relaxed));

    const auto currentMode = mode.load (std::memory_order_relaxed);

    if (passesThrough (currentMode))
        return;

    PlainPath path { sections };
    route (path, currentMode, g, left, right);
}

void HVXMorphFilter::processBlock (float* left, float* right, int numSamples) noexcept
{
    // With a run length of 32, for example, 100 samples would go through as 32, 32, 32 and 4. The
    // mode is read once per run, so a change takes effect at the next run's start.
    for (int start = 0; start < numSamples; start += runLength)
        processRun (left + start, right + start, juce::jmin (runLength, numSamples - start));
}

// Fills runFor with the run each section must read, its own or an earlier section's, and tells
// whether any section had frames to recompute. It steps the ramps, so it is called once per run,
// before any audio is processed.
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
            // The comparison goes through runFor[t], not runs[t]: if section t itself took a run,
            // its own entry was stepped but never designed.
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
    // numFrames must not exceed runLength, the size of this buffer; processBlock ensures it.
    float smoothedMorph[runLength];
    values[morph].fillNextValues (smoothedMorph, numFrames);

    // The display reads the position of the last frame; a change within the run is noted once.
    if (numFrames > 0)
        noteMorph (smoothedMorph[numFrames - 1], std::any_of (smoothedMorph, smoothedMorph + numFrames, [this] (float g) {
                       // Each frame is compared with the position noted before this run, because
                       // noteMorph stores the new one after its arguments are evaluated. From 0.2,
                       // a run of 0.3 then 0.2 still counts as a change.
                       return g != lastMorph.load (std::memory_order_relaxed);
                   }));

    const auto currentMode = mode.load (std::memory_order_relaxed);

    if (passesThrough (currentMode))
        return;

    const Section::DesignRun* runFor[numSections] {};
    const int numUsed = numSectionsUsedBy (currentMode);
    const bool anyDesigns = designRuns (runFor, numUsed, numFrames);

    // Moving, the plan's passes keep each section's recursion in registers while its designs stream
    // in; standing still, the frame walk is cheaper than the passes' copies.
    if (RunPlan plan; anyDesigns && runPlanFor (currentMode, plan))
    {
        SectionOutputs outputs;
        // The sections run over the whole input first; the loop below then calls route merely to
        // combine their stored outputs, overwriting left and right frame by frame.
        runPlan (sections, runFor, plan, left, right, outputs, numFrames);
        OutputPath path { outputs, plan.pairHeads, 0 };

        for (int i = 0; i < numFrames; ++i)
        {
            // The path object is reused, so its frame index has to move before route reads through
            // it.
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
            // No section has anything to recompute in this run, so this path needs neither runs
            // nor a frame index.
            StaticPath path { sections };

            for (int i = 0; i < numFrames; ++i)
                route (path, currentMode, smoothedMorph[i], left[i], right[i]);
        }
    }

    // Done after the audio, with the run each section actually used, so a section that shared a
    // run is finished with the shared one.
    if (anyDesigns)
        for (int k = 0; k < numUsed; ++k)
            sections[(size_t) k].finishRun (*runFor[k]);
}

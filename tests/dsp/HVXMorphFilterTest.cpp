/*
 * Checks HVXMorphFilter from the outside and through its section states. Most tests build a
 * prepared engine, call configure to set targets and run samples in place, since the values ramp
 * per sample and a target says nothing about the current sound. The response test rebuilds the
 * expected gain from the sections' own complex responses and compares it with a measured sine.
 * Other tests watch what a mode change clears, which ramps advance, how large the output steps are
 * and whether anything allocates. The last one runs two engines in step, one by sample and one by
 * block, and compares their bits.
 */
#include "dsp/HVXFormantTables.h"
#include "dsp/HVXMorphFilter.h"
#include "dsp/HVXMorphSetup.h"

#include "support/AllocationCounter.h"
#include "support/AudioTestHelpers.h"
#include "support/ScopedLaneWidth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <string>
#include <cmath>
#include <complex>
#include <memory>
#include <vector>

using varnel::test::ScopedAllocationCounter;

namespace
{
constexpr float sampleRate = 48000.0f;
// The tests that step through a buffer by this amount index a full sub-block without a bounds
// check, so their buffer lengths must be multiples of 32, as 72000 and 4096 are.
constexpr int subBlockSize = 32;

using Mode = HVXMorphFilter::InternalMode;
using Complex = std::complex<double>;

// No mode is configured yet, so the engine passes audio through. The morph and resonance ramps
// stand at 1.0 after prepare, so a test that needs a fixed position must configure and then
// settle.
std::unique_ptr<HVXMorphFilter> makePreparedEngine()
{
    auto engine = std::make_unique<HVXMorphFilter>();
    engine->prepare (sampleRate, (float) subBlockSize);
    return engine;
}

// Runs silence until every ramp has ended; the section states stay clear.
void settle (HVXMorphFilter& engine, int numSamples = 2000)
{
    // The default of 2000 samples is well above the 278 steps a ramp takes at 48 kHz. Tests that
    // look inside a ramp pass their own count, because each sample advances it by one step.
    for (int i = 0; i < numSamples; ++i)
    {
        // Zeroed again for each sample because processSample writes its output into these
        // variables; otherwise one output would become the next input.
        float left = 0.0f, right = 0.0f;
        engine.processSample (left, right);
    }
}

// Filters both buffers in place. The loop is bounded by the left length alone, so right must be at
// least as long.
void process (HVXMorphFilter& engine, std::vector<float>& left, std::vector<float>& right)
{
    for (size_t i = 0; i < left.size(); ++i)
        engine.processSample (left[i], right[i]);
}

//==============================================================================
// The response the routing of each mode should give, from the sections' own complex responses
// and the crossfade weights at the smoothed morph position g, written down from the routing
// rules (not from the engine's code).
Complex lin (Complex a, Complex b, double t) { return a * (1.0 - t) + b * t; }
// Reaches a at t = 0 and b at t = 1 like lin, but the weights sum to more than 1 in between: at t
// = 0.5 both are 0.75, together 1.5.
Complex quad (Complex a, Complex b, double t) { return a * (1.0 - t * t) + b * t * (2.0 - t); }

// Two full cycles over the morph range 0 to 1. The comparison is strict, so g = 0.5 gives 1.0 and
// not 0, while g = 1.25 goes 2.5, 1.5, 0.5.
double foldedTwice (double g)
{
    double p = 2.0 * g;
    while (p > 1.0)
        p -= 1.0;
    return p;
}

// Goes from y at p = 0 to x at p = 0.5 and back to y at p = 1, so the wrap from 1 to 0 in
// foldedTwice makes no jump. For p = 0.2 the result is 0.6 y + 0.4 x. A negative p is clamped to y
// alone.
Complex voiceBlend (Complex x, Complex y, double p)
{
    if (p < 0.5)
        return lin (y, x, std::clamp (2.0 * p, 0.0, 1.0));

    return lin (x, y, std::clamp (2.0 * p - 1.0, 0.0, 1.0));
}

// Reads the sections as they stand at the call, so the ramps must have ended before the measured
// audio ran; otherwise the coefficients read here are not those that shaped the signal. The left
// and right responses differ once spread is not zero.
Complex expectedResponse (HVXMorphFilter& engine, Mode mode, double g, double frequency, bool leftChannel)
{
    Complex h[8];

    for (size_t k = 0; k < 8; ++k)
    {
        std::complex<float> left, right;
        engine.sections[k].getComplexResponse ((float) frequency, left, right);
        h[k] = leftChannel ? Complex (left) : Complex (right);
    }

    // Positions outside 0 to 1 act like the nearer end in the modes that use c or the segments.
    // The barber and vowel modes below take the raw g instead.
    const double c = std::clamp (g, 0.0, 1.0);
    const double t3 = 3.0 * c;
    // Splits the range into thirds, with t running from 0 to 1 inside each. For c = 0.4, t3 is
    // 1.2, which gives segment 1 and t = 0.2. At c = 1 the segment stays 2 and t reaches 1, so
    // segment + 1 never passes index 3.
    const int segment = t3 < 1.0 ? 0 : t3 < 2.0 ? 1
                                                : 2;
    const double t = t3 - segment;

    // Crossfades four neighbouring sections starting at first, which must be 0 or 4 to stay inside
    // h. The first two segments use the quadratic weights and the last one the linear weights.
    const auto morphChain = [&] (int first) {
        const Complex* s = h + first;
        return segment == 0 ? quad (s[0], s[1], t) : segment == 1 ? quad (s[1], s[2], t)
                                                                  : lin (s[2], s[3], t);
    };

    // A product of responses stands for sections in series, a sum for parallel paths. The values
    // must stay complex until the end, because parallel paths can cancel by phase and magnitudes
    // alone would miss that.
    const Complex p0 = h[0] * h[1], p1 = h[2] * h[3], p2 = h[4] * h[5], p3 = h[6] * h[7];
    const Complex pairs[] = { p0, p1, p2, p3 };

    switch (mode)
    {
        case Mode::Morph12:
            return morphChain (0);

        case Mode::Morph24Simple:
        case Mode::Morph24:
            // Both chains use the same segment and t, so they move together and their outputs
            // multiply.
            return morphChain (0) * morphChain (4);

        case Mode::CrestSimple:
        case Mode::Crest:
        case Mode::HarmonicPeaks:
        case Mode::HarmonicBands:
            return lin (pairs[segment], pairs[segment + 1], t);

        case Mode::BassMorphSimple:
        case Mode::BassMorph:
        {
            const Complex n = h[6];
            // The first pair stays at full level while the second and then the third is mixed in;
            // the last segment fades all of that out to section 6 alone. For g = 0.4 the result is
            // 0.8 (p0 + p1) + 0.2 (p0 + p2), which is p0 + 0.8 p1 + 0.2 p2.
            return segment == 0 ? lin (p0, p0 + p1, t) : segment == 1 ? lin (p0 + p1, p0 + p2, t)
                                                                      : lin (p0 + p2, n, t);
        }

        case Mode::TransferSimple:
        case Mode::Transfer:
            // The path closes on itself, so morph 0 and morph 1 give the same response. At 0.8, t3
            // is 2.4 and the result is 0.6 p2 + 0.4 p0.
            return segment == 0 ? lin (p0, p1, t) : segment == 1 ? lin (p1, p2, t)
                                                                 : lin (p2, p0, t);

        case Mode::ScatterSimple:
        case Mode::Scatter:
            return quad (pairs[segment], pairs[segment + 1], t);

        case Mode::LowPassHarmonicBands:
            // The first pair always plays at full level. Segment 0 needs its own form because
            // pairs[0] is that same pair: the general blend would add it a second time. At g = 0.2
            // this gives p0 + 0.6 p1.
            return segment == 0 ? p0 + t * p1 : p0 + lin (pairs[segment], pairs[segment + 1], t);

        case Mode::ShiftySimple:
        case Mode::Shifty:
        {
            const Complex pa = p0, pb = h[2] * h[3] * h[4];
            // The blend is complete at half of the range and holds from there: g = 0.2 gives 0.6
            // pa + 0.4 pb, while 0.7 gives pb alone. Sections 5 and 6 follow in series at each
            // position.
            const double ts = 2.0 * c;
            return (ts >= 1.0 ? pb : lin (pa, pb, ts)) * h[5] * h[6];
        }

        case Mode::BandReject:
        case Mode::VariNotch:
        case Mode::DualBandPass:
            // The morph position has no weight in these modes, so it can act only through the
            // section settings that configure computes from it.
            return p0 + p1;

        case Mode::Snarl:
        case Mode::Howl:
        case Mode::Series:
            return h[0] * h[1] * h[2] * h[3] * h[4] * h[5] * h[6];

        case Mode::Barber:
            // The voices are interleaved here, even sections against odd ones, whereas the
            // low-pass variant below splits the bank into its first and second half. Both fold the
            // unclamped position, so g = 1.25 acts like 0.25.
            return voiceBlend (h[0] * h[2] * h[4] * h[6], h[1] * h[3] * h[5] * h[7], foldedTwice (g));

        case Mode::LowPassBarber:
            return voiceBlend (p0 * p1, p2 * p3, foldedTwice (g));

        case Mode::Flutter:
            // Uses the clamped position without folding, so the range holds one trip from Y to X
            // and back instead of two.
            return voiceBlend (p0 * p1, p2 * p3, c);

        case Mode::VowelMid12:
        case Mode::VowelLowPass12:
        {
            // The engine's smoothed resonance is read, not the configured one, because that is
            // what weights the formants while the ramp runs.
            const double q = engine.getValues()[HVXMorphFilter::resonance].getCurrentValue();
            // Sets a floor under the formant amplitudes that rises with resonance. With q = 6, v
            // is 0.125, so an amplitude of 0.2 becomes 0.2 * 0.875 + 0.125 = 0.3. Mode
            // VowelLowPass12 has no floor.
            const double v = mode == Mode::VowelMid12 ? (q - 0.707) * 0.125 / 5.293 : 0.0;
            Complex sum;

            for (int k = 0; k < 5; ++k)
            {
                // The first formant has no table row of its own here. Its amplitude of 1 stays 1
                // for any v, since (1 - v) + v = 1.
                const double a = k == 0 ? 1.0 : HVXFormantTables::interpolate (HVXFormantTables::getAmplitudeRow (mode, k), (float) g);
                sum += h[k] * (a * (1.0 - v) + v);
            }

            return sum;
        }

        case Mode::VowelLowPass24:
        case Mode::VowelMid24:
        case Mode::VowelFull24:
        {
            const double a1 = HVXFormantTables::interpolate (HVXFormantTables::getAmplitudeRow (mode, 1), (float) g);
            const double a2 = HVXFormantTables::interpolate (HVXFormantTables::getAmplitudeRow (mode, 2), (float) g);
            const double k1 = mode == Mode::VowelFull24 ? 2.0 : 1.0;
            const double k2 = mode == Mode::VowelFull24 ? 3.0 : 1.0;
            // The constants keep the second and third formant from falling silent when their
            // amplitude is 0. At amplitude 1 both weights are 1, except in VowelFull24, where they
            // are 1.875 and 2.5.
            return p0 + p1 * (k1 * a1 * 0.875 + 0.125) + p2 * (k2 * a2 * 0.75 + 0.25);
        }

        case Mode::None:
            break;
    }

    // Unity response, matching a mode that passes the input through.
    return 1.0;
}
} // namespace

//==============================================================================
TEST (HVXMorphFilter, ConstructedEnginePassesAudioThrough)
{
    HVXMorphFilter engine;

    // These checks come before prepare, so they pin down what the constructor alone sets up.
    EXPECT_EQ (engine.mode.load(), Mode::None);
    EXPECT_EQ (engine.lastMorph.load(), 0.0f);
    EXPECT_FALSE (engine.morphChanged.load());

    ASSERT_EQ (engine.sectionList.size(), 8);
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ (engine.sectionList[k], &engine.sections[(size_t) k]);

    // Later configure calls fill only some of these pairs, and the unused ones keep this default.
    for (const auto& pair : engine.qPairs)
        EXPECT_EQ (pair, std::make_pair (0.70710677f, 0.70710677f));

    engine.prepare (sampleRate, (float) subBlockSize);

    // Different values per channel, so swapped or copied channels would fail the exact comparison.
    float left = 0.25f, right = -0.5f;
    engine.processSample (left, right);
    EXPECT_EQ (left, 0.25f);
    EXPECT_EQ (right, -0.5f);
}

TEST (HVXMorphFilter, ConfigureHandsTheSetUpToTheSections)
{
    auto engine = makePreparedEngine();

    // Mode 1 sets all eight; Transfer then sets sections 0 to 5 and leaves 6 and 7 as they were.
    engine->configure (Mode::Morph24Simple, 3000.0f, 2.0f, 0.0f, 0.0f);
    engine->configure (Mode::Transfer, 1000.0f, 2.0f, 0.25f, 0.7f);

    // The expected set-up is computed without the spread, so the spread is checked below against
    // the value passed to configure.
    const auto setup = HVXMorphSetup::compute (Mode::Transfer, 1000.0f, 2.0f, 0.7f);
    ASSERT_EQ (setup.numSections, 6);

    for (size_t k = 0; k < 6; ++k)
    {
        const auto& section = engine->sections[k];
        const auto& expected = setup.sections[k];

        EXPECT_EQ (section.getResponseType(), expected.type) << k;
        // Targets are compared and not current values, because no sample has run and the ramps
        // have not moved yet.
        EXPECT_EQ (section.smoothedValue (HVXMorphFilter::Section::ValueIndex::cutoff).getTargetValue(), expected.frequency) << k;
        EXPECT_EQ (section.smoothedValue (HVXMorphFilter::Section::ValueIndex::q).getTargetValue(), expected.q) << k;
        EXPECT_EQ (section.smoothedValue (HVXMorphFilter::Section::ValueIndex::gain).getTargetValue(), 1.0f) << k;
        EXPECT_EQ (section.smoothedValue (HVXMorphFilter::Section::ValueIndex::spread).getTargetValue(), 0.25f) << k;
    }

    // The earlier mode's cutoff of 3000 and spread of 0 differ from the Transfer values, so a
    // section that was touched by mistake would show.
    for (size_t k = 6; k < 8; ++k)
    {
        EXPECT_EQ (engine->sections[k].smoothedValue (HVXMorphFilter::Section::ValueIndex::cutoff).getTargetValue(), 3000.0f);
        EXPECT_EQ (engine->sections[k].smoothedValue (HVXMorphFilter::Section::ValueIndex::spread).getTargetValue(), 0.0f);
    }

    EXPECT_EQ (engine->sections[6].getResponseType(), HVXIIRFilter::ResponseType::HighPass2);
    EXPECT_EQ (engine->sections[7].getResponseType(), HVXIIRFilter::ResponseType::Notch);
    EXPECT_EQ (engine->qPairs[0], setup.qPairs[0]);

    // Gains go to the sections in dB and are held there as linear factors.
    engine->configure (Mode::Series, 1000.0f, 3.0f, 0.0f, 0.0f);
    const auto series = HVXMorphSetup::compute (Mode::Series, 1000.0f, 3.0f, 0.0f);

    // The tolerance scales with the expected gain: at 20 dB the factor is 10 and the allowed error
    // 0.0001.
    for (size_t k = 0; k < 7; ++k)
        EXPECT_NEAR (engine->sections[k].smoothedValue (HVXMorphFilter::Section::ValueIndex::gain).getTargetValue(),
                     std::pow (10.0, series.sections[k].gainDb / 20.0), 1.0e-5 * std::pow (10.0, series.sections[k].gainDb / 20.0));

    // The vowel modes write one Q pair per formant; entry 3 is never written.
    engine->configure (Mode::VowelMid24, 800.0f, 4.0f, 0.0f, 0.3f);
    const auto vowel = HVXMorphSetup::compute (Mode::VowelMid24, 800.0f, 4.0f, 0.3f);

    for (size_t j = 0; j < 3; ++j)
        EXPECT_EQ (engine->qPairs[j], vowel.qPairs[j]);

    EXPECT_EQ (engine->qPairs[3], std::make_pair (0.70710677f, 0.70710677f));
}

TEST (HVXMorphFilter, ModeChangeClearsAllEightSectionStatesAndTheSameModeNone)
{
    auto engine = makePreparedEngine();
    engine->configure (Mode::Morph24Simple, 1000.0f, 2.0f, 0.3f, 0.4f);

    // Noise with a different seed per channel fills the states of all sections, so that there is
    // something to clear or to keep.
    std::vector<float> left (2000), right (2000);
    varnel::test::fillNoise (left.data(), (int) left.size(), 1);
    varnel::test::fillNoise (right.data(), (int) right.size(), 2);
    process (*engine, left, right);

    // Collects s1 and s2 of both stages in all eight sections, 32 values in a fixed order, so two
    // snapshots can be compared directly.
    const auto statesOf = [&engine] {
        std::vector<double> states;
        for (auto& section : engine->sections)
            for (size_t stage = 0; stage < 2; ++stage)
                states.insert (states.end(), { section.stages()[stage].s1, section.stages()[stage].s2 });
        return states;
    };

    const auto running = statesOf();
    // A precondition of the test: if a state were already zero here, finding it zero after the
    // mode change would prove nothing.
    for (double s : running)
        ASSERT_NE (s, 0.0);

    // The same mode again, with new parameters: the states stay.
    engine->configure (Mode::Morph24Simple, 2000.0f, 3.0f, 0.0f, 0.8f);
    // No sample runs between the two snapshots, so exact equality is the right check.
    EXPECT_EQ (statesOf(), running);

    // Morph 12 uses four sections, but all eight are cleared, and each stage's order is brought
    // up to date so that the next coefficient update does not clear it again.
    engine->configure (Mode::Morph12, 2000.0f, 3.0f, 0.0f, 0.8f);

    for (double s : statesOf())
        EXPECT_EQ (s, 0.0);

    for (auto& section : engine->sections)
        for (size_t stage = 0; stage < 2; ++stage)
            EXPECT_EQ (section.stages()[stage].order, section.stages()[stage].coefficients.order);

    // A mode outside 0 to 29 is stored the same way and passes audio through.
    process (*engine, left, right);
    // The run just above gives the sections state again, so the zeros checked next come from this
    // mode change and not from the previous one.
    engine->configure (static_cast<Mode> (31), 1000.0f, 2.0f, 0.0f, 0.5f);
    EXPECT_EQ (engine->mode.load(), static_cast<Mode> (31));

    for (double s : statesOf())
        EXPECT_EQ (s, 0.0);

    float l = 0.125f, r = -0.75f;
    engine->processSample (l, r);
    EXPECT_EQ (l, 0.125f);
    EXPECT_EQ (r, -0.75f);
}

TEST (HVXMorphFilter, SectionsWithWeightZeroKeepRunning)
{
    // Morph 12 at morph 0 plays the low-pass alone, Barber at morph 0 voice Y alone (sections 1,
    // 3, 5 and 7): the silent sections still follow the input.
    for (const auto& [mode, numUsed] : { std::pair { Mode::Morph12, 4 }, std::pair { Mode::Barber, 8 } })
    {
        auto engine = makePreparedEngine();
        engine->configure (mode, 1000.0f, 2.0f, 0.0f, 0.0f);
        // Brings the morph position from 1.0 down to 0 before any signal arrives. The states are
        // still clear afterwards, so a non-zero state below can come only from noise that reached
        // a section whose weight was already zero.
        settle (*engine);

        std::vector<float> left (500), right (500);
        varnel::test::fillNoise (left.data(), (int) left.size(), 3);
        right = left;
        process (*engine, left, right);

        for (size_t k = 0; k < (size_t) numUsed; ++k)
            EXPECT_NE (engine->sections[k].stages()[0].s1, 0.0) << "mode " << (int) mode << ", section " << k;
    }
}

TEST (HVXMorphFilter, MorphRampAdvancesInEveryModeIncludingPassThrough)
{
    auto engine = makePreparedEngine();

    // After prepare the morph position stands at 1.0 and ramps from there (278 steps at 48 kHz).
    engine->configure (Mode::None, 1000.0f, 2.0f, 0.0f, 0.25f);

    float left = 0.5f, right = 0.5f;
    engine->processSample (left, right);
    EXPECT_EQ (left, 0.5f);
    // One step of a ramp from 1.0 to 0.25: 0.75 / 278 is about 0.0027, so the position is about
    // 0.9973.
    EXPECT_FLOAT_EQ (engine->lastMorph.load(), 1.0f - 0.75f / 278.0f);
    // exchange reads the flag and clears it, so the next check reports only movement that happened
    // after this one.
    EXPECT_TRUE (engine->morphChanged.exchange (false));

    // With the sample already run this makes 278 steps, and the ramp must land on the target
    // exactly.
    settle (*engine, 277);
    EXPECT_EQ (engine->lastMorph.load(), 0.25f);
    EXPECT_TRUE (engine->morphChanged.exchange (false));

    // The ramp has ended, so further samples must leave the cleared flag alone.
    settle (*engine, 10);
    EXPECT_FALSE (engine->morphChanged.load());

    // A new mode keeps the position and ramps on from it.
    engine->configure (Mode::Crest, 1000.0f, 2.0f, 0.0f, 0.75f);
    // 139 steps are half of the ramp from 0.25 to 0.75.
    settle (*engine, 139);
    EXPECT_NEAR (engine->lastMorph.load(), 0.5f, 1.0e-5f);
}

TEST (HVXMorphFilter, OnlyMode16AdvancesTheResonanceRamp)
{
    auto engine = makePreparedEngine();
    // A reference into the engine, so each later read sees the live ramp.
    auto& resonance = engine->getValues()[HVXMorphFilter::resonance];

    // The ramp starts at 1.0 after prepare; mode 17 leaves it standing.
    engine->configure (Mode::VowelLowPass12, 1000.0f, 3.0f, 0.0f, 0.5f);
    settle (*engine, 100);
    EXPECT_EQ (resonance.getCurrentValue(), 1.0f);
    // The ramp still has steps left: it is held, not finished.
    EXPECT_TRUE (resonance.isSmoothing());

    // Mode 16 resumes it where it stopped, one step per sample.
    engine->configure (Mode::VowelMid12, 1000.0f, 3.0f, 0.0f, 0.5f);
    settle (*engine, 100);
    // The 100 samples run in the previous mode do not count: 1 + 200 / 278 is about 1.72.
    EXPECT_NEAR (resonance.getCurrentValue(), 1.0f + 100.0f * 2.0f / 278.0f, 1.0e-4f);

    engine->configure (Mode::Snarl, 1000.0f, 3.0f, 0.0f, 0.5f);
    const float standing = resonance.getCurrentValue();
    settle (*engine, 100);
    EXPECT_EQ (resonance.getCurrentValue(), standing);
    // The target is still set in this mode although the value does not move towards it. The
    // mapping keeps 0.707 and takes 6 to 9; a resonance of 3 becomes about 4.3.
    EXPECT_NEAR (resonance.getTargetValue(), (3.0f - 0.707f) * 8.293f / 5.293f + 0.707f, 1.0e-5f);
}

//==============================================================================
TEST (HVXMorphFilter, MeasuredResponseMatchesTheSectionsCombined)
{
    // Morph positions lie on, between and outside the segment borders, so each blend form is
    // exercised away from its end points as well.
    const struct
    {
        Mode mode;
        float morph, resonance, spread;
    } cases[] = {
        { Mode::Morph12, 0.0f, 2.0f, 0.0f },
        { Mode::Morph12, 1.0f / 3.0f, 2.0f, 0.0f },
        { Mode::Morph12, 0.2f, 2.0f, 0.5f },
        { Mode::Morph12, 0.5f, 2.0f, 0.0f },
        { Mode::Morph12, 0.9f, 2.0f, 0.0f }, // the last segment fades linearly
        { Mode::Morph12, 1.0f, 2.0f, 0.0f },
        { Mode::Morph12, -0.3f, 2.0f, 0.0f }, // below 0 behaves like 0
        { Mode::Morph12, 1.4f, 2.0f, 0.0f },  // above 1 like 1
        { Mode::Morph24Simple, 0.55f, 1.5f, 0.0f },
        { Mode::Morph24, 0.0f, 1.5f, 0.0f },
        { Mode::Morph24, 0.8f, 1.5f, 0.0f },
        { Mode::CrestSimple, 0.4f, 2.0f, 0.0f },
        { Mode::Crest, 0.6f, 2.0f, 0.0f },
        { Mode::BassMorphSimple, 0.95f, 2.0f, 0.0f },
        { Mode::BassMorph, 0.4f, 2.0f, 0.0f },
        { Mode::ShiftySimple, 0.2f, 2.0f, 0.0f },
        { Mode::Shifty, 0.3f, 2.0f, 0.0f },
        { Mode::Shifty, 0.7f, 2.0f, 0.0f },
        { Mode::TransferSimple, 0.3f, 2.0f, 0.0f },
        { Mode::Transfer, 0.8f, 2.0f, 0.0f },
        { Mode::ScatterSimple, 0.1f, 2.0f, 0.0f },
        { Mode::Scatter, 0.55f, 2.0f, 0.0f },
        { Mode::BandReject, 0.5f, 2.0f, 0.0f },
        { Mode::VariNotch, 0.5f, 2.0f, 0.0f },
        { Mode::DualBandPass, 0.3f, 2.0f, 0.0f },
        { Mode::VowelMid12, 0.3f, 4.0f, 0.0f },
        { Mode::VowelLowPass12, 0.6f, 3.0f, 0.0f },
        { Mode::VowelLowPass24, 0.1f, 3.0f, 0.0f },
        { Mode::VowelMid24, 0.85f, 3.0f, 0.0f },
        { Mode::VowelFull24, 0.6f, 3.0f, 0.0f },
        { Mode::Barber, 0.1f, 2.0f, 0.0f },
        { Mode::Barber, 0.5f, 2.0f, -0.4f },
        { Mode::Barber, 1.25f, 2.0f, 0.0f }, // the barber modes fold the position itself, not 1
        { Mode::LowPassBarber, 0.3f, 2.0f, 0.0f },
        { Mode::LowPassBarber, 0.625f, 2.0f, 0.0f },
        { Mode::LowPassBarber, 1.2f, 2.0f, 0.0f },
        { Mode::Flutter, 0.7f, 2.0f, 0.0f },
        { Mode::Snarl, 0.5f, 2.0f, 0.0f },
        { Mode::Howl, 0.3f, 2.0f, 0.0f },
        { Mode::Series, 0.75f, 2.0f, 0.0f },
        { Mode::LowPassHarmonicBands, 0.2f, 2.0f, 0.0f },
        { Mode::LowPassHarmonicBands, 0.7f, 2.0f, 0.0f },
        { Mode::HarmonicPeaks, 0.5f, 2.0f, 0.0f },
        { Mode::HarmonicBands, 0.9f, 2.0f, 0.0f },
    };

    const double frequencies[] = { 250.0, 700.0, 1000.0, 1400.0, 3000.0, 6500.0 };
    constexpr int numSamples = 24000;
    // Only the last 16384 of the 24000 samples are measured. The first 7616 let the filters'
    // start-up transient die away.
    constexpr int measured = 16384;
    constexpr float amplitude = 0.25f;

    for (const auto& c : cases)
    {
        for (double frequency : frequencies)
        {
            // A new engine for each frequency keeps the states of one run out of the next.
            auto engine = makePreparedEngine();
            engine->configure (c.mode, 1000.0f, c.resonance, c.spread, c.morph);
            // Once the ramps have ended the coefficients are constant, and a single complex
            // response can describe the whole run.
            settle (*engine);

            std::vector<float> left ((size_t) numSamples), right ((size_t) numSamples);
            varnel::test::fillSine (left.data(), numSamples, sampleRate, frequency, amplitude);
            right = left;
            process (*engine, left, right);

            // The position the engine really used, which may lie outside 0 to 1; expectedResponse
            // does its own clamping or folding.
            const double g = engine->lastMorph.load();

            for (bool leftChannel : { true, false })
            {
                const auto expected = std::abs (expectedResponse (*engine, c.mode, g, frequency, leftChannel));
                // The expected level includes the input amplitude. At 0.25 that is about -12 dB,
                // so the -60 dB limit below skips responses under about -48 dB.
                const auto expectedDb = varnel::test::gainToDb (expected * amplitude);

                if (expectedDb < -60.0)
                    continue; // too deep in a notch for the measurement

                const auto& output = leftChannel ? left : right;
                const auto measuredDb = varnel::test::magnitudeDbAt (output.data() + numSamples - measured, measured,
                                                                     sampleRate, frequency);

                // Deeper levels get a wider tolerance, because near a notch a small error in the
                // signal makes a large one in decibels.
                EXPECT_NEAR (measuredDb, expectedDb, expectedDb < -40.0 ? 0.5 : 0.05)
                    << "mode " << (int) c.mode << ", morph " << c.morph << ", " << frequency << " Hz, "
                    << (leftChannel ? "left" : "right");
            }
        }
    }
}

TEST (HVXMorphFilter, NoClickWhenMorphSweepsAcrossSegmentBorders)
{
    // A slow sine through each mode while the morph position sweeps from 0 to 1 over 1.5 s, set
    // once per sub-block as the filter node does. A jump between segments would show as a step
    // far above what the sine's own slope allows.
    constexpr int numSamples = 72000;
    constexpr float amplitude = 0.5f;
    constexpr double frequency = 220.0;
    // The steepest step between two samples of the plain sine: 0.5 * 2 pi * 220 / 48000, about
    // 0.0144. The limit at the end is twice that, about 0.0288, which leaves room for some gain in
    // the filter.
    const double sineStep = amplitude * juce::MathConstants<double>::twoPi * frequency / sampleRate;

    for (int value : { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 21, 22, 23, 27, 29 })
    {
        const auto mode = static_cast<Mode> (value);
        auto engine = makePreparedEngine();
        engine->configure (mode, 1000.0f, 1.0f, 0.0f, 0.0f);
        // Takes the position from 1.0 to the sweep's start at 0, so that the initial ramp is not
        // part of the measurement.
        settle (*engine);

        std::vector<float> left ((size_t) numSamples), right ((size_t) numSamples);
        varnel::test::fillSine (left.data(), numSamples, sampleRate, frequency, amplitude);
        right = left;

        double largestStep = 0.0;
        float previous = 0.0f;

        for (int start = 0; start < numSamples; start += subBlockSize)
        {
            // The last sub-block starts at numSamples - subBlockSize, so the position reaches
            // exactly 1 there. The mode stays the same, so the section states carry on through the
            // sweep.
            engine->configure (mode, 1000.0f, 1.0f, 0.0f, (float) start / (float) (numSamples - subBlockSize));

            for (int i = start; i < start + subBlockSize; ++i)
            {
                engine->processSample (left[(size_t) i], right[(size_t) i]);

                // The first sample has no predecessor to compare with.
                if (i > 0)
                    largestStep = std::max (largestStep, (double) std::abs (left[(size_t) i] - previous));

                // Kept across sub-blocks, so a jump at a border between two configure calls is
                // measured too.
                previous = left[(size_t) i];
            }
        }

        EXPECT_LT (largestStep, 2.0 * sineStep) << "mode " << value;
    }
}

TEST (HVXMorphFilter, AllModesAllocateNothingAndStayFiniteAtExtremes)
{
    // The upper value lies above the Nyquist frequency of 24 kHz, and the halving below takes the
    // lowest one down to 0.5 Hz.
    const float cutoffs[] = { 1.0f, 20.0f, 20000.0f, 40000.0f };
    const float morphs[] = { 0.0f, 1.0f };
    const float spreads[] = { -1.0f, 1.0f };

    std::vector<float> left (4096), right (4096);
    varnel::test::fillNoise (left.data(), (int) left.size(), 7);
    varnel::test::fillNoise (right.data(), (int) right.size(), 8);
    const auto inputLeft = left, inputRight = right;

    for (int value = 0; value <= 30; ++value)
    {
        const auto mode = static_cast<Mode> (value);

        // The highest resonance value each kind of type receives.
        const bool vowel = value >= 16 && value <= 20;
        const bool creative = value == 3 || value == 7 || value >= 21;
        const float resonances[] = { 0.70710677f, vowel ? 10.41f : creative ? 6.0f
                                                                            : 36.0f };

        // One engine serves all 32 combinations of a mode, so each starts from the states and ramp
        // positions the one before left behind.
        auto engine = makePreparedEngine();

        for (float cutoff : cutoffs)
            for (float resonance : resonances)
                for (float morph : morphs)
                    for (float spread : spreads)
                    {
                        // The buffers are refilled before counting starts, because processing
                        // overwrote them.
                        left = inputLeft;
                        right = inputRight;
                        // Collected in a flag and checked after the counted scope, so no
                        // per-sample test assertion runs while allocations are counted.
                        bool finite = true;

                        {
                            ScopedAllocationCounter allocations;

                            for (size_t start = 0; start < left.size(); start += subBlockSize)
                            {
                                // Automation: the morph position and cutoff move every sub-block.
                                const float wobble = (start / subBlockSize) % 2 == 0 ? 1.0f : 0.5f;
                                // A new target arrives every 32 samples, long before a 278-step
                                // ramp can end, so the cutoff keeps moving and its coefficients
                                // keep being redesigned.
                                engine->configure (mode, cutoff * wobble, resonance, spread, morph * wobble);

                                for (size_t i = start; i < start + subBlockSize; ++i)
                                {
                                    engine->processSample (left[i], right[i]);
                                    finite = finite && std::isfinite (left[i]) && std::isfinite (right[i]);
                                }
                            }

                            EXPECT_EQ (allocations.getCount(), 0u) << "mode " << value;
                        }

                        EXPECT_TRUE (finite) << "mode " << value << ", cutoff " << cutoff << ", resonance "
                                             << resonance << ", morph " << morph << ", spread " << spread;
                    }
    }
}

static void checkBlockPathMatchesTheSampleBySamplePathBitForBit()
{
    // processBlock designs each section's ramping frames ahead, side by side, and lets sections
    // whose values step alike share designs; every output sample, coefficient record and flag must
    // stay bit for bit those of processSample run frame by frame. The run goes through every mode,
    // with chunks shorter and longer than a design run and than a ramp, cutoff, resonance, spread
    // and morph all moving, spread crossing 0, and the modes changing under running ramps.
    const int chunkLengths[] = { 1, 31, 32, 33, 7, 100, 300, 5, 64, 290 };
    const float cutoffs[] = { 300.0f, 2500.0f, 90.0f, 12000.0f, 23999.0f, 1.0f, 700.0f, 5000.0f, 40.0f, 1500.0f };
    const float resonances[] = { 0.70710677f, 3.0f, 12.0f, 1.2f, 36.0f, 0.9f, 6.0f, 2.0f, 0.70710677f, 9.0f };
    const float spreads[] = { 0.0f, 0.3f, -0.5f, 0.0f, 1.0f, -1.0f, 0.0f, 0.2f, 0.0f, -0.1f };
    const float morphs[] = { 0.0f, 0.4f, 1.0f, 0.66f, 0.1f, 0.95f, 0.5f, 0.33f, 0.8f, 0.2f };
    // Values outside 0 to 29 stand between the later entries, so the run also leaves a filter mode
    // for pass-through and comes back to it.
    const int modes[] = { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20,
                          21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 2, 40, 2 };

    auto plain = makePreparedEngine();
    auto blocked = makePreparedEngine();

    std::vector<float> inputLeft (300), inputRight (300);
    varnel::test::fillNoise (inputLeft.data(), 300, 21);
    varnel::test::fillNoise (inputRight.data(), 300, 22);
    // Compares representations instead of values, so 0.0 and -0.0 count as different. The size
    // selects the type, and floats are widened afterwards so both kinds share one return type.
    const auto bits = [] (auto x) {
        if constexpr (sizeof (x) == 8)
            return std::bit_cast<uint64_t> (x);
        else
            return (uint64_t) std::bit_cast<uint32_t> (x);
    };
    // Runs on across modes, so the length sequence does not restart with each one: the second mode
    // begins at chunk 6 with 300 samples, more than a whole ramp.
    int chunk = 0;

    for (const int value : modes)
    {
        const auto mode = static_cast<Mode> (value);

        for (int step = 0; step < 6; ++step, ++chunk)
        {
            const auto k = (size_t) (chunk * 7 + step) % 10;
            const auto length = chunkLengths[(size_t) chunk % 10];

            // Both engines get identical calls in the same order, since their histories must match
            // for the states to match.
            for (auto* engine : { plain.get(), blocked.get() })
                engine->configure (mode, cutoffs[k], resonances[k], spreads[k], morphs[k]);

            // Fresh copies for each chunk, because both paths work in place. The buffers hold 300
            // samples, the longest chunk.
            auto left = inputLeft, right = inputRight, expectedLeft = inputLeft, expectedRight = inputRight;

            for (int i = 0; i < length; ++i)
                plain->processSample (expectedLeft[(size_t) i], expectedRight[(size_t) i]);

            blocked->processBlock (left.data(), right.data(), length);

            const auto where = "mode " + std::to_string (value) + ", chunk " + std::to_string (chunk);

            // A failed ASSERT leaves this function at the first difference, before the diverged
            // engines can report follow-on errors in later chunks.
            for (size_t i = 0; i < (size_t) length; ++i)
            {
                ASSERT_EQ (bits (left[i]), bits (expectedLeft[i])) << where << ", left sample " << i;
                ASSERT_EQ (bits (right[i]), bits (expectedRight[i])) << where << ", right sample " << i;
            }

            EXPECT_EQ (bits (blocked->lastMorph.load()), bits (plain->lastMorph.load())) << where;

            // Covers all sections, including those the mode does not use, so state that would only
            // matter after the next mode change is compared as well.
            for (size_t s = 0; s < HVXMorphFilter::numSections; ++s)
            {
                const auto& a = blocked->sections[s];
                const auto& b = plain->sections[s];
                ASSERT_EQ (a.leftCoefficients(), b.leftCoefficients()) << where << ", section " << s;
                ASSERT_EQ (a.rightCoefficients(), b.rightCoefficients()) << where << ", section " << s;
                ASSERT_EQ (a.needsUpdate(), b.needsUpdate()) << where << ", section " << s;

                for (size_t stage = 0; stage < 2; ++stage)
                {
                    ASSERT_EQ (bits (a.stages()[stage].s1), bits (b.stages()[stage].s1)) << where << ", section " << s;
                    ASSERT_EQ (bits (a.stages()[stage].s2), bits (b.stages()[stage].s2)) << where << ", section " << s;
                }

                // Equal current values show that both ramps took the same number of steps, even in
                // a section whose output is not heard.
                for (size_t v = 0; v < 4; ++v)
                    ASSERT_EQ (bits (a.getValues()[v].getCurrentValue()), bits (b.getValues()[v].getCurrentValue()))
                        << where << ", section " << s << ", value " << v;
            }
        }
    }
}

TEST (HVXMorphFilter, BlockPathMatchesTheSampleBySamplePathBitForBit)
{
    // Both lane widths: the processor's widest, and the baseline every build has.
    for (const bool wide : { true, false })
    {
        SCOPED_TRACE (wide ? "wide lanes" : "baseline lanes");
        // Must be a named object, so that the chosen width holds until the end of the iteration.
        // Both engines are created inside the call and therefore prepared and run under it.
        const varnel::test::ScopedLaneWidth width (wide);
        checkBlockPathMatchesTheSampleBySamplePathBitForBit();
    }
}

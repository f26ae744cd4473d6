/*
 * Checks how a filter type, cutoff, resonance, spread and morph position turn into concrete
 * settings of the cascade, morph, comb and phaser engines. Most tests build a prepared filter,
 * call configure and read the smoothing targets, which hold the requested values before any audio
 * has run. The expected numbers come from formulas written out here in double precision, or from
 * the engine's own morph set-up, and are compared section by section in order. A few tests also
 * process blocks, where the result depends on rendered samples, settled delays or the reset that
 * follows a type change.
 */
#include "dsp/HVXFilterTypeSetup.h"
#include "dsp/HVXMorphSetup.h"

#include "support/AudioTestHelpers.h"
#include "support/HVXVarnelFilterTestAccess.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace varnel::test;

namespace
{
// makeFilter uses this rate unless told otherwise, so the expected Nyquist limit in the morph test
// is 22050 Hz.
constexpr float sampleRate = 44100.0f;
constexpr int blockSize = 64;
// The float nearest to 1/sqrt(2), the Q at zero resonance; exact comparisons below rely on getting
// this very value.
constexpr float q0 = 0.70710677f;

using Setup = HVXFilterTypeSetup;
using Design = HVXIIRFilter::ResponseType;

// The filter is prepared for blocks of 64, and the tests that render audio pass blocks of that
// length.
std::unique_ptr<HVXVarnelFilter> makeFilter (float rate = sampleRate)
{
    auto filter = std::make_unique<HVXVarnelFilter>();
    filter->prepare (rate, (float) blockSize);
    return filter;
}

// The Q of a resonance, worked out in double precision from its definition.
double expectedQ (double r)
{
    // The sign is dropped and magnitudes from 1 upwards give 36. Between the ends the curve is
    // exponential: 0.5 gives (10 - 1) / 99 x 35.292892 + 0.7071, about 3.92, far below the
    // midpoint of the range.
    r = std::abs (r);
    return r == 0.0 ? 0.70710677 : (r >= 1.0 ? 36.0 : (std::pow (100.0, r) - 1.0) / 99.0 * 35.292892 + 0.70710677);
}

// Gives the Q expected of the Peak sections in the notch and peak types. The weight on q grows
// from 0.5 at 0.7071 to about 0.896 at 36, so the result goes from about 0.884 to about 16.84.
double peakShape (double q)
{
    return (((q / 0.70710677 - 1.0) * 0.5 / 63.0 + 0.5) * q + 1.414) * 0.5;
}

// Offsets the level of q by 3.0103 dB so that a Q of 0.7071 gives 0 dB; 36 gives about 34.1 dB.
// The lower bound stops a rounding error at zero resonance from turning into a tiny cut.
double peakGain (double q)
{
    return std::max (0.0, 20.0 * std::log10 (q) + 3.0103);
}

// What one section should hold, with the frequency relative to the cutoff so that a table row
// works for whichever cutoff the test picks.
struct SectionExpectation
{
    Design type;
    float frequencyFactor; // of the cutoff
    double q;
    // In decibels, whereas the section's smoothed gain is linear; expectSection converts before
    // comparing.
    double gainDb;
};

// Compares smoothing targets, not current values, so it can run right after configure without
// waiting for a ramp.
void expectSection (const HVXVarnelFilter::Section& section, float cutoff, float spread, const SectionExpectation& e,
                    const std::string& context)
{
    using S = HVXVarnelFilter::Section;
    EXPECT_EQ (section.getResponseType(), e.type) << context;
    EXPECT_NEAR (section.smoothedValue (S::ValueIndex::cutoff).getTargetValue(), cutoff * e.frequencyFactor, 1e-3) << context;
    // The tolerance is absolute up to a Q of 1 and relative above it: at 36 it allows 7.2e-4,
    // since float error grows with the value.
    EXPECT_NEAR (section.smoothedValue (S::ValueIndex::q).getTargetValue(), e.q, 2e-5 * std::max (1.0, e.q)) << context;
    const double gain = std::pow (10.0, e.gainDb / 20.0);
    // The fixed part of the tolerance covers small gains and the relative part covers large ones,
    // such as a 34 dB peak with a linear gain of about 51.
    EXPECT_NEAR (section.smoothedValue (S::ValueIndex::gain).getTargetValue(), gain, 1e-6 + 1e-5 * gain) << context;
    // Spread must arrive unchanged, so it is compared exactly.
    EXPECT_EQ (section.smoothedValue (S::ValueIndex::spread).getTargetValue(), spread) << context;
}
} // namespace

TEST (HVXFilterTypeSetup, ResonanceFeedbackAndSpreadLaws)
{
    // Includes negative values, which must act by magnitude, and 3, which must saturate at the
    // same Q as 1.
    for (float r : { 0.0f, 0.25f, -0.5f, 0.999f, 1.0f, -1.0f, 3.0f })
        EXPECT_NEAR (Setup::resonanceToQ (r), expectedQ (r), 1e-5 * expectedQ (r)) << r;

    // Both ends must be met exactly, not just closely, because other code and tests compare
    // against these values.
    EXPECT_EQ (Setup::resonanceToQ (0.0f), q0);
    EXPECT_EQ (Setup::resonanceToQ (1.0f), 36.0f);

    // Resonance 0 gives -0: every feedback the table writes takes the sign it would at -1.
    EXPECT_EQ (Setup::feedbackFromResonance (0.0f), 0.0f);
    // The comparison above treats 0 and -0 as equal, so the sign bit needs its own check.
    EXPECT_TRUE (std::signbit (Setup::feedbackFromResonance (0.0f)));
    // This is 0.99999 as a float: full resonance stays just under a feedback of 1, and 4 must
    // saturate at the same value.
    EXPECT_EQ (Setup::feedbackFromResonance (1.0f), 0.999989986f);
    EXPECT_EQ (Setup::feedbackFromResonance (-1.0f), -0.999989986f);
    EXPECT_EQ (Setup::feedbackFromResonance (4.0f), 0.999989986f);
    // The magnitude follows a square root: 0.25 gives 0.5 times the maximum, and the sign of the
    // resonance carries over.
    EXPECT_NEAR (Setup::feedbackFromResonance (0.25f), 0.5 * 0.99999, 1e-6);
    EXPECT_NEAR (Setup::feedbackFromResonance (-0.25f), -0.5 * 0.99999, 1e-6);

    const struct
    {
        float spread, left, right;
    } spreads[] = {
        { 1.0f, 500.0f, 3000.0f },
        { -1.0f, 3000.0f, 500.0f },
        { 0.0f, 1000.0f, 1000.0f },
        { 0.5f, 750.0f, 2000.0f },
    };

    for (const auto& s : spreads)
    {
        // For a spread from 0 to 1 the rows follow left = 1 - s/2 and right = 1 + 2s times the
        // cutoff, so 0.5 gives 750 and 2000. A spread of -1 swaps the channels of +1.
        const auto [left, right] = Setup::spreadLaw (1000.0f, s.spread);
        EXPECT_EQ (left, s.left) << s.spread;
        EXPECT_EQ (right, s.right) << s.spread;
    }
}

TEST (HVXFilterTypeSetup, StagedSectionsFormButterworthFiltersAtZeroResonance)
{
    // The Qs of the Butterworth filters of order 4, 6 and 8, section by section.
    const std::vector<std::vector<double>> butterworth {
        { 0.5411961, 1.3065630 },
        { 0.5176381, 0.7071068, 1.9318517 },
        { 0.5097956, 0.6013449, 0.8999762, 2.5629154 },
    };

    // n second-order sections make a filter of order 2n, so the table row for n is found at n - 2.
    for (int n = 2; n <= 4; ++n)
    {
        // At zero resonance the factor is q0 for each section count; fixed ratios then spread it,
        // as in 0.7071 x 0.7653669 = 0.5411961 for the first of two.
        EXPECT_NEAR (Setup::stagingFactor (q0, n), q0, 1e-7) << n;
        const auto qs = Setup::stagedQs (q0, n);

        for (size_t k = 0; k < (size_t) n; ++k)
            EXPECT_NEAR (qs[k], butterworth[(size_t) n - 2][k], 2e-6) << n << " " << k;
    }

    // At full resonance x is 36, 24 and 18 times q0 for 2, 3 and 4 sections.
    EXPECT_NEAR (std::pow (Setup::stagingFactor (36.0f, 2), 2.0f), 36.0 * q0, 1e-3);
    // The square root of 36 x 0.70710677 = 25.456, since the n-th root shares the resonance over n
    // sections.
    EXPECT_NEAR (Setup::stagingFactor (36.0f, 2), 5.0454, 1e-4);
    EXPECT_NEAR (std::pow (Setup::stagingFactor (36.0f, 3), 3.0f), 24.0 * q0, 1e-3);
    EXPECT_NEAR (std::pow (Setup::stagingFactor (36.0f, 4), 4.0f), 18.0 * q0, 1e-3);
}

// Every Basic type's sections, at a resonance in the middle of the range and at its ends.
TEST (HVXFilterTypeSetup, BasicTypesSetTheirSections)
{
    constexpr float c = 1000.0f;
    constexpr float spread = 0.3f;

    for (float r : { 0.0f, 0.6f, 1.0f })
    {
        const double q = expectedQ (r);
        // Maps q linearly and takes the n-th root. For two sections, q = 0.7071 gives sqrt(0.5) =
        // 0.7071 and q = 36 gives sqrt(24.956 + 0.5) = 5.045, the same value the staging test
        // expects.
        const auto staged = [q] (int n) {
            const double a[] = { 0.49999997, 0.35355338, 0.24999999 };
            const double k[] = { 24.955845, 16.61701, 12.477922 };
            return std::pow ((q - 0.70710677) * k[n - 2] / 35.292892 + a[n - 2], 1.0 / n);
        };
        const double s2 = staged (2), s3 = staged (3), s4 = staged (4);
        // The Peak section added to a one-pole filter gets a much narrower Q range: q = 36 becomes
        // about 2.56, while zero resonance stays at 0.7071.
        const double onePolePeakQ = (q - 0.70710677) * 0.70710677 / 13.435029 + 0.70710677;

        // A first-order section has no resonance of its own, so LowPass6 and HighPass6 pair it
        // with a Peak at the cutoff. Notch1 puts its peaks an octave above and below, at 2000 and
        // 500 Hz here, while Notch2 puts its notches there and the peak at the cutoff. Peak splits
        // its gain over two sections, about 15.6 dB each at full resonance.
        const struct
        {
            HVXFilterMode mode;
            // Order matters, because each entry is compared with the section of the same index.
            std::vector<SectionExpectation> sections;
        } cases[] = {
            { HVXFilterMode::LowPass6, { { Design::LowPass1, 1.0f, q0, 0.0 }, { Design::Peak, 1.0f, onePolePeakQ, peakGain (q) } } },
            { HVXFilterMode::LowPass12, { { Design::LowPass2, 1.0f, q, 0.0 } } },
            { HVXFilterMode::LowPass24, { { Design::LowPass2, 1.0f, s2 * 0.7653669, 0.0 }, { Design::LowPass2, 1.0f, s2 * 1.8477591, 0.0 } } },
            // clang-format off
            { HVXFilterMode::LowPass36, { { Design::LowPass2, 1.0f, s3 * 0.73205084, 0.0 }, { Design::LowPass2, 1.0f, s3, 0.0 },
                                          { Design::LowPass2, 1.0f, s3 * 2.7320518, 0.0 } } },
            { HVXFilterMode::LowPass48, { { Design::LowPass2, 1.0f, s4 * 0.7209599, 0.0 }, { Design::LowPass2, 1.0f, s4 * 0.85043013, 0.0 },
                                          { Design::LowPass2, 1.0f, s4 * 1.2727587, 0.0 }, { Design::LowPass2, 1.0f, s4 * 3.6245112, 0.0 } } },
            // clang-format on
            { HVXFilterMode::HighPass6, { { Design::HighPass1, 1.0f, q0, 0.0 }, { Design::Peak, 1.0f, onePolePeakQ, peakGain (q) } } },
            { HVXFilterMode::HighPass12, { { Design::HighPass2, 1.0f, q, 0.0 } } },
            // clang-format off
            { HVXFilterMode::HighPass36, { { Design::HighPass2, 1.0f, s3 * 0.73205084, 0.0 }, { Design::HighPass2, 1.0f, s3, 0.0 },
                                           { Design::HighPass2, 1.0f, s3 * 2.7320518, 0.0 } } },
            // clang-format on
            { HVXFilterMode::BandPass12, { { Design::BandPass, 1.0f, q, 0.0 } } },
            // clang-format off
            { HVXFilterMode::BandPass48, { { Design::BandPass, 1.0f, s4 * 0.7209599, 0.0 }, { Design::BandPass, 1.0f, s4 * 0.85043013, 0.0 },
                                           { Design::BandPass, 1.0f, s4 * 1.2727587, 0.0 }, { Design::BandPass, 1.0f, s4 * 3.6245112, 0.0 } } },
            { HVXFilterMode::Notch1, { { Design::Notch, 1.0f, (q - 0.70710677) * 0.5411961 / 35.292892 + 0.5411961, 0.0 },
                                       { Design::Notch, 1.0f, (q - 0.70710677) * 1.306563 / 35.292892 + 1.306563, 0.0 },
                                       { Design::Peak, 2.0f, peakShape (q * 0.5), peakGain (q) },
                                       { Design::Peak, 0.5f, peakShape (q * 0.5), peakGain (q) } } },
            { HVXFilterMode::Notch2, { { Design::Notch, 2.0f, q0, 0.0 }, { Design::Notch, 0.5f, q0, 0.0 },
                                       { Design::Peak, 1.0f, peakShape (q * 0.25), peakGain (q) + 3.0 } } },
            { HVXFilterMode::Peak, { { Design::Peak, 1.0f, peakShape (1.5 * s2 * 0.7653669), 0.5 * std::max (0.0, 20.0 * std::log10 (q)) },
                                     { Design::Peak, 1.0f, peakShape (1.5 * s2 * 1.8477591), 0.5 * std::max (0.0, 20.0 * std::log10 (q)) } } },
            // clang-format on
        };

        for (const auto& testCase : cases)
        {
            auto filter = makeFilter();
            filter->configure (testCase.mode, c, r, spread, 0.0f);
            const auto context = std::string (HVXFilterModes::getName (testCase.mode)) + " r=" + std::to_string (r);

            // An assertion instead of an expectation, so that a wrong count ends the test before
            // the loop asks for a section beyond the active ones.
            ASSERT_EQ (filter->getNumActiveSections(), testCase.sections.size()) << context;
            EXPECT_EQ (filter->getEngine(), HVXFilterEngine::Cascade);

            for (size_t k = 0; k < testCase.sections.size(); ++k)
            {
                expectSection (filter->getSection (k), c, spread, testCase.sections[k], context + " section " + std::to_string (k));
                // The Q reported by the filter must be exactly the section's own target, whatever
                // small error the formula comparison allowed.
                EXPECT_EQ (filter->getSectionQ (k), filter->getSection (k).smoothedValue (HVXVarnelFilter::Section::ValueIndex::q).getTargetValue()) << context;
            }
        }
    }
}

TEST (HVXFilterTypeSetup, OnePoleResonancePeakIsFlatAtZeroResonance)
{
    auto filter = makeFilter();
    filter->configure (HVXFilterMode::LowPass6, 800.0f, 0.0f, 0.0f, 0.0f);

    using S = HVXVarnelFilter::Section;
    // Compared exactly: Q must be q0 and the linear gain exactly 1, so that the added Peak leaves
    // the one-pole response untouched.
    EXPECT_EQ (filter->getSection (1).smoothedValue (S::ValueIndex::q).getTargetValue(), q0);
    EXPECT_EQ (filter->getSection (1).smoothedValue (S::ValueIndex::gain).getTargetValue(), 1.0f);
}

TEST (HVXFilterTypeSetup, NegativeResonanceCountsAsZeroOutsideCombAndPhaser)
{
    // One type from the cascade engine and one from the morph engine, as the two take their
    // resonance by different paths.
    for (const auto mode : { HVXFilterMode::LowPass24, HVXFilterMode::Crest })
    {
        auto negative = makeFilter();
        auto zero = makeFilter();
        negative->configure (mode, 700.0f, -0.7f, 0.0f, 0.2f);
        zero->configure (mode, 700.0f, 0.0f, 0.0f, 0.2f);

        std::vector<float> l1 (blockSize), r1 (blockSize);
        fillNoise (l1.data(), blockSize, 1);
        fillNoise (r1.data(), blockSize, 2);
        // Both filters must receive identical input, since the outputs are compared bit for bit.
        auto l2 = l1, r2 = r1;
        negative->processBlock (l1.data(), r1.data(), blockSize);
        zero->processBlock (l2.data(), r2.data(), blockSize);

        // The negative value is already replaced in the stored resonance, not just ignored when
        // the sections are computed.
        EXPECT_EQ (negative->getResonance(), 0.0f);
        EXPECT_EQ (l1, l2) << HVXFilterModes::getName (mode);
        EXPECT_EQ (r1, r2) << HVXFilterModes::getName (mode);
    }
}

// The morph engine gets the internal mode of the type, the Q (or the compressed value of the
// Creative and Formant groups) and the morph position (fixed for the two Series types).
TEST (HVXFilterTypeSetup, MorphTypesConfigureTheirInternalModes)
{
    // Maps q linearly and takes a square root, so q = 0.7071 stays about 0.7071. With the 35.5
    // span q = 36 becomes 6; the larger 53.5 span has a larger denominator too and ends at about
    // 5.99.
    const auto compressed = [] (double q, double span, double denominator) { return std::sqrt ((q - 0.70710677) * span / denominator + 0.49999997); };
    // Stretches q to the range 1 to 108 before the compression, so the value runs from about 0.89
    // at zero resonance to about 10.4 at full resonance.
    const auto vowel = [] (double q) { return std::sqrt (((q - 0.70710677) * 107.0 / 35.292892 + 1.0 - 0.70710677) * 35.5 / 35.292892 + 0.49999997); };

    constexpr float c = 900.0f, spread = -0.2f, morph = 0.35f;

    for (float r : { 0.0f, 0.5f, 1.0f })
    {
        const double q = expectedQ (r);
        const struct
        {
            HVXFilterMode mode;
            int internalMode;
            double value;
            // SeriesOdd and SeriesEven share internal mode 26 and differ by a fixed position, 0
            // against 1, and by their compression constants. The other rows pass the control value
            // through.
            float position;
        } cases[] = {
            { HVXFilterMode::Morph12, 0, q, morph },
            { HVXFilterMode::Morph24, 2, q, morph },
            { HVXFilterMode::Crest, 4, q, morph },
            { HVXFilterMode::BassMorph, 6, q, morph },
            { HVXFilterMode::Shifty, 8, q, morph },
            { HVXFilterMode::Transfer, 10, q, morph },
            { HVXFilterMode::Scatter, 12, q, morph },
            { HVXFilterMode::Barber, 21, compressed (q, 53.5, 53.292892), morph },
            { HVXFilterMode::LowPassBarber, 22, compressed (q, 53.5, 53.292892), morph },
            { HVXFilterMode::Flutter, 23, compressed (q, 35.5, 35.292892), morph },
            { HVXFilterMode::Snarl, 24, compressed (q, 35.5, 35.292892), morph },
            { HVXFilterMode::Howl, 25, compressed (q, 35.5, 35.292892), morph },
            { HVXFilterMode::SeriesOdd, 26, compressed (q, 31.899998, 31.69289), 0.0f },
            { HVXFilterMode::SeriesEven, 26, compressed (q, 33.7, 33.492893), 1.0f },
            { HVXFilterMode::VowelMid12, 16, vowel (q), morph },
            { HVXFilterMode::VowelLowPass12, 17, vowel (q), morph },
            { HVXFilterMode::VowelMid24, 19, vowel (q), morph },
            { HVXFilterMode::VowelLowPass24, 18, vowel (q), morph },
            { HVXFilterMode::VowelFull24, 20, vowel (q), morph },
            { HVXFilterMode::VariNotch, 14, q, morph },
            { HVXFilterMode::DualBandPass, 15, q, morph },
        };

        for (const auto& testCase : cases)
        {
            const auto context = std::string (HVXFilterModes::getName (testCase.mode)) + " r=" + std::to_string (r);
            EXPECT_EQ ((int) Setup::morphInternalMode (testCase.mode), testCase.internalMode) << context;
            // The tolerance scales with the value, which reaches 36 in the rows that use q
            // directly.
            EXPECT_NEAR (Setup::morphResonanceValue (testCase.mode, Setup::resonanceToQ (r)), testCase.value, 2e-5 * testCase.value) << context;

            auto filter = makeFilter();
            filter->configure (testCase.mode, c, r, spread, morph);
            EXPECT_EQ (filter->getEngine(), HVXFilterEngine::Morph) << context;
            EXPECT_EQ ((int) filter->getMorphFilter().mode.load(), testCase.internalMode) << context;
            EXPECT_EQ (filter->getMorphFilter().getValues()[HVXMorphFilter::morph].getTargetValue(), testCase.position) << context;

            // The sections are those of the engine's own set-up for that mode and value.
            const auto reference = HVXMorphSetup::compute (static_cast<HVXMorphFilter::InternalMode> (testCase.internalMode), c,
                                                           Setup::morphResonanceValue (testCase.mode, Setup::resonanceToQ (r)),
                                                           testCase.position);

            // Both sides come from the same float computation, so type, Q and frequency can be
            // compared exactly.
            for (size_t k = 0; k < (size_t) reference.numSections; ++k)
            {
                const auto& section = filter->getMorphFilter().sections[k];
                EXPECT_EQ (section.getResponseType(), reference.sections[k].type) << context;
                // The reference frequency is not limited to the band, while the section's target
                // is; a computed 30000 Hz would be expected as 22050 here.
                EXPECT_EQ (section.getValues()[0].getTargetValue(), juce::jlimit (1.0f, sampleRate * 0.5f, reference.sections[k].frequency)) << context;
                EXPECT_EQ (section.getValues()[1].getTargetValue(), reference.sections[k].q) << context;
                EXPECT_EQ (section.getValues()[3].getTargetValue(), spread) << context;
            }
        }
    }
}

TEST (HVXFilterTypeSetup, SeriesTypesIgnoreTheMorphControl)
{
    for (const auto mode : { HVXFilterMode::SeriesOdd, HVXFilterMode::SeriesEven })
    {
        std::vector<std::vector<float>> outputs;

        for (float morph : { 0.0f, 0.5f, 1.0f })
        {
            auto filter = makeFilter();
            // Twenty blocks let the state build up over 1280 samples, so a difference in morph
            // position would have time to show in the output.
            std::vector<float> left (blockSize * 20), right (blockSize * 20);
            fillNoise (left.data(), (int) left.size(), 11);
            fillNoise (right.data(), (int) right.size(), 12);

            for (size_t start = 0; start < left.size(); start += blockSize)
            {
                // Configuring before each block repeats the morph value throughout the run, not
                // just at the start.
                filter->configure (mode, 1500.0f, 0.4f, 0.0f, morph);
                filter->processBlock (left.data() + start, right.data() + start, blockSize);
            }

            outputs.push_back (left);
        }

        // The noise seeds are the same in each run, so ignoring the control must give identical
        // samples.
        EXPECT_EQ (outputs[0], outputs[1]) << HVXFilterModes::getName (mode);
        EXPECT_EQ (outputs[0], outputs[2]) << HVXFilterModes::getName (mode);
    }
}

// Comb types: frequencies, the two combs' forms, feedbacks and levels, routing, output level and
// DC blocker, at a positive and a negative resonance.
TEST (HVXFilterTypeSetup, CombTypesSetTheirCombs)
{
    // With a spread of 0.5 the channels sit at 330.75 and 882 Hz before the type's own scale is
    // applied.
    constexpr float c = 441.0f, spread = 0.5f;
    const auto [spreadLeft, spreadRight] = Setup::spreadLaw (c, spread);

    // The square-root law gives feedbacks of about 0.8 and -0.6, so both signs reach the branches
    // that depend on them.
    for (float r : { 0.64f, -0.36f })
    {
        const float f = Setup::feedbackFromResonance (r);
        // Comb B's level in the Flange and FlangeShift rows flips with the feedback's sign; at
        // exactly zero the non-negative branch applies.
        const float flangeLevel = f >= 0.0f ? -6.0f : 6.0f;

        const struct
        {
            HVXFilterMode mode;
            // A scale of 2 goes with inverted coefficients. At positive resonance an inverted loop
            // first peaks at half the frequency of its delay, so doubling that frequency puts the
            // first peak back on the cutoff.
            float scale;
            bool feedforwardA;
            // In the comb rows both combs share 0.98 x f, about 0.784 for f = 0.8. In the flange
            // and aura rows comb A is a feedforward comb with a fixed coefficient of 1 or -1, and
            // just comb B follows the resonance.
            float feedbackA, levelA, feedbackB, levelB, outputLevel;
            bool dcBlock;
            int routing;
        } cases[] = {
            { HVXFilterMode::CombPlus, 1.0f, false, 0.98f * f, -15.0f, 0.98f * f, -15.0f, 1.0f, true, 0 },
            { HVXFilterMode::CombMinus, 2.0f, false, -0.98f * f, -15.0f, -0.98f * f, -15.0f, 1.0f, true, 0 },
            { HVXFilterMode::FlangePlus, 1.0f, true, 1.0f, 0.0f, f, flangeLevel, 0.5f, true, 0 },
            { HVXFilterMode::FlangeMinus, 2.0f, true, -1.0f, 0.0f, -f, flangeLevel, 0.5f, false, 0 },
            { HVXFilterMode::CombShift, 1.0f, false, 0.98f * f, -15.0f, 0.98f * f, -15.0f, 1.0f, false, 2 },
            { HVXFilterMode::FlangeShift, 1.0f, true, 1.0f, 0.0f, f, flangeLevel, 1.0f, false, 2 },
            { HVXFilterMode::LowPassComb, 1.0f, false, 0.98f * f, -6.0f, 0.98f * f, -6.0f, 1.0f, false, 3 },
            { HVXFilterMode::LowPassFlange, 1.0f, true, 1.0f, 0.0f, f, 0.0f, 1.0f, false, 3 },
            { HVXFilterMode::LowPassAura, 1.0f, true, 1.0f, 0.0f, f, 0.0f, 0.5f, false, 4 },
            { HVXFilterMode::HighPassComb, 2.0f, false, -0.98f * f, -6.0f, -0.98f * f, -6.0f, 1.0f, false, 3 },
            { HVXFilterMode::HighPassFlange, 2.0f, true, -1.0f, 0.0f, -f, 0.0f, 1.0f, false, 3 },
            { HVXFilterMode::BandPassComb, 2.0f, false, -0.98f * f, -6.0f, -0.98f * f, -6.0f, 1.0f, false, 4 },
            { HVXFilterMode::BandPassFlange, 2.0f, true, -1.0f, 0.0f, -f, 0.0f, 1.0f, false, 4 },
        };

        for (const auto& e : cases)
        {
            const auto context = std::string (HVXFilterModes::getName (e.mode)) + " r=" + std::to_string (r);
            auto filter = makeFilter();
            filter->configure (e.mode, c, r, spread, 0.0f);
            const auto& bank = filter->getCombBank();

            EXPECT_EQ (filter->getEngine(), HVXFilterEngine::Comb) << context;
            EXPECT_EQ (bank.getCombType(), HVXFilterModes::toStored (e.mode) - 38) << context;
            EXPECT_FLOAT_EQ (bank.getFrequencyLeft(), spreadLeft * e.scale) << context;
            EXPECT_FLOAT_EQ (bank.getFrequencyRight(), spreadRight * e.scale) << context;
            EXPECT_EQ ((int) bank.getRouting(), e.routing) << context;
            EXPECT_EQ (bank.getOutputGain(), e.outputLevel) << context;
            EXPECT_EQ (bank.isDcBlockEnabled(), e.dcBlock) << context;
            // The bank reports comb B's feedback, since comb A's coefficient may be the fixed 1 or
            // -1.
            EXPECT_FLOAT_EQ (bank.getFeedback(), e.feedbackB) << context;

            const struct
            {
                // Holds a reference into the filter's bank, so the filter must outlive this table.
                const HVXSimpleCombFilter& comb;
                bool feedforward;
                // A level before compensation; the smoothed target is derived from it and the
                // feedback.
                float feedback, level;
            } combs[] = {
                { bank.getCombA(), e.feedforwardA, e.feedbackA, e.levelA },
                { bank.getCombB(), false, e.feedbackB, e.levelB },
            };

            for (const auto& comb : combs)
            {
                auto range = comb.comb.levelRange;
                EXPECT_EQ (comb.comb.feedforward.load(), comb.feedforward) << context;
                // Both combs run at the same pair of frequencies, left in value 0 and right in
                // value 1, even when their forms differ.
                EXPECT_FLOAT_EQ (comb.comb.getValues()[0].getTargetValue(), spreadLeft * e.scale) << context;
                EXPECT_FLOAT_EQ (comb.comb.getValues()[1].getTargetValue(), spreadRight * e.scale) << context;
                EXPECT_FLOAT_EQ (comb.comb.getValues()[2].getTargetValue(), comb.feedback) << context;
                // The stored gain depends on the comb's feedback as well as its level, so the
                // expected value needs both.
                EXPECT_FLOAT_EQ (comb.comb.getValues()[3].getTargetValue(),
                                 HVXSimpleCombFilter::compensationGain (range, comb.level, comb.feedback))
                    << context;
            }
        }
    }
}

TEST (HVXFilterTypeSetup, LowPassAuraVoicesItsLoopAndShiftsWithMorph)
{
    using S = HVXVarnelFilter::Section;
    constexpr float c = 1200.0f, r = 0.8f, spread = -0.25f;

    for (float morph : { 0.0f, 1.0f, 0.5f })
    {
        auto filter = makeFilter();
        filter->configure (HVXFilterMode::LowPassAura, c, r, spread, morph);
        const auto& bank = filter->getCombBank();
        const auto [left, right] = Setup::spreadLaw (c, spread);
        // Morph lowers both comb frequencies by up to a factor of 6: position 1 divides them by 6
        // and 0.5 by about 2.45.
        const double shift = std::pow (6.0, -morph);

        EXPECT_NEAR (bank.getFrequencyLeft(), left * shift, 1e-3 * left) << morph;
        EXPECT_NEAR (bank.getFrequencyRight(), right * shift, 1e-3 * right) << morph;

        // The peak's Q and gain come from half the feedback taken as a resonance.
        const double qa = expectedQ (0.5 * Setup::feedbackFromResonance (r));
        // The sections are expected at the plain cutoff, not the shifted comb frequency, so morph
        // moves the combs while the voicing stays put. For r = 0.8 the half feedback is about
        // 0.447, which makes qa about 3.15.
        const SectionExpectation expected[] = {
            { Design::LowPass1, 1.0f, q0, 0.0 },  // on the input
            { Design::LowPass1, 1.0f, q0, 0.0 },  // in comb A's loop
            { Design::HighPass1, 1.0f, q0, 0.0 }, // in comb B's loop
            { Design::Peak, 1.0f, (qa - 0.70710677) * 0.70710677 / 13.435029 + 0.70710677, peakGain (qa) },
        };
        // Listed in the same order as the expectations, because the loop pairs the two arrays by
        // index.
        const size_t indices[] = { HVXCombFilterBank::preFilter, HVXCombFilterBank::loopA, HVXCombFilterBank::loopB,
                                   HVXCombFilterBank::middleFilter };

        for (size_t k = 0; k < 4; ++k)
            expectSection (bank.getSections()[indices[k]], c, spread, expected[k], "section " + std::to_string (indices[k]));

        EXPECT_EQ (bank.getSections()[HVXCombFilterBank::middleFilter].smoothedValue (S::ValueIndex::spread).getTargetValue(), spread);
    }
}

TEST (HVXFilterTypeSetup, CombDelaysFollowTheCutoff)
{
    // 441 Hz at 44.1 kHz is a delay of 100 samples; "Comb -" runs at twice the frequency.
    for (const auto& [mode, delay] : { std::pair { HVXFilterMode::CombPlus, 100.0f },
                                       std::pair { HVXFilterMode::CombMinus, 50.0f } })
    {
        auto filter = makeFilter();
        // Zero-filled buffers are enough, as the test looks at the delay lengths and not at the
        // sound.
        std::vector<float> left (blockSize), right (blockSize);
        filter->configure (mode, 441.0f, 0.5f, 0.0f, 0.0f);
        filter->processBlock (left.data(), right.data(), blockSize);

        // After a ramp's length the delays rest at their targets.
        for (int block = 0; block < 10; ++block)
        {
            filter->configure (mode, 441.0f, 0.5f, 0.0f, 0.0f);
            filter->processBlock (left.data(), right.data(), blockSize);
        }

        // Delays are published while blocks are processed, unlike the targets read in other tests.
        // "Comb -" at 882 Hz gives 44100 / 882 = 50 samples; with no spread, comb A's left and
        // comb B's right delay must agree.
        EXPECT_FLOAT_EQ (filter->getCombBank().getCombA().delayLeft.load(), delay) << HVXFilterModes::getName (mode);
        EXPECT_FLOAT_EQ (filter->getCombBank().getCombB().delayRight.load(), delay) << HVXFilterModes::getName (mode);
    }
}

TEST (HVXFilterTypeSetup, PhaserTypesSetVariantFeedbackAndStages)
{
    using T = HVXMonoTPTFilter;
    constexpr float c = 2000.0f, spread = -0.5f;

    const struct
    {
        // The stage Q grows by a factor of 5 per unit of morph around 0.3535534, so -1 divides by
        // 5 and +1 multiplies by 5.
        float morph, q;
    } morphs[] = { { -1.0f, 0.0707107f }, { 0.0f, 0.3535534f }, { 1.0f, 1.767767f } };

    for (int32_t value = HVXFilterModes::toStored (HVXFilterModes::firstPhaser); value < HVXFilterModes::numModes; ++value)
    {
        for (const auto& m : morphs)
        {
            auto filter = makeFilter (48000.0f);
            filter->configure (HVXFilterMode (value), c, -0.49f, spread, m.morph);
            const auto& phaser = filter->getPhaser();
            const int variant = value - 51;
            // The count repeats after four variants as 2, 4, 6, 8, and the second group of four
            // inverts the polarity. Variant 5 therefore has 4 stages and a polarity of -1.
            const size_t stages = (size_t) (2 * (variant % 4 + 1));
            const auto [left, right] = Setup::spreadLaw (c, spread);

            EXPECT_EQ (phaser.variant.load(), variant);
            EXPECT_EQ (phaser.numStages.load(), stages);
            EXPECT_EQ (phaser.polarity.load(), variant >= 4 ? -1.0f : 1.0f);
            // The negative resonance is kept here: -0.49 gives -sqrt(0.49) = -0.7 times the
            // maximum feedback.
            EXPECT_NEAR (phaser.feedbackAmount.load(), -0.7 * 0.99999, 1e-6);

            for (size_t i = 0; i < stages; ++i)
            {
                // The stages of a channel share one frequency, so each is checked against the same
                // spread result.
                EXPECT_FLOAT_EQ (phaser.stagesLeft[i].getValues()[T::cutoff].getTargetValue(), left);
                EXPECT_FLOAT_EQ (phaser.stagesRight[i].getValues()[T::cutoff].getTargetValue(), right);
                EXPECT_NEAR (phaser.stagesLeft[i].getValues()[T::q].getTargetValue(), m.q, 1e-6);
            }
        }
    }
}

TEST (HVXFilterTypeSetup, PhaserStagesStopBelowNyquist)
{
    auto filter = makeFilter (48000.0f);
    filter->configure (HVXFilterMode::Phaser4Plus, 30000.0f, 0.0f, 0.0f, 0.0f);
    // 0.99 x 24000 is 23760 Hz, although 30000 was asked for.
    EXPECT_EQ (filter->getPhaser().stagesLeft[0].getValues()[HVXMonoTPTFilter::cutoff].getTargetValue(), 0.99f * 24000.0f);

    // The limit applies before the spread, which may then carry a channel further up.
    filter->configure (HVXFilterMode::Phaser4Plus, 30000.0f, 0.0f, -1.0f, 0.0f);
    // Limiting first gives 23760 / 2 = 11880 Hz; spreading first would give 15000, which is under
    // the limit and would pass through unchanged.
    EXPECT_EQ (filter->getPhaser().stagesRight[0].getValues()[HVXMonoTPTFilter::cutoff].getTargetValue(), 0.5f * 0.99f * 24000.0f);
}

TEST (HVXFilterTypeSetup, ATypeChangeResetsTheEnginesOnce)
{
    auto filter = makeFilter();
    std::vector<float> left (blockSize), right (blockSize);
    fillNoise (left.data(), blockSize, 3);
    fillNoise (right.data(), blockSize, 4);

    filter->configure (HVXFilterMode::LowPass12, 500.0f, 0.3f, 0.0f, 0.0f);
    filter->processBlock (left.data(), right.data(), blockSize);
    // Clears what the first configure left behind, so that the next check sees just the effect of
    // the type change.
    HVXVarnelFilterTestAccess::displayChanged (*filter) = false;

    filter->configure (HVXFilterMode::Morph24, 500.0f, 0.3f, 0.0f, 0.0f);
    filter->processBlock (left.data(), right.data(), blockSize);
    // exchange reads the flag and clears it in one step, which readies it for the repeated
    // configure below.
    EXPECT_TRUE (HVXVarnelFilterTestAccess::displayChanged (*filter).exchange (false));
    EXPECT_EQ (filter->getEngine(), HVXFilterEngine::Morph);

    filter->configure (HVXFilterMode::Morph24, 500.0f, 0.3f, 0.0f, 0.0f);
    filter->processBlock (left.data(), right.data(), blockSize);
    // Setting the same type and values again must not raise the flag, as configure may run before
    // each block.
    EXPECT_FALSE (HVXVarnelFilterTestAccess::displayChanged (*filter).load());
}

TEST (HVXFilterTypeSetup, OutOfRangeTypesSetNothingUp)
{
    auto filter = makeFilter();
    // The cast makes a mode outside the known list; configure must return with no active sections
    // and the cascade engine selected, not index a table with it.
    filter->configure (HVXFilterMode (77), 500.0f, 0.3f, 0.0f, 0.0f);
    EXPECT_EQ (filter->getNumActiveSections(), 0u);
    EXPECT_EQ (filter->getEngine(), HVXFilterEngine::Cascade);
}

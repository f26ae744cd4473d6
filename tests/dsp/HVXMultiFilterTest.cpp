/*
 * Checks a stereo filter section, plain and cascaded, against independent references. Analytic
 * prototypes, sine measurements and direct calls to the design functions supply the expected
 * values, and the section's published coefficients, stage states and output are compared with
 * them. Most tests follow one path: prepare sets the rate, setParameters gives targets, and a
 * design runs either through updateCoefficients or while audio is processed. Later tests cover
 * ramps, snapshots made with copyFrom, also while another thread processes, and a section that
 * follows a twin. Where a comparison is exact, the expected value has to repeat the section's own
 * float and double steps.
 */
#include "dsp/HVXMultiFilter.h"

#include "support/AudioTestHelpers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <bit>
#include <cstdint>
#include <cmath>
#include <complex>
#include <thread>
#include <vector>

using namespace varnel::test;

namespace
{
using Complex = std::complex<double>;
using IIR = HVXIIRFilter;
using Type = HVXIIRFilter::ResponseType;
constexpr double pi = juce::MathConstants<double>::pi;

// The analogue prototype of each response type, normalised to its centre or corner frequency
// (Audio EQ Cookbook forms for the peak and the shelves).
Complex analoguePrototype (Type type, Complex s, double q, double gainDb)
{
    // The square root of the linear gain, so that boost and cut share it between numerator and
    // denominator. At 12 dB a is about 1.995, and Peak at its centre gives (a / q) / (1 / (a q)) =
    // a * a, about 3.98, which is 12 dB again.
    const auto a = std::pow (10.0, gainDb / 40.0);
    const auto denominator = s * s + s / q + 1.0;

    switch (type)
    {
        case Type::LowPass2: return 1.0 / denominator;
        case Type::BandPass: return s / denominator;
        case Type::HighPass2: return s * s / denominator;
        case Type::Notch: return (s * s + 1.0) / denominator;
        case Type::Peak: return (s * s + s * (a / q) + 1.0) / (s * s + s / (a * q) + 1.0);
        case Type::LowShelf: return a * (s * s + s * (std::sqrt (a) / q) + a) / (a * s * s + s * (std::sqrt (a) / q) + 1.0);
        case Type::HighShelf: return a * (a * s * s + s * (std::sqrt (a) / q) + 1.0) / (s * s + s * (std::sqrt (a) / q) + a);
        // Dividing by q levels the peak: at s = j the denominator is j / q, so BandPass above
        // reaches q there while this form reaches 1.
        case Type::BandPass0dB: return (s / q) / denominator;
        case Type::AllPass2: return (s * s - s / q + 1.0) / denominator;
        case Type::LowPass1: return 1.0 / (s + 1.0);
        case Type::HighPass1: return s / (s + 1.0);
        case Type::AllPass1: return (1.0 - s) / (1.0 + s);
        default: return 1.0;
    }
}

// The textbook digital response: the bilinear transform of the prototype, prewarped at f0.
Complex referenceResponse (Type type, double sampleRate, double f0, double q, double gainDb, double f)
{
    // At f = f0 the two tangents cancel and s is exactly j, the corner of the normalised
    // prototype. LowPass2 then has magnitude q, which the display test below relies on.
    const Complex s (0.0, std::tan (pi * f / sampleRate) / std::tan (pi * f0 / sampleRate));
    return analoguePrototype (type, s, q, gainDb);
}

// Leaves a section settled and designed without running audio. The final true takes the values at
// once instead of ramping, and updateCoefficients carries out the pending design, so coefficients
// and responses can be read straight afterwards.
template <int Cascade>
void prepareStatic (HVXMultiFilter<Cascade>& section, float sampleRate, Type type, float frequency,
                    float q, float spread, float gainDb)
{
    section.prepare (sampleRate, 512.0f);
    section.setParameters (type, frequency, q, spread, gainDb, true);
    section.updateCoefficients();
}

// Widens the single precision result to double, so that subtracting the reference adds no further
// rounding. The right channel is dropped, which is enough for a section without spread.
std::complex<double> leftResponse (const HVXMultiFilter<0>& section, float frequency)
{
    std::complex<float> left, right;
    section.getComplexResponse (frequency, left, right);
    return { left.real(), left.imag() };
}

// Skips the first settle samples, where the start transient still sounds, and turns the decibel
// reading back into a linear factor.
double measuredGain (const std::vector<float>& output, int settle, double sampleRate, double frequency)
{
    return std::pow (10.0, magnitudeDbAt (output.data() + settle, (int) output.size() - settle, sampleRate, frequency) / 20.0);
}
} // namespace

TEST (MultiFilter, DesignsMatchTheTextbookResponsesOfEveryType)
{
    constexpr float sampleRate = 48000.0f;
    const float centres[] = { 40.0f, 1000.0f, 9000.0f, 21000.0f };
    const float qs[] = { 0.70710677f, 4.0f };
    const float gains[] = { 12.0f, -18.0f };
    const double probes[] = { 10.0, 60.0, 300.0, 1000.0, 3000.0, 9000.0, 15000.0, 21000.0, 23500.0 };

    // First-order types and types without a gain ignore Q or gainDb in the reference, so for them
    // the inner loops also check that the section ignores the same settings.
    for (int t = 0; t < IIR::numResponseTypes; ++t)
        for (const auto f0 : centres)
            for (const auto q : qs)
                for (const auto gainDb : gains)
                {
                    const auto type = (Type) t;
                    HVXMultiFilter<0> section;
                    prepareStatic (section, sampleRate, type, f0, q, 0.0f, gainDb);

                    // The centre itself joins the fixed probes because a high Q makes the response
                    // most sensitive there. Of the four centres, 40 Hz is the one that the fixed
                    // list does not already contain.
                    for (const auto f : { probes[0], probes[1], probes[2], probes[3], probes[4], probes[5],
                                          probes[6], probes[7], probes[8], (double) f0 })
                    {
                        const auto expected = referenceResponse (type, sampleRate, f0, q, gainDb, f);
                        const auto actual = leftResponse (section, (float) f);

                        // The tangent's rational form is good to 1e-6 and better over this range, the
                        // cosine's and sine's to 7e-5 near the top (where a high Q magnifies it);
                        // the result is stored in single precision.
                        const auto tolerance = t >= (int) Type::Peak && t <= (int) Type::HighShelf ? 2.0e-3 : 2.0e-5;
                        // The error is relative above a magnitude of 1 and absolute below it. A
                        // low-pass with Q 4 may miss by 8e-5 at its peak, while a deep stop band
                        // is held to 2e-5 instead of to a share of almost nothing.
                        EXPECT_NEAR (std::abs (actual - expected), 0.0, tolerance * std::max (1.0, std::abs (expected)))
                            << "type " << t << " f0 " << f0 << " Q " << q << " gain " << gainDb << " at " << f
                            << ": " << actual << " vs " << expected;
                    }
                }
}

TEST (MultiFilter, PairDesignsEqualSingleDesignsBitForBit)
{
    juce::Random random (31);

    // The bound is inclusive on purpose: the last pass uses the first value past the valid types,
    // for which both design functions have to leave the records as they were.
    for (int type = 0; type <= IIR::numResponseTypes; ++type)
        for (int i = 0; i < 50; ++i)
        {
            // The frequencies stay below 23002.5 Hz, under half of the 48 kHz rate, and are drawn
            // separately for each channel, so a pair design that mixed up its two sides would not
            // match.
            const auto leftFrequency = 2.5 + 23000.0 * random.nextDouble();
            const auto rightFrequency = 2.5 + 23000.0 * random.nextDouble();
            const auto q = 0.05 + 40.0 * random.nextDouble();
            const auto gain = random.nextDouble() * 10.0;

            IIR::Coefficients left, right, expectedLeft, expectedRight;
            left.b1 = right.b1 = expectedLeft.b1 = expectedRight.b1 = 0.5; // a type out of range keeps it
            IIR::designCoefficientsPair (left, right, (Type) type, 48000.0, leftFrequency, rightFrequency, q, gain);
            IIR::designCoefficients (expectedLeft, (Type) type, 48000.0, leftFrequency, q, gain);
            IIR::designCoefficients (expectedRight, (Type) type, 48000.0, rightFrequency, q, gain);

            // No tolerance here: the pair design may replace two single designs only if the
            // results are equal, so a difference in the last digit already counts as a failure.
            ASSERT_EQ (left, expectedLeft) << "type " << type;
            ASSERT_EQ (right, expectedRight) << "type " << type;
        }
}

TEST (MultiFilter, ResponseFromCoefficientsEqualsTheMeasuredResponseOfSines)
{
    constexpr double sampleRate = 44100.0;
    // The filters keep their states from one probe to the next, so these samples have to outlast
    // both the start of the new sine and the tail of the previous one. The remaining 16384 are
    // measured.
    constexpr int settle = 8192;
    constexpr int length = settle + 16384;

    const struct
    {
        Type type;
        float frequency, q, spread, gainDb;
    } cases[] = {
        { Type::LowPass2, 1000.0f, 0.70710677f, 0.5f, 0.0f },
        { Type::HighPass2, 300.0f, 2.0f, -0.5f, 0.0f },
        { Type::Peak, 2000.0f, 1.5f, 0.25f, 9.0f },
        { Type::BandPass, 5000.0f, 4.0f, 0.0f, 0.0f },
        { Type::LowShelf, 200.0f, 0.70710677f, 0.0f, -12.0f },
        { Type::HighPass1, 700.0f, 0.70710677f, 1.0f, 0.0f },
    };
    const double probes[] = { 120.0, 650.0, 1400.0, 4800.0, 11000.0 };

    for (const auto& c : cases)
    {
        HVXMultiFilter<0> single;
        HVXMultiFilter<1> doubled;
        prepareStatic (single, (float) sampleRate, c.type, c.frequency, c.q, c.spread, c.gainDb);
        prepareStatic (doubled, (float) sampleRate, c.type, c.frequency, c.q, c.spread, c.gainDb);

        for (const auto f : probes)
        {
            // Entries 0 and 1 are left and right of the single section, 2 and 3 those of the
            // cascaded one. The buffers below use the same order, so one index pairs a prediction
            // with its measurement.
            std::complex<float> expected[4];
            single.getComplexResponse ((float) f, expected[0], expected[1]);
            doubled.getComplexResponse ((float) f, expected[2], expected[3]);

            std::vector<float> buffers[4];
            for (auto& b : buffers)
            {
                b.resize (length);
                fillSine (b.data(), length, sampleRate, f, 0.5f);
            }

            single.processBlock (buffers[0].data(), buffers[1].data(), length);
            doubled.processBlock (buffers[2].data(), buffers[3].data(), length);

            for (int i = 0; i < 4; ++i)
            {
                // The sines have amplitude 0.5, so doubling the measured level gives the gain of
                // the filter.
                const auto measured = 2.0 * measuredGain (buffers[i], settle, sampleRate, f);
                const auto evaluated = (double) std::abs (expected[i]);
                // Comparing in decibels keeps the tolerance proportional: 0.05 dB is about 0.6
                // percent, whether the probe lies in the pass band or far down a slope.
                EXPECT_NEAR (gainToDb (measured), gainToDb (evaluated), 0.05)
                    << "type " << (int) c.type << " output " << i << " at " << f;
            }
        }
    }
}

TEST (MultiFilter, DisplayResponsesOfKnownSections)
{
    // Neither section is prepared or designed, and both must still answer with exactly 1 + 0j, so
    // a display that asks early draws a flat line. The 0 Hz probe also covers the DC end of the
    // evaluation.
    HVXMultiFilter<0> fresh;
    HVXMultiFilter<1> freshDoubled;
    std::complex<float> left, right;

    for (const auto f : { 0.0f, 100.0f, 5000.0f, 20000.0f })
    {
        fresh.getComplexResponse (f, left, right);
        EXPECT_EQ (left, std::complex<float> (1.0f, 0.0f));
        EXPECT_EQ (right, std::complex<float> (1.0f, 0.0f));
        freshDoubled.getComplexResponse (f, left, right);
        EXPECT_EQ (left, std::complex<float> (1.0f, 0.0f));
    }

    HVXMultiFilter<0> lowPass;
    HVXMultiFilter<1> lowPass24;
    prepareStatic (lowPass, 44100.0f, Type::LowPass2, 1000.0f, 0.70710677f, 0.0f, 0.0f);
    prepareStatic (lowPass24, 44100.0f, Type::LowPass2, 1000.0f, 0.70710677f, 0.0f, 0.0f);
    lowPass.getComplexResponse (1000.0f, left, right);
    // A second-order low-pass has the magnitude Q at its corner, here 0.7071. The cascaded section
    // applies the same design twice, which gives 0.7071 * 0.7071 = 0.5.
    EXPECT_NEAR (std::abs (left), 0.70710677f, 1.0e-5f);
    EXPECT_EQ (left, right);
    lowPass24.getComplexResponse (1000.0f, left, right);
    EXPECT_NEAR (std::abs (left), 0.5f, 1.0e-5f);

    HVXMultiFilter<0> bandPass;
    prepareStatic (bandPass, 44100.0f, Type::BandPass, 3000.0f, 4.0f, 0.0f, 0.0f);
    bandPass.getComplexResponse (3000.0f, left, right);
    EXPECT_NEAR (std::abs (left), 4.0f, 1.0e-4f);

    prepareStatic (bandPass, 44100.0f, Type::BandPass0dB, 3000.0f, 4.0f, 0.0f, 0.0f);
    bandPass.getComplexResponse (3000.0f, left, right);
    EXPECT_NEAR (std::abs (left), 1.0f, 1.0e-5f);

    HVXMultiFilter<0> allPass;
    prepareStatic (allPass, 44100.0f, Type::AllPass2, 700.0f, 3.0f, 0.7f, 0.0f);
    // An all-pass has magnitude 1 wherever its centre lies, so both channels can be held to 1 even
    // though the spread of 0.7 moves their centres apart.
    for (const auto f : { 0.0f, 20.0f, 700.0f, 1190.0f, 22000.0f })
    {
        allPass.getComplexResponse (f, left, right);
        EXPECT_NEAR (std::abs (left), 1.0f, 1.0e-5f);
        EXPECT_NEAR (std::abs (right), 1.0f, 1.0e-5f);
    }

    // Spread moves the channels apart; without it they are identical.
    allPass.setParameters (Type::LowPass2, 700.0f, 3.0f, 0.7f, 0.0f, true);
    allPass.updateCoefficients();
    allPass.getComplexResponse (1000.0f, left, right);
    EXPECT_GT (std::abs (left - right), 0.1f);
}

TEST (MultiFilter, DesignClampsAndSpreadLaw)
{
    constexpr float sampleRate = 44100.0f;

    // Designs directly, past the section, to give the record it should hold. The default Q is
    // widened from the float literal because the section receives a float; a double 0.7071 with
    // more digits would yield other coefficients and break the exact comparison.
    const auto designed = [] (Type type, double frequency, double q = (double) 0.70710677f, double gain = 1.0) {
        IIR::Coefficients record;
        IIR::designCoefficients (record, type, (double) sampleRate, frequency, q, gain);
        return record;
    };

    HVXMultiFilter<0> section;
    prepareStatic (section, sampleRate, Type::LowPass2, 22000.0f, 0.70710677f, 0.0f, 0.0f);
    // The highest design frequency is 0.995 of half the rate, 21939.75 Hz, so the requested 22000
    // Hz is pulled down to it. The tangent used for prewarping grows without bound towards half
    // the rate.
    EXPECT_EQ (section.getMaxFrequency(), 22050.0f * 0.995f);
    EXPECT_EQ (section.leftCoefficients(), designed (Type::LowPass2, (double) (sampleRate * 0.5f * 0.995f)));

    // There are two separate limits. The smoothed value accepts 1 Hz and keeps it as its target,
    // while the design uses no less than 2.5 Hz, so reading the target back does not tell which
    // frequency was designed.
    section.setParameters (Type::LowPass2, 1.0f, 0.70710677f, 0.0f, 0.0f, true);
    section.updateCoefficients();
    EXPECT_EQ (section.leftCoefficients(), designed (Type::LowPass2, 2.5));
    EXPECT_EQ (section.smoothedValue (HVXMultiFilter<0>::ValueIndex::cutoff).getTargetValue(), 1.0f);

    section.setParameters (Type::LowPass2, -5.0f, 0.70710677f, 0.0f, 0.0f, true);
    EXPECT_EQ (section.smoothedValue (HVXMultiFilter<0>::ValueIndex::cutoff).getTargetValue(), 1.0f);
    // The upper limit of the target is half the rate itself, 22050 Hz, slightly above the highest
    // frequency a design uses.
    section.setParameters (Type::LowPass2, 90000.0f, 0.70710677f, 0.0f, 0.0f, true);
    EXPECT_EQ (section.smoothedValue (HVXMultiFilter<0>::ValueIndex::cutoff).getTargetValue(), 22050.0f);

    // Spread 0.5 at 1000 Hz: left 750 Hz, right 2000 Hz; -0.5 the mirror image.
    section.setParameters (Type::Peak, 1000.0f, 2.0f, 0.5f, 6.0f, true);
    section.updateCoefficients();
    // Worked out in float and widened afterwards, in the same steps as the section, since the
    // coefficients are compared exactly. 6 dB becomes 10 to the power 0.3, about 1.995.
    const auto gain = (double) std::pow (10.0f, 6.0f * 0.05f);
    EXPECT_EQ (section.leftCoefficients(), designed (Type::Peak, 750.0, 2.0, gain));
    EXPECT_EQ (section.rightCoefficients(), designed (Type::Peak, 2000.0, 2.0, gain));

    section.setParameters (Type::Peak, 1000.0f, 2.0f, -0.5f, 6.0f, true);
    section.updateCoefficients();
    EXPECT_EQ (section.leftCoefficients(), designed (Type::Peak, 2000.0, 2.0, gain));
    EXPECT_EQ (section.rightCoefficients(), designed (Type::Peak, 750.0, 2.0, gain));

    section.setParameters (Type::Peak, 1000.0f, 2.0f, 0.0f, 6.0f, true);
    section.updateCoefficients();
    EXPECT_EQ (section.rightCoefficients(), section.leftCoefficients());

    // A type outside 0 to 11 keeps the coefficients in force.
    const auto before = section.leftCoefficients();
    // Frequency and Q change along with the invalid type, so a design that ran after all, with
    // whatever type, would show up in the record.
    section.setParameters ((Type) 12, 3000.0f, 1.0f, 0.0f, 0.0f, true);
    section.updateCoefficients();
    EXPECT_EQ (section.leftCoefficients(), before);
}

TEST (MultiFilter, AnOrderChangeClearsTheStatesAndATypeChangeWithinAnOrderKeepsThem)
{
    // The cascaded form has two stages per channel, so the rules on clearing and keeping are
    // checked on all four.
    HVXMultiFilter<1> section;
    prepareStatic (section, 48000.0f, Type::LowPass1, 500.0f, 0.70710677f, 0.3f, 0.0f);

    std::vector<float> left (256), right (256);
    const auto runNoise = [&] {
        fillNoise (left.data(), 256, 1);
        fillNoise (right.data(), 256, 2);
        section.processBlock (left.data(), right.data(), 256);
    };

    runNoise();
    for (const auto& stage : section.stages())
    {
        // The states must be nonzero first, otherwise finding zeros after the order change would
        // prove nothing.
        EXPECT_NE (stage.s1, 0.0);
        EXPECT_EQ (stage.order, 1);
    }

    // First order to second order: states cleared, new order taken.
    section.setParameters (Type::LowPass2, 500.0f, 0.70710677f, 0.3f, 0.0f, true);
    section.updateCoefficients();
    for (const auto& stage : section.stages())
    {
        EXPECT_EQ (stage.s1, 0.0);
        EXPECT_EQ (stage.s2, 0.0);
        EXPECT_EQ (stage.order, 2);
    }

    // Second order to second order: states kept.
    runNoise();
    // Taken before the type changes, since updateCoefficients is what would clear the states. The
    // nonzero check on s2 again rules out a match between zeros.
    std::array<double, 4> s1, s2;
    for (size_t i = 0; i < 4; ++i)
    {
        s1[i] = section.stages()[i].s1;
        s2[i] = section.stages()[i].s2;
        ASSERT_NE (s2[i], 0.0);
    }

    section.setParameters (Type::Notch, 500.0f, 0.70710677f, 0.3f, 0.0f, true);
    section.updateCoefficients();
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ (section.stages()[i].s1, s1[i]);
        EXPECT_EQ (section.stages()[i].s2, s2[i]);
    }
}

TEST (MultiFilter, CoefficientsFollowTheRampSampleBySampleAndStopWhenItEnds)
{
    constexpr float sampleRate = 44100.0f;
    HVXMultiFilter<0> section;
    prepareStatic (section, sampleRate, Type::LowPass2, 1000.0f, 0.70710677f, 0.0f, 0.0f);
    // Taking the flag also clears it. The design made by prepareStatic had raised it, and it has
    // to be down so that the check after the ramp sees the ramp's own designs.
    section.takeCoefficientsChanged();

    section.setParameters (Type::LowPass2, 4000.0f, 0.70710677f, 0.0f, 0.0f, false);
    EXPECT_TRUE (section.needsUpdate());

    // An independent ramp with the same law.
    HVXSmoothedValue reference;
    // Sharing only the smoothing class with the section, this ramp covers 1000 to 4000 Hz in 255
    // steps, about 5.8 ms at 44.1 kHz. Equal ratios make each step a factor of about 1.00545.
    reference.multiplicative = true;
    reference.reset (255);
    reference.setImmediately (1000.0f);
    reference.setTargetValue (4000.0f);

    float left = 0.0f, right = 0.0f;

    for (int i = 0; i < 255; ++i)
    {
        // Blocks of one sample make every intermediate design visible. The reference advances once
        // per pass too, so sample i is checked against the i-th value of the ramp, and a design
        // one step early or late fails.
        section.processBlock (&left, &right, 1);
        IIR::Coefficients expected;
        IIR::designCoefficients (expected, Type::LowPass2, sampleRate, reference.getNextValue(), 0.70710677f, 1.0);
        ASSERT_EQ (section.leftCoefficients(), expected) << "sample " << i;
    }

    EXPECT_FALSE (section.needsUpdate());
    EXPECT_TRUE (section.takeCoefficientsChanged());

    // With the ramp over, 512 more samples must not raise the flag that was just taken, or a
    // display would redraw for nothing. One buffer can serve as both channels because its contents
    // are not looked at.
    std::vector<float> block (512, 0.25f);
    section.processBlock (block.data(), block.data(), 512);
    EXPECT_FALSE (section.coefficientsChangedFlag().load());

    // Repeating the same values, ramped or immediate, asks for no design.
    section.setParameters (Type::LowPass2, 4000.0f, 0.70710677f, 0.0f, 0.0f, true);
    EXPECT_FALSE (section.needsUpdate());
    section.setParameters (Type::LowPass2, 4000.0f, 0.70710677f, 0.0f, 0.0f, false);
    EXPECT_FALSE (section.needsUpdate());

    // A new type does, even without a ramp.
    section.setParameters (Type::HighPass2, 4000.0f, 0.70710677f, 0.0f, 0.0f, false);
    EXPECT_TRUE (section.needsUpdate());
}

TEST (MultiFilter, ATargetTakenAtOnceBecauseTheRampLengthIsZeroStillDesigns)
{
    // Below about 172 Hz the ramp length is 0: a ramped setter then takes the value at once, and
    // the section must design for it even though no ramp runs.
    HVXMultiFilter<0> section;
    prepareStatic (section, 150.0f, Type::LowPass2, 20.0f, 0.70710677f, 0.0f, 0.0f);
    ASSERT_FALSE (section.needsUpdate());

    // At 150 Hz a ramp of about 5.8 ms comes to less than one sample. Nothing is smoothing after
    // this call, so a section that looked only for running ramps would keep the 20 Hz design.
    section.setParameters (Type::LowPass2, 40.0f, 0.70710677f, 0.0f, 0.0f, false);
    EXPECT_FALSE (section.smoothedValue (HVXMultiFilter<0>::ValueIndex::cutoff).isSmoothing());
    EXPECT_TRUE (section.needsUpdate());

    float left = 0.0f, right = 0.0f;
    section.processBlock (&left, &right, 1);
    IIR::Coefficients expected;
    IIR::designCoefficients (expected, Type::LowPass2, 150.0, 40.0, 0.70710677f, 1.0);
    EXPECT_EQ (section.leftCoefficients(), expected);
}

TEST (MultiFilter, SetTypeAndFrequencyRampsQGainAndSpreadBackToTheirDefaults)
{
    HVXMultiFilter<0> section;
    // Q, spread and gain all start away from their defaults, so each of the four values has a
    // distance to cover and can be seen to ramp. The gain target of 1 is linear, that is 0 dB.
    prepareStatic (section, 48000.0f, Type::Peak, 2000.0f, 5.0f, 0.5f, 12.0f);

    section.setTypeAndFrequency (Type::LowPass2, 3000.0f);
    EXPECT_EQ (section.getResponseType(), Type::LowPass2);
    EXPECT_TRUE (section.needsUpdate());

    using S = HVXMultiFilter<0>;
    const struct
    {
        S::ValueIndex index;
        float target;
    } expected[] = {
        { S::ValueIndex::cutoff, 3000.0f }, { S::ValueIndex::q, 0.70710677f }, { S::ValueIndex::gain, 1.0f }, { S::ValueIndex::spread, 0.0f }
    };

    for (const auto& e : expected)
    {
        EXPECT_TRUE (section.smoothedValue (e.index).isSmoothing());
        EXPECT_EQ (section.smoothedValue (e.index).getTargetValue(), e.target);
    }

    // With smoothing disabled the same call takes the values at once and still designs.
    section.setSmoothingEnabled (false);
    section.prepare (48000.0f, 512.0f);
    // Carries out whatever design is pending, so that needsUpdate can be true below only because
    // of setTypeAndFrequency.
    section.updateCoefficients();
    section.setTypeAndFrequency (Type::LowPass2, 500.0f);
    EXPECT_FALSE (section.smoothedValue (S::ValueIndex::cutoff).isSmoothing());
    EXPECT_TRUE (section.needsUpdate());
}

TEST (MultiFilter, GainDependentTypesStayFiniteAtAndBelowMinus100dB)
{
    for (const auto type : { Type::Peak, Type::LowShelf, Type::HighShelf })
        for (const float gainDb : { -100.0f, -120.0f, -1000.0f })
        {
            HVXMultiFilter<1> section;
            prepareStatic (section, 44100.0f, type, 1000.0f, 0.70710677f, 0.2f, gainDb);

            for (const auto& record : { section.leftCoefficients(), section.rightCoefficients() })
                for (const auto c : { record.a1, record.a2, record.b0, record.b1, record.b2 })
                    EXPECT_TRUE (std::isfinite (c)) << (int) type << " at " << gainDb;

            // They are designed at -100 dB.
            IIR::Coefficients expected;
            // The left channel moves down by half the spread, to about 900 Hz. The sum stays in
            // float because 0.2 has no exact binary form and the section's result is compared
            // exactly.
            const auto leftFrequency = 1000.0f - 0.5f * 1000.0f * 0.2f;
            IIR::designCoefficients (expected, type, 44100.0, leftFrequency, 0.70710677f, IIR::minimumDesignGain);
            EXPECT_EQ (section.leftCoefficients(), expected);

            std::vector<float> left (1024), right (1024);
            fillNoise (left.data(), 1024, 3);
            fillNoise (right.data(), 1024, 4);
            section.processBlock (left.data(), right.data(), 1024);

            for (int i = 0; i < 1024; ++i)
                ASSERT_TRUE (std::isfinite (left[(size_t) i]) && std::isfinite (right[(size_t) i]));
        }
}

TEST (MultiFilter, CopyFromGivesASnapshotWithTheSourcesResponse)
{
    HVXMultiFilter<1> source;
    prepareStatic (source, 96000.0f, Type::HighShelf, 3000.0f, 1.2f, -0.4f, 7.0f);

    // Running noise first gives the source nonzero states, so that copying them can be told from
    // merely clearing them.
    std::vector<float> left (300), right (300);
    fillNoise (left.data(), 300, 5);
    fillNoise (right.data(), 300, 6);
    source.processBlock (left.data(), right.data(), 300);

    HVXMultiFilter<1> copy;
    copy.copyFrom (source);

    EXPECT_TRUE (copy.isPrepared());
    EXPECT_EQ (copy.getSampleRate(), 96000.0f);
    EXPECT_EQ (copy.getHalfSampleRate(), 48000.0f);
    EXPECT_EQ (copy.getBlockSize(), 512.0f);
    // The copy holds the source's records but keeps its own type and smoothed values, with a
    // design still pending. It is a snapshot for reading the response; a new design would start
    // from its own settings and replace the copied records.
    EXPECT_TRUE (copy.needsUpdate());
    EXPECT_EQ (copy.getResponseType(), Type::LowPass2); // not copied
    EXPECT_EQ (copy.leftCoefficients(), source.leftCoefficients());
    EXPECT_EQ (copy.rightCoefficients(), source.rightCoefficients());

    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ (copy.stages()[i].s1, source.stages()[i].s1);
        EXPECT_EQ (copy.stages()[i].s2, source.stages()[i].s2);
        EXPECT_EQ (copy.stages()[i].order, source.stages()[i].order);
        // Each stage refers to a coefficient record, even stages to the left one and odd stages to
        // the right. After copying, the references must lead to the copy's own records, or the
        // snapshot would go on changing with the source.
        EXPECT_EQ (&copy.stages()[i].coefficients, i % 2 == 0 ? &copy.leftCoefficients() : &copy.rightCoefficients());
    }

    for (auto& value : copy.getValues())
    {
        EXPECT_EQ (value.getCurrentValue(), 1.0f);
        EXPECT_FALSE (value.isSmoothing());
    }

    for (const auto f : { 30.0f, 800.0f, 3000.0f, 12000.0f, 40000.0f })
    {
        std::complex<float> sourceLeft, sourceRight, copyLeft, copyRight;
        source.getComplexResponse (f, sourceLeft, sourceRight);
        copy.getComplexResponse (f, copyLeft, copyRight);
        EXPECT_EQ (copyLeft, sourceLeft);
        EXPECT_EQ (copyRight, sourceRight);
    }
}

TEST (MultiFilter, ASectionDrivenSampleBySamplePublishesTheEndOfEveryRamp)
{
    HVXMultiFilter<0> source, copy;
    prepareStatic (source, 44100.0f, Type::BandPass, 500.0f, 2.0f, 0.0f, 0.0f);
    source.setParameters (Type::BandPass, 3000.0f, 6.0f, 0.3f, 0.0f, false);

    // 300 frames outlast the ramp of about 255 at this rate, so the final design is made by
    // processSamplePair, not by a block call. copyFrom must then deliver that last design and not
    // one from the middle of the ramp.
    for (int i = 0; i < 300; ++i)
    {
        float left = 0.5f, right = -0.5f;
        source.processSamplePair (left, right);
    }

    ASSERT_FALSE (source.needsUpdate());
    copy.copyFrom (source);
    EXPECT_EQ (copy.leftCoefficients(), source.leftCoefficients());
    EXPECT_EQ (copy.rightCoefficients(), source.rightCoefficients());
}

TEST (MultiFilter, SnapshotsTakenWhileAnotherThreadProcessesAreConsistent)
{
    // Every low-pass design has a DC gain of exactly 1, so a snapshot that mixed two designs
    // would show at DC.
    HVXMultiFilter<1> source;
    prepareStatic (source, 48000.0f, Type::LowPass2, 1000.0f, 2.0f, 0.5f, 0.0f);

    std::atomic<bool> done { false };
    // This thread alone sets parameters and processes, while the main thread only takes the flag
    // and copies. New ramped targets every 32 samples keep the coefficients changing almost
    // without pause.
    std::thread audio ([&] {
        std::vector<float> left (32), right (32);
        juce::Random random (7);

        for (int block = 0; block < 20000 && ! done.load(); ++block)
        {
            source.setParameters (Type::LowPass2, 100.0f + 10000.0f * random.nextFloat(), 0.5f + 4.0f * random.nextFloat(),
                                  random.nextFloat() - 0.5f, 0.0f, false);
            fillNoise (left.data(), 32, block);
            fillNoise (right.data(), 32, block + 1);
            source.processBlock (left.data(), right.data(), 32);
        }

        done = true;
    });

    HVXMultiFilter<1> copy;
    int snapshots = 0;

    // The second condition guarantees at least one snapshot even if the audio thread finishes
    // first, since the flag it raised is still waiting to be taken.
    while (! done.load() || snapshots == 0)
    {
        if (source.takeCoefficientsChanged())
        {
            copy.copyFrom (source);
            ++snapshots;

            std::complex<float> left, right;
            copy.getComplexResponse (0.0f, left, right);
            // EXPECT rather than ASSERT, because ASSERT would return from the test with the thread
            // still joinable, and destroying such a std::thread ends the program.
            EXPECT_NEAR (std::abs (left), 1.0f, 1.0e-5f);
            EXPECT_NEAR (std::abs (right), 1.0f, 1.0e-5f);

            // The audio thread is stopped and joined before the test ends, failed or not.
            if (HasFailure())
                done = true;
        }
        else
        {
            std::this_thread::yield();
        }
    }

    // The thread uses source, done and the loop's state by reference, so it has to end before they
    // go out of scope.
    audio.join();
    EXPECT_GT (snapshots, 0);
}

TEST (MultiFilter, SectionRunLikeATwinMatchesAPlainSectionBitForBit)
{
    // A section run with processSamplePairLike takes its twin's records only when they follow from
    // the same inputs; whatever the twin does, it must sound exactly like a plain section.
    struct Settings
    {
        Type type;
        float q;
        float spread;
        float gainDb;
    };

    struct Case
    {
        const char* name;
        Settings twin, follower;
        float twinRate, followerRate;
        int twinStartsAt; // the twin's ramps start this many frames before the follower's
    };

    const Settings lowPass { Type::LowPass2, 0.70710677f, 0.3f, 0.0f };
    // Most cases differ from the base in a single input, each of which must stop the follower from
    // taking the twin's records. With equal settings, sharing is allowed and must not be audible.
    const Case cases[] = {
        { "same settings", lowPass, lowPass, 48000.0f, 48000.0f, 0 },
        { "other Q", lowPass, { Type::LowPass2, 2.0f, 0.3f, 0.0f }, 48000.0f, 48000.0f, 0 },
        { "other type", lowPass, { Type::BandPass0dB, 0.70710677f, 0.3f, 0.0f }, 48000.0f, 48000.0f, 0 },
        { "other spread", lowPass, { Type::LowPass2, 0.70710677f, -0.3f, 0.0f }, 48000.0f, 48000.0f, 0 },
        { "other rate", lowPass, lowPass, 44100.0f, 48000.0f, 0 },
        { "twin ahead", lowPass, lowPass, 48000.0f, 48000.0f, 37 },
        { "unknown type", { (Type) 40, 1.0f, 0.0f, 3.0f }, { (Type) 40, 1.0f, 0.0f, 3.0f }, 48000.0f, 48000.0f, 0 },
        { "gain-dependent type", { Type::Peak, 1.5f, 0.0f, 6.0f }, { Type::Peak, 1.5f, 0.0f, 6.0f }, 48000.0f, 48000.0f, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        HVXMultiFilter<0> twin, follower, plain;
        twin.prepare (c.twinRate, 64.0f);
        follower.prepare (c.followerRate, 64.0f);
        // The plain section is the reference: it gets the follower's rate and settings but never
        // sees the twin.
        plain.prepare (c.followerRate, 64.0f);

        juce::Random random (3);
        bool identical = true;

        for (int block = 0; block < 24 && identical; ++block)
        {
            // Climbs from 200 Hz in steps of 0.6 octave to about 5.6 kHz over nine blocks, then
            // drops back. A new target every 64 frames arrives while the previous ramp is still
            // running, so designs are needed on nearly every frame.
            const float cutoff = 200.0f * std::exp2 ((float) (block % 9) * 0.6f);
            const auto set = [cutoff] (HVXMultiFilter<0>& section, const Settings& s) {
                section.setParameters (s.type, cutoff, s.q, s.spread, s.gainDb, false);
            };

            set (follower, c.follower);
            set (plain, c.follower);

            for (int i = 0; i < 64; ++i)
            {
                if (block * 64 + i == c.twinStartsAt || (c.twinStartsAt == 0 && i == 0))
                    set (twin, c.twin);

                const float x = random.nextFloat() - 0.5f, y = random.nextFloat() - 0.5f;
                float tl = x, tr = y, fl = x, fr = y, pl = x, pr = y;
                // The twin goes first, so that its records for this frame exist when the follower
                // looks at them.
                twin.processSamplePair (tl, tr);
                follower.processSamplePairLike (twin, fl, fr);
                plain.processSamplePair (pl, pr);

                // Comparing bit patterns is stricter than ==, which treats 0 and -0 as equal.
                if (std::bit_cast<uint32_t> (fl) != std::bit_cast<uint32_t> (pl)
                    || std::bit_cast<uint32_t> (fr) != std::bit_cast<uint32_t> (pr))
                {
                    ADD_FAILURE() << "block " << block << " frame " << i;
                    // Ends both loops for this case after one report, since later frames would
                    // differ as well; the remaining cases still run.
                    identical = false;
                    break;
                }
            }
        }
    }
}

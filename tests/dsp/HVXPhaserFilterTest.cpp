/*
 * Checks a phaser built from all-pass stages, a feedback loop and a DC blocker against closed-form
 * results and against itself. Variant, feedback and stage settings are applied first, silence or a
 * long run lets the ramps end, and then the impulse response, the loop memories or the copied
 * state are examined. Notch positions and the decay rate are derived from the phase and delay of
 * the stages. Further tests cover copying, also during processing on another thread, and require
 * processBlock to match processSample bit for bit at both lane widths.
 */
#include "dsp/HVXPhaserFilter.h"

#include "support/AudioTestHelpers.h"
#include "support/ScopedLaneWidth.h"

#include <gtest/gtest.h>

#include <fftw3.h>

#include <atomic>
#include <bit>
#include <cstdint>
#include <iterator>
#include <string>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

using namespace varnel::test;

namespace
{
constexpr double pi = juce::MathConstants<double>::pi;

void setUpPhaser (HVXPhaserFilter& phaser, int variant, float frequency, float q, float feedback)
{
    // The variant comes first because it decides numStages, which bounds the loop below. Stages
    // beyond that count keep their earlier settings.
    phaser.setVariant (variant);
    phaser.setFeedbackAmount (feedback);

    for (size_t j = 0; j < phaser.numStages.load(); ++j)
    {
        phaser.stagesLeft[j].setParameters (HVXMonoTPTFilter::AllPass, frequency, q);
        phaser.stagesRight[j].setParameters (HVXMonoTPTFilter::AllPass, frequency, q);
    }
}

// Runs silence until every ramp has ended, so that what follows sees settled parameters.
void settle (HVXPhaserFilter& phaser)
{
    // The input is silent, so a phaser whose memories are still zero keeps them at zero and the
    // next impulse starts from rest.
    for (int i = 0; i < 4096; ++i)
    {
        float left = 0.0f, right = 0.0f;
        phaser.processSample (left, right);
    }
}

// Magnitude spectrum (dB) of the left impulse response, from 0 to half the sample rate.
std::vector<double> impulseSpectrumDb (HVXPhaserFilter& phaser, int size)
{
    std::vector<float> response ((size_t) size);

    // Both channels receive the impulse, but only the left output is kept. The samples are
    // processed in place, so the input has to be written anew on each pass.
    for (int i = 0; i < size; ++i)
    {
        float left = i == 0 ? 1.0f : 0.0f, right = left;
        phaser.processSample (left, right);
        response[(size_t) i] = left;
    }

    const auto numBins = size / 2 + 1;
    auto* spectrum = fftwf_alloc_complex ((size_t) numBins);
    // The plan is made after the response has been filled in, which FFTW_ESTIMATE permits because
    // it leaves the arrays alone; measuring plans overwrite them. The transform is not scaled, so
    // the spectrum of an impulse response is directly the gain at each bin.
    auto plan = fftwf_plan_dft_r2c_1d (size, response.data(), spectrum, FFTW_ESTIMATE);
    fftwf_execute (plan);
    fftwf_destroy_plan (plan);

    std::vector<double> db ((size_t) numBins);
    for (int bin = 0; bin < numBins; ++bin)
        db[(size_t) bin] = gainToDb (std::hypot ((double) spectrum[bin][0], (double) spectrum[bin][1]));

    fftwf_free (spectrum);
    return db;
}

// Frequencies where a chain of n identical all-pass stages (damping k, prewarped g) has the phase
// that makes the half-and-half mix cancel: -(2m + 1) pi with positive polarity, -2 m pi with
// negative polarity, away from DC and half the sample rate.
std::vector<double> expectedNotches (int n, bool positive, double k, double g, double sampleRate)
{
    std::vector<double> notches;

    for (int m = 0; m < n; ++m)
    {
        // With negative polarity, m = 0 is the cancellation at DC, where theta and its sine are
        // zero and the formula below would divide by zero.
        if (! positive && m == 0)
            continue;

        // Each stage turns by theta * 2, where tan theta = k Omega / (1 - Omega^2).
        const auto theta = positive ? (2 * m + 1) * pi / (2.0 * n) : m * pi / n;
        // The positive root of sin(theta) Omega^2 + k cos(theta) Omega - sin(theta) = 0, with
        // Omega relative to the centre. For two stages and negative polarity only m = 1 remains:
        // theta is pi / 2, the cosine vanishes and Omega is 1, one notch right at the centre.
        const auto omega = (-k * std::cos (theta) + std::sqrt (k * k * std::pow (std::cos (theta), 2) + 4.0 * std::pow (std::sin (theta), 2)))
                           / (2.0 * std::sin (theta));
        // Undoes the prewarping: g is the tangent belonging to the centre frequency, so Omega = 1
        // leads back to the centre itself.
        notches.push_back (sampleRate / pi * std::atan (omega * g));
    }

    return notches;
}

std::vector<double> findNotches (const std::vector<double>& db, double binHz, double lowestHz, double highestHz)
{
    std::vector<double> notches;

    // Starts and stops three bins from the ends so that the window of three neighbours on either
    // side stays inside the array.
    for (size_t bin = 3; bin + 3 < db.size(); ++bin)
    {
        const auto f = (double) bin * binHz;
        // A true cancellation reaches far below -30 dB, so this depth leaves out shallow ripples.
        if (f < lowestHz || f > highestHz || db[bin] > -30.0)
            continue;

        bool isMinimum = true;
        // The minimum must be strictly lower than its six neighbours, so one notch cannot be
        // counted twice.
        for (size_t other = bin - 3; other <= bin + 3; ++other)
            isMinimum = isMinimum && (other == bin || db[other] > db[bin]);

        if (isMinimum)
            notches.push_back (f);
    }

    return notches;
}
} // namespace

TEST (PhaserFilter, NotchCountAndPositionsFollowStagesAndPolarity)
{
    constexpr float sampleRate = 48000.0f;
    constexpr int size = 65536;
    constexpr float frequency = 2000.0f;
    const auto binHz = (double) sampleRate / size;

    for (int variant = 0; variant < HVXPhaserFilter::numVariants; ++variant)
    {
        HVXPhaserFilter phaser;
        phaser.prepare (sampleRate, 512.0f);
        const auto q = phaser.qRange.convertFrom0to1 (0.5f);
        // Without feedback the output is just the equal mix of input and chain, which is the
        // condition the notch formula assumes.
        setUpPhaser (phaser, variant, frequency, q, 0.0f);
        settle (phaser);

        const auto n = (int) phaser.numStages.load();
        const auto positive = phaser.polarity.load() > 0.0f;
        // Read after settling, when the coefficients no longer move. All stages have the same
        // settings, so the first one stands for the chain.
        const auto& c = phaser.stagesLeft[0].coefficients;

        const auto expected = expectedNotches (n, positive, c.k, c.g, sampleRate);
        // The 30 Hz margins leave out the dip of the DC blocker and, with negative polarity, the
        // cancellations at DC and at half the rate, none of which expectedNotches lists.
        const auto found = findNotches (impulseSpectrumDb (phaser, size), binHz, 30.0, sampleRate * 0.5 - 30.0);

        // N notches with positive polarity, N - 1 between DC and half the rate with negative.
        ASSERT_EQ ((int) found.size(), positive ? n : n - 1) << "variant " << variant;
        // Must hold before the loop indexes both lists side by side. The tolerance there is two
        // bins, about 1.46 Hz, plus 0.1 percent of the frequency, or 3.46 Hz in all at 2000 Hz.
        ASSERT_EQ (found.size(), expected.size());

        for (size_t i = 0; i < found.size(); ++i)
            EXPECT_NEAR (found[i], expected[i], 2.0 * binHz + 1.0e-3 * expected[i]) << "variant " << variant << " notch " << i;
    }
}

TEST (PhaserFilter, FeedbackMemoryFollowsThePolarity)
{
    // With a DC input every all-pass stage passes 1, so the loop can be solved in closed form:
    // s = 1 + a f, w = p s, y = (1 + w) / 2, f = 0.975 w + 0.024999976 y.
    constexpr float a = 0.5f;

    // Both variants have four stages and differ only in polarity, so a change of sign in the
    // memory can come from nothing else.
    for (const int variant : { 1, 5 })
    {
        HVXPhaserFilter phaser;
        phaser.prepare (44100.0f, 512.0f);
        setUpPhaser (phaser, variant, 3000.0f, 0.5f, a);

        float left = 0.0f, right = 0.0f;
        for (int i = 0; i < 20000; ++i)
        {
            // processSample overwrites its arguments with the output, so the constant input is set
            // again each time.
            left = 1.0f;
            right = 1.0f;
            phaser.processSample (left, right);
        }

        const double p = phaser.polarity.load();
        const double c = HVXPhaserFilter::feedbackMixShare;
        // Solving the loop equations for s. With a = 0.5 and c about 0.025, positive polarity
        // gives s = 1.988 and a memory of about 1.975, negative polarity s = 0.674 and about
        // -0.653. The input share of the memory keeps its DC part, so the feedback is taken ahead
        // of the DC blocker.
        const auto s = (1.0 + a * c / 2.0) / (1.0 - a * p * (0.975 + c / 2.0));
        const auto expected = 0.975 * p * s + c * (1.0 + p * s) / 2.0;

        EXPECT_NEAR (phaser.feedbackLeft, expected, 1.0e-4) << variant;
        EXPECT_NEAR (phaser.feedbackRight, expected, 1.0e-4) << variant;
        EXPECT_EQ (phaser.feedbackLeft > 0.0f, p > 0.0) << variant;
    }
}

TEST (PhaserFilter, DecaysToSilenceAtMaximumFeedback)
{
    // With a silent input the loop gain is 0.9875 x the feedback amount at every frequency, so each
    // trip round the loop loses 0.11 dB. The slowest trip is one sample plus the chain's largest
    // group delay, 4 Q / (2 pi f) per stage at its centre: with eight stages at Q 1.77 and 800 Hz
    // that is about 540 samples, or 9.7 dB per second at 48 kHz. The tail is long, but it ends.
    constexpr int sampleRate = 48000;
    constexpr int seconds = 16;
    constexpr float frequency = 800.0f;

    for (const float feedback : { 0.99999f, -0.99999f })
    {
        HVXPhaserFilter phaser;
        phaser.prepare ((float) sampleRate, 512.0f);
        // The top of the Q range gives the longest group delay and so the slowest decay, the worst
        // case for the tail.
        const auto q = phaser.qRange.end;
        setUpPhaser (phaser, 3, frequency, q, feedback);

        const auto samplesPerTrip = 1.0 + 8.0 * 4.0 * q / (2.0 * pi * frequency) * sampleRate;
        const auto dbPerSecond = -20.0 * std::log10 (0.9875 * std::abs (feedback)) * sampleRate / samplesPerTrip;

        std::vector<float> left ((size_t) (sampleRate * seconds), 0.0f), right = left;
        // Only the first 0.1 second is noise; the rest of the buffers is zero, so from then on the
        // loop is left to itself.
        fillNoise (left.data(), 4800, 12);
        fillNoise (right.data(), 4800, 13);

        for (size_t i = 0; i < left.size(); ++i)
            phaser.processSample (left[i], right[i]);

        for (size_t i = 0; i < left.size(); ++i)
            ASSERT_TRUE (std::isfinite (left[i]) && std::isfinite (right[i]));

        // Second 0 contains the noise, so the comparison starts from second 1. Each later second
        // must then fall by at least 80 percent of the predicted 9.7 dB, about 7.8 dB, which
        // leaves room for uneven peaks.
        auto previousPeak = peakDb (left.data() + sampleRate, sampleRate);
        for (int second = 2; second < seconds; ++second)
        {
            const auto peak = peakDb (left.data() + second * sampleRate, sampleRate);
            EXPECT_LT (peak, previousPeak - 0.8 * dbPerSecond) << feedback << " in second " << second;
            previousPeak = peak;
        }

        EXPECT_LT (previousPeak, -120.0) << feedback;
        EXPECT_LT (peakDb (right.data() + (seconds - 1) * sampleRate, sampleRate), -120.0) << feedback;
    }
}

TEST (PhaserFilter, VariantRules)
{
    HVXPhaserFilter phaser;
    // Until a variant is chosen there are no stages, and the display flag starts raised so that
    // the first look draws something.
    EXPECT_EQ (phaser.variant.load(), -1);
    EXPECT_EQ (phaser.numStages.load(), 0u);
    EXPECT_TRUE (phaser.displayChanged.load());

    phaser.prepare (48000.0f, 512.0f);
    // 0.99 of half the sample rate: 24000 * 0.99 = 23760.
    EXPECT_EQ (phaser.maxFrequency, 23760.0f);
    // The Q control is geometric: each half of its travel multiplies Q by 5, from 0.0707 through
    // 0.3536 to 1.7678.
    EXPECT_NEAR (phaser.qRange.convertFrom0to1 (0.0f), 0.0707107f, 1.0e-6f);
    EXPECT_NEAR (phaser.qRange.convertFrom0to1 (0.5f), 0.3535534f, 1.0e-6f);
    EXPECT_NEAR (phaser.qRange.convertFrom0to1 (1.0f), 1.767767f, 1.0e-6f);

    const struct
    {
        int variant;
        juce::uint64 stages;
        float polarity;
    } table[] = {
        { 0, 2, 1.0f },
        { 1, 4, 1.0f },
        { 2, 6, 1.0f },
        { 3, 8, 1.0f },
        { 4, 2, -1.0f },
        { 5, 4, -1.0f },
        { 6, 6, -1.0f },
        { 7, 8, -1.0f },
        { -3, 2, 1.0f },
        { 99, 8, -1.0f },
    };

    for (const auto& row : table)
    {
        phaser.setVariant (row.variant);
        EXPECT_EQ (phaser.numStages.load(), row.stages) << row.variant;
        EXPECT_EQ (phaser.polarity.load(), row.polarity) << row.variant;
    }

    setUpPhaser (phaser, 3, 1000.0f, 1.0f, 0.3f);
    std::vector<float> noise (2000);
    fillNoise (noise.data(), 2000, 14);
    for (auto& x : noise)
    {
        // Copied before the call, because x is overwritten with the left output.
        float right = x;
        phaser.processSample (x, right);
    }

    const auto state = phaser.stagesLeft[7].state1;
    const auto memory = phaser.feedbackLeft;
    // Nonzero values are needed here, or the later checks for cleared and kept states could pass
    // without anything having happened.
    ASSERT_NE (state, 0.0f);
    ASSERT_NE (phaser.dcBlocker.stages()[0].s1, 0.0);

    // The same variant again clears nothing and changes nothing the display shows.
    phaser.displayChanged = false;
    phaser.setVariant (3);
    phaser.setFeedbackAmount (0.3f);
    EXPECT_EQ (phaser.stagesLeft[7].state1, state);
    EXPECT_FALSE (phaser.displayChanged.load());

    // 8 + to 8 -: every stage and the DC blocker cleared, polarity flipped, memories kept.
    phaser.setVariant (7);
    // Reading and lowering the flag in one step lets the later check respond to the feedback
    // change alone.
    EXPECT_TRUE (phaser.displayChanged.exchange (false));
    EXPECT_EQ (phaser.polarity.load(), -1.0f);
    for (size_t j = 0; j < 8; ++j)
    {
        EXPECT_EQ (phaser.stagesLeft[j].state1, 0.0f);
        EXPECT_EQ (phaser.stagesRight[j].state2, 0.0f);
        // Cleared stages are also marked for a new design, so their coefficients are worked out
        // again when processing resumes.
        EXPECT_TRUE (phaser.stagesRight[j].needsUpdate);
    }
    EXPECT_EQ (phaser.dcBlocker.stages()[0].s1, 0.0);
    EXPECT_EQ (phaser.feedbackLeft, memory);

    phaser.setFeedbackAmount (-0.3f);
    EXPECT_TRUE (phaser.displayChanged.load());
    // The public amount jumps to its new value at once, for the display, while the smoothed value
    // used by the audio still ramps from 0.3 to -0.3.
    EXPECT_EQ (phaser.feedbackAmount.load(), -0.3f);
    EXPECT_TRUE (phaser.getValues()[0].isSmoothing());
}

TEST (PhaserFilter, WithAnEmptyChainTheInputPassesThroughTheDcBlocker)
{
    HVXPhaserFilter phaser;
    phaser.prepare (44100.0f, 512.0f);

    HVXMultiFilter<0> highPass;
    highPass.prepare (44100.0f, 512.0f);
    // The same kind of filter as the phaser's DC blocker, a first-order high-pass at 5 Hz, set up
    // separately. Its design is still pending here and is made by processBlock.
    highPass.setParameters (HVXIIRFilter::ResponseType::HighPass1, 5.0f, 0.70710677f, 0.0f, 0.0f, true);

    std::vector<float> left (4096), right (4096);
    fillNoise (left.data(), 4096, 15);
    fillNoise (right.data(), 4096, 16);
    auto expectedLeft = left, expectedRight = right;
    highPass.processBlock (expectedLeft.data(), expectedRight.data(), 4096);

    for (size_t i = 0; i < left.size(); ++i)
    {
        phaser.processSample (left[i], right[i]);
        // With no stage the wet signal is the input itself, and the mix (x + x) / 2 is x.
        ASSERT_FLOAT_EQ (left[i], expectedLeft[i]) << i;
        ASSERT_FLOAT_EQ (right[i], expectedRight[i]) << i;
    }
}

TEST (PhaserFilter, CopyFromTakesWhatTheDisplayEvaluates)
{
    HVXPhaserFilter source;
    source.prepare (96000.0f, 256.0f);
    setUpPhaser (source, 6, 1500.0f, 0.9f, -0.7f);
    // Lets the ramps end, so the feedback value and the coefficients have reached their targets
    // when they are copied.
    settle (source);

    HVXPhaserFilter copy;
    copy.copyFrom (source);

    EXPECT_EQ (copy.getSampleRate(), 96000.0f);
    EXPECT_EQ (copy.getBlockSize(), 256.0f);
    EXPECT_EQ (copy.maxFrequency, source.maxFrequency);
    EXPECT_EQ (copy.variant.load(), 6);
    EXPECT_EQ (copy.numStages.load(), 6u);
    EXPECT_EQ (copy.polarity.load(), -1.0f);
    EXPECT_EQ (copy.feedbackAmount.load(), -0.7f);
    EXPECT_EQ (copy.getValues()[0].getCurrentValue(), -0.7f);

    // All eight stages are compared although variant 6 uses six, so the copy also has to take the
    // stages that are not in use.
    for (size_t j = 0; j < 8; ++j)
    {
        EXPECT_EQ (copy.stagesLeft[j].coefficients.g, source.stagesLeft[j].coefficients.g);
        EXPECT_EQ (copy.stagesRight[j].coefficients.k, source.stagesRight[j].coefficients.k);
    }

    EXPECT_EQ (copy.dcBlocker.leftCoefficients(), source.dcBlocker.leftCoefficients());

    // Both run the same from clean memories.
    source.resetStages();
    // The feedback memories are separate from the stage states and are zeroed by hand. Those of
    // the copy are left alone, so the exact match below also requires that copyFrom leaves them at
    // zero.
    source.feedbackLeft = source.feedbackRight = 0.0f;
    copy.resetStages();

    for (int i = 0; i < 512; ++i)
    {
        float a = i == 0 ? 1.0f : 0.0f, b = a, c = a, d = a;
        source.processSample (a, b);
        copy.processSample (c, d);
        ASSERT_EQ (a, c) << i;
        ASSERT_EQ (b, d) << i;
    }
}

TEST (PhaserFilter, CopiesTakenWhileAnotherThreadProcessesAreConsistent)
{
    auto source = std::make_unique<HVXPhaserFilter>();
    source->prepare (48000.0f, 32.0f);
    setUpPhaser (*source, 3, 1000.0f, 0.5f, 0.5f);

    std::atomic<bool> done { false };
    std::thread audio ([&] {
        juce::Random random (8);

        for (int block = 0; block < 3000 && ! done.load(); ++block)
        {
            // Runs through variants 0 to 7, since 2999 / 400 is 7, so copies are also made across
            // changes of stage count and polarity.
            source->setVariant (block / 400);
            source->setFeedbackAmount (random.nextFloat() - 0.5f);
            setUpPhaser (*source, block / 400, 100.0f + 10000.0f * random.nextFloat(), 0.1f + random.nextFloat(), 0.3f);

            for (int i = 0; i < 32; ++i)
            {
                float left = random.nextFloat() - 0.5f, right = random.nextFloat() - 0.5f;
                source->processSample (left, right);
            }
        }

        done = true;
    });

    auto copy = std::make_unique<HVXPhaserFilter>();
    int copies = 0;

    // Copies on every pass without waiting for a change flag, which makes an overlap with a
    // running design more likely. At least one copy is made even if the other thread has already
    // finished.
    while (! done.load() || copies == 0)
    {
        copy->copyFrom (*source);
        ++copies;

        EXPECT_EQ (copy->getSampleRate(), 48000.0f);
        EXPECT_TRUE (copy->numStages.load() % 2 == 0 && copy->numStages.load() <= 8);

        // Each stage's set is whole: h belongs to g and k.
        for (const auto* stages : { &copy->stagesLeft, &copy->stagesRight })
            for (const auto& stage : *stages)
            {
                const auto& c = stage.coefficients;
                // Recomputes h = 1 / (g * g + k * g + 1) with the products in float and the sum in
                // double, because the comparison is exact and another rounding order could miss by
                // one digit. For g = 1 and k = 2 it is 0.25. A set mixed from two designs would
                // not satisfy it.
                ASSERT_EQ (c.h, (float) (1.0 / ((double) (c.g * c.g) + ((double) (c.k * c.g) + 1.0))));
            }
    }

    audio.join();
}

// Feeds two phasers the same settings and input, one frame by frame and one in whole chunks. It
// returns void because the ASSERT macros leave the function with a plain return.
static void checkBlockPathMatchesTheSampleBySamplePathBitForBit()
{
    // processBlock designs each stage's recomputed frames ahead, side by side, and lets stages that
    // step alike share them; every output sample, stage set and state must stay bit for bit those of
    // processSample run frame by frame. Variants change under running ramps (so stages that had
    // different settings meet again), some chunks set the stages of one chain apart, and the
    // frequencies, Q, feedback and spread all move.
    struct Chunk
    {
        // The spread factor multiplies the frequency of the right stages only, and stagesApart
        // detunes the left stages only, so the two channels call for different designs.
        int variant;
        float frequency, spreadFactor, q, feedback;
        bool stagesApart;
        int length;
    };

    const Chunk chunks[] = {
        { 3, 1000.0f, 1.5f, 0.35f, 0.7f, false, 40 },
        { 3, 4000.0f, 1.5f, 0.35f, 0.7f, false, 1 },
        { 3, 200.0f, 1.0f, 1.7f, -0.9f, false, 33 },
        { 1, 9000.0f, 0.5f, 0.07f, 0.99999f, false, 300 },
        { 7, 23000.0f, 2.0f, 0.35f, 0.2f, false, 64 },
        { 7, 50.0f, 1.0f, 0.9f, -0.5f, true, 31 },
        { 2, 700.0f, 1.2f, 0.35f, 0.0f, false, 7 },
        { 0, 1500.0f, 1.0f, 1.2f, 0.6f, false, 290 },
        { 5, 300.0f, 3.0f, 0.1f, -0.99999f, true, 100 },
        { 3, 2000.0f, 1.5f, 0.35f, 0.7f, false, 520 },
    };

    auto plain = std::make_unique<HVXPhaserFilter>();
    auto blocked = std::make_unique<HVXPhaserFilter>();

    for (auto* phaser : { plain.get(), blocked.get() })
        phaser->prepare (48000.0f, 512.0f);

    std::vector<float> input (1024);
    fillNoise (input.data(), (int) input.size(), 31);
    const auto bits = [] (float x) { return std::bit_cast<uint32_t> (x); };

    // Nothing is reset between rounds, so the list starts again from the states, memories and
    // settings its last chunk left behind.
    for (int round = 0; round < 3; ++round)
    {
        for (size_t c = 0; c < std::size (chunks); ++c)
        {
            const auto& chunk = chunks[c];

            for (auto* phaser : { plain.get(), blocked.get() })
            {
                phaser->setVariant (chunk.variant);
                phaser->setFeedbackAmount (chunk.feedback);

                for (size_t j = 0; j < phaser->numStages.load(); ++j)
                {
                    // Stage j is raised by 10 percent per step, so at 50 Hz the left chain runs
                    // from 50 to 85 Hz over eight stages and its stages cannot share a design.
                    const float apart = chunk.stagesApart ? 1.0f + 0.1f * (float) j : 1.0f;
                    phaser->stagesLeft[j].setParameters (HVXMonoTPTFilter::AllPass, chunk.frequency * apart, chunk.q);
                    phaser->stagesRight[j].setParameters (HVXMonoTPTFilter::AllPass,
                                                          chunk.frequency * chunk.spreadFactor, chunk.q);
                }
            }

            std::vector<float> left (input.begin(), input.begin() + chunk.length);
            // Reads the noise from its end, which gives the right channel a different signal and
            // would expose swapped channels.
            std::vector<float> right (input.rbegin(), input.rbegin() + chunk.length);
            auto expectedLeft = left, expectedRight = right;

            for (int i = 0; i < chunk.length; ++i)
                plain->processSample (expectedLeft[(size_t) i], expectedRight[(size_t) i]);

            blocked->processBlock (left.data(), right.data(), chunk.length);

            const auto where = "round " + std::to_string (round) + ", chunk " + std::to_string (c);

            for (size_t i = 0; i < (size_t) chunk.length; ++i)
            {
                ASSERT_EQ (bits (left[i]), bits (expectedLeft[i])) << where << ", left sample " << i;
                ASSERT_EQ (bits (right[i]), bits (expectedRight[i])) << where << ", right sample " << i;
            }

            // Covers every stage, not only those of the current variant: a stage left out now may
            // return in a later chunk with the state it holds here.
            for (size_t j = 0; j < (size_t) HVXPhaserFilter::maxStages; ++j)
            {
                for (const auto side : { 0, 1 })
                {
                    const auto& a = side == 0 ? blocked->stagesLeft[j] : blocked->stagesRight[j];
                    const auto& b = side == 0 ? plain->stagesLeft[j] : plain->stagesRight[j];
                    ASSERT_EQ (bits (a.coefficients.g), bits (b.coefficients.g)) << where << ", stage " << j;
                    ASSERT_EQ (bits (a.coefficients.h), bits (b.coefficients.h)) << where << ", stage " << j;
                    ASSERT_EQ (bits (a.coefficients.k), bits (b.coefficients.k)) << where << ", stage " << j;
                    ASSERT_EQ (bits (a.state1), bits (b.state1)) << where << ", stage " << j;
                    ASSERT_EQ (bits (a.state2), bits (b.state2)) << where << ", stage " << j;
                    // A pending design must be pending in both, or the next chunk would begin with
                    // different coefficients.
                    ASSERT_EQ (a.needsUpdate, b.needsUpdate) << where << ", stage " << j;
                }
            }

            EXPECT_EQ (bits (blocked->feedbackLeft), bits (plain->feedbackLeft)) << where;
            EXPECT_EQ (bits (blocked->feedbackRight), bits (plain->feedbackRight)) << where;
        }
    }
}

TEST (PhaserFilter, BlockPathMatchesTheSampleBySamplePathBitForBit)
{
    // Both lane widths: the processor's widest, and the baseline every build has.
    for (const bool wide : { true, false })
    {
        SCOPED_TRACE (wide ? "wide lanes" : "baseline lanes");
        // Has to be a named object, which lives until the end of the pass; a temporary would be
        // gone before the check runs.
        const varnel::test::ScopedLaneWidth width (wide);
        // An ASSERT that fails inside returns only from the helper, so the second lane width is
        // still tested.
        checkBlockPathMatchesTheSampleBySamplePathBitForBit();
    }
}

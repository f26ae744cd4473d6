/*
 * Drives a stereo comb filter one sample at a time and compares its delays, gain and output with
 * values worked out by hand. The usual path is makeComb, then setParameters, then settle to let
 * the ramps finish, then impulseResponse or a direct loop. Settling comes before measuring because
 * a delay that is still moving would smear the taps. Several tests also look at the comb's state
 * itself, such as its delay line, write position and display flag.
 */
#include "dsp/HVXSimpleCombFilter.h"

#include "support/AudioTestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace varnel::test;

namespace
{
// At this rate 441 Hz is a delay of exactly 100 samples and 882 Hz one of 50, which most tests
// build on.
constexpr float sampleRate = 44100.0f;

// Runs silence through the comb until every ramp has reached its target.
void settle (HVXSimpleCombFilter& comb)
{
    // HVXSmoothedValueTest expects a ramp of 255 steps at 44100 Hz, so 1000 leaves ample margin.
    // With silent input a comb that was empty stays empty, and the next impulse meets no
    // leftovers.
    for (int i = 0; i < 1000; ++i)
    {
        float l = 0.0f, r = 0.0f;
        comb.processSample (l, r);
    }
}

// The result is interleaved: left sample i is at 2 * i, right sample i at 2 * i + 1. The right
// channel gets the impulse inverted, so swapped or mixed channels change the sign. The comb
// carries on from its present state, so callers settle it first.
std::vector<float> impulseResponse (HVXSimpleCombFilter& comb, int length)
{
    std::vector<float> out ((size_t) length * 2);

    for (int i = 0; i < length; ++i)
    {
        float l = i == 0 ? 1.0f : 0.0f;
        float r = i == 0 ? -1.0f : 0.0f;
        comb.processSample (l, r);
        out[(size_t) i * 2] = l;
        out[(size_t) i * 2 + 1] = r;
    }

    return out;
}

std::unique_ptr<HVXSimpleCombFilter> makeComb (float rate = sampleRate)
{
    auto comb = std::make_unique<HVXSimpleCombFilter>();
    comb->prepare (rate, 512.0f);
    return comb;
}
} // namespace

TEST (HVXSimpleCombFilter, DelayLineHoldsAnEighthMoreThanTheLongestDelay)
{
    // The length is the delay at the lowest frequency, 8.17 Hz, times 1.125 and rounded up. At
    // 96000 Hz that is 96000 / 8.17 * 1.125 = 13219.09, hence 13220.
    const struct
    {
        float rate;
        int length;
    } cases[] = {
        { 44100.0f, 6073 },
        { 48000.0f, 6610 },
        { 96000.0f, 13220 },
        { 192000.0f, 26439 },
    };

    for (const auto& c : cases)
    {
        auto combOwner = makeComb (c.rate);
        auto& comb = *combOwner;
        EXPECT_EQ (comb.delayLength, c.length) << c.rate;
        EXPECT_EQ (comb.delayLine.getNumChannels(), 2);
        EXPECT_EQ (comb.delayLine.getNumSamples(), c.length);
        EXPECT_EQ (comb.writeIndex, 0);
    }
}

TEST (HVXSimpleCombFilter, PrepareSetsItsDefaultsWithoutRamping)
{
    auto combOwner = makeComb();
    auto& comb = *combOwner;
    // Values 0 and 1 are the left and right frequencies in Hz. With feedback 0 and gain 1 the comb
    // adds no echo and changes no level.
    EXPECT_FLOAT_EQ (comb.getValues()[0].getCurrentValue(), 20000.0f);
    EXPECT_FLOAT_EQ (comb.getValues()[1].getCurrentValue(), 20000.0f);
    EXPECT_FLOAT_EQ (comb.getCurrentFeedback(), 0.0f);
    EXPECT_FLOAT_EQ (comb.getCurrentGain(), 1.0f);

    for (auto& value : comb.getValues())
        EXPECT_FALSE (value.isSmoothing());
}

TEST (HVXSimpleCombFilter, FrequenciesAreClampedToTheLowestFrequencyAndHalfTheRate)
{
    auto combOwner = makeComb();
    auto& comb = *combOwner;
    // One frequency lies below the range and one above it. The lower limit is what bounds the
    // delay: 44100 / 8.17 is about 5398 samples, which fits the line of 6073.
    comb.setParameters (5.0f, 30000.0f, 0.0f, 0.0f, false);
    settle (comb);

    EXPECT_FLOAT_EQ (comb.getValues()[0].getCurrentValue(), 8.17f);
    EXPECT_FLOAT_EQ (comb.getValues()[1].getCurrentValue(), 22050.0f);
    EXPECT_FLOAT_EQ (comb.delayLeft, sampleRate / 8.17f);
    EXPECT_FLOAT_EQ (comb.delayRight, 2.0f);

    // A NaN frequency must not reach the delay computation.
    comb.setParameters (std::nanf (""), 1000.0f, 0.0f, 0.0f, false);
    settle (comb);
    EXPECT_FLOAT_EQ (comb.getValues()[0].getCurrentValue(), 8.17f);
}

TEST (HVXSimpleCombFilter, CompensationLevelFollowsTheFeedback)
{
    // For positive feedback c the level in dB is scaled by c to the power log 0.01 / log 0.5,
    // about 6.64. The 6 dB case at 0.4 therefore gives only 0.0023 * 6, about 0.014 dB, while -0.4
    // gives 0.4 * 6 = 2.4 dB.
    const struct
    {
        float compensationDb, feedback, expectedDb;
    } cases[] = {
        { -15.0f, 0.5f, -0.15f }, // skewed range: half the feedback gives a hundredth of the level
        { -15.0f, 1.0f, -15.0f },
        { -15.0f, 3.0f, -15.0f }, // the proportion stops at 1
        { -15.0f, -0.5f, -7.5f }, // negative feedback: linear range
        { 6.0f, -0.4f, 2.4f },
        { 6.0f, 0.4f, 6.0f * std::pow (0.4f, std::log (0.01f) / std::log (0.5f)) },
        { 0.0f, 0.9f, 0.0f },
        { -15.0f, 0.0f, 0.0f },
        { 12.0f, 0.0f, 0.0f },
    };

    for (const auto& c : cases)
    {
        auto combOwner = makeComb();
        auto& comb = *combOwner;
        // Without smoothing the gain has its final value as soon as setParameters returns, so no
        // samples need to be run.
        comb.setSmoothingEnabled (false);
        comb.setParameters (441.0f, 441.0f, c.feedback, c.compensationDb, false);
        EXPECT_NEAR (20.0f * std::log10 (comb.getCurrentGain()), c.expectedDb, 1.0e-4f)
            << c.compensationDb << " dB at feedback " << c.feedback;
    }
}

TEST (HVXSimpleCombFilter, SetParametersRampsAndFlagsTheDisplay)
{
    auto combOwner = makeComb();
    auto& comb = *combOwner;
    // Cleared first, so that a raised flag can only come from setParameters. Below, exchange reads
    // and clears in one step, which makes the next check see new changes alone.
    comb.displayChanged = false;
    comb.setParameters (441.0f, 882.0f, 0.5f, -15.0f, false);
    EXPECT_TRUE (comb.displayChanged.exchange (false));

    for (auto& value : comb.getValues())
        EXPECT_TRUE (value.isSmoothing());

    // The display flag is raised again while the ramps move, and not after they stopped.
    float l = 0.0f, r = 0.0f;
    comb.processSample (l, r);
    EXPECT_TRUE (comb.displayChanged.exchange (false));

    settle (comb);
    // The ramps raised the flag while settling, so it has to be lowered before the one sample that
    // must leave it down.
    comb.displayChanged = false;
    comb.processSample (l, r);
    EXPECT_FALSE (comb.displayChanged.load());
    EXPECT_FLOAT_EQ (comb.delayLeft, 100.0f);
    EXPECT_FLOAT_EQ (comb.delayRight, 50.0f);
}

TEST (HVXSimpleCombFilter, ImpulseResponsesShowDelayFeedbackSignAndDecay)
{
    // At 441 Hz the delay is exactly 100 samples, so the taps need no interpolation.
    const struct
    {
        // The feedback form repeats the impulse every 100 samples, each time multiplied by the
        // feedback once more. The feedforward form gives a single echo. A compensation of 0 dB
        // keeps the first tap at 1.
        float feedback;
        bool feedforward;
        std::vector<float> taps;
    } cases[] = {
        { 0.5f, false, { 1.0f, 0.5f, 0.25f, 0.125f, 0.0625f } },
        { -0.5f, false, { 1.0f, -0.5f, 0.25f, -0.125f, 0.0625f } },
        { 0.9f, false, { 1.0f, 0.9f, 0.81f, 0.729f, 0.6561f } },
        { 1.0f, true, { 1.0f, 1.0f, 0.0f, 0.0f, 0.0f } },
        { -1.0f, true, { 1.0f, -1.0f, 0.0f, 0.0f, 0.0f } },
        { 0.0f, false, { 1.0f, 0.0f, 0.0f, 0.0f, 0.0f } },
    };

    for (const auto& c : cases)
    {
        auto combOwner = makeComb();
        auto& comb = *combOwner;
        comb.setParameters (441.0f, 441.0f, c.feedback, 0.0f, c.feedforward);
        settle (comb);
        const auto out = impulseResponse (comb, 500);

        for (size_t i = 0; i < 500; ++i)
        {
            // Only multiples of the delay may sound: sample 300 compares with taps[3], 0.729 for
            // feedback 0.9, and sample 301 with 0.
            const float expected = i % 100 == 0 ? c.taps[i / 100] : 0.0f;
            EXPECT_NEAR (out[i * 2], expected, 1.0e-6f) << "feedback " << c.feedback << " sample " << i;
            EXPECT_NEAR (out[i * 2 + 1], -expected, 1.0e-6f) << "feedback " << c.feedback << " sample " << i;
        }
    }
}

TEST (HVXSimpleCombFilter, FractionalDelaysInterpolateLinearly)
{
    // 44100 / 400 = 110.25 samples: the delayed impulse splits 3:1 over samples 110 and 111.
    auto combOwner = makeComb();
    auto& comb = *combOwner;
    comb.setParameters (400.0f, 441.0f, 1.0f, 0.0f, true);
    settle (comb);
    const auto out = impulseResponse (comb, 200);

    EXPECT_NEAR (out[110 * 2], 0.75f, 1.0e-4f);
    EXPECT_NEAR (out[111 * 2], 0.25f, 1.0e-4f);
    EXPECT_NEAR (out[112 * 2], 0.0f, 1.0e-6f);
    // The right channel has its own delay of 100 samples, so its echo arrives whole and inverted.
    EXPECT_NEAR (out[100 * 2 + 1], -1.0f, 1.0e-6f);
}

TEST (HVXSimpleCombFilter, InputGainScalesBothPathsInFeedforwardForm)
{
    // y[n] = g x[n] + c g x[n - D]
    auto combOwner = makeComb();
    auto& comb = *combOwner;
    // By the skewed scaling, half feedback applies a hundredth of -6 dB, so g is 10^(-0.06 / 20),
    // about 0.993.
    comb.setParameters (441.0f, 441.0f, 0.5f, -6.0f, true);
    settle (comb);
    const float g = comb.getCurrentGain();
    EXPECT_LT (g, 1.0f);

    const auto out = impulseResponse (comb, 200);
    EXPECT_NEAR (out[0], g, 1.0e-6f);
    // Index 200 is left sample 100, because the channels alternate.
    EXPECT_NEAR (out[200], 0.5f * g, 1.0e-6f);
}

TEST (HVXSimpleCombFilter, ClearingTheDelayLineSilencesTheCombAtOnce)
{
    auto combOwner = makeComb();
    auto& comb = *combOwner;
    // With feedback this close to 1 an impulse would ring on almost undiminished. The 50 samples
    // run below are fewer than the delay of 100, so the impulse is still waiting in the line when
    // it is cleared.
    comb.setParameters (441.0f, 441.0f, 0.99999f, 0.0f, false);
    settle (comb);
    impulseResponse (comb, 50);

    const int writeIndex = comb.writeIndex;
    comb.clearDelayLine();
    // Clearing empties the contents only; the write position stays where it was.
    EXPECT_EQ (comb.writeIndex, writeIndex);

    for (int i = 0; i < 1000; ++i)
    {
        float l = 0.0f, r = 0.0f;
        comb.processSample (l, r);
        ASSERT_EQ (l, 0.0f);
        ASSERT_EQ (r, 0.0f);
    }
}

TEST (HVXSimpleCombFilter, FeedforwardCombCancelsOddMultiplesOfHalfItsFrequency)
{
    // Coefficient 1 at 441 Hz (a delay of 100 samples): zeros at 220.5, 661.5, ... Hz, gain 2 at DC.
    auto combOwner = makeComb();
    auto& comb = *combOwner;
    comb.setParameters (441.0f, 441.0f, 1.0f, 0.0f, true);
    settle (comb);

    const int length = 8820;
    std::vector<float> left ((size_t) length), right ((size_t) length);
    // A delay of 100 samples is half a period of 220.5 Hz and one and a half periods of 661.5 Hz.
    // Either way the delayed sine is the negative of the present one and the sum vanishes.
    fillSine (left.data(), length, sampleRate, 220.5);
    fillSine (right.data(), length, sampleRate, 661.5);

    for (int i = 0; i < length; ++i)
        comb.processSample (left[(size_t) i], right[(size_t) i]);

    // The first 100 outputs have no delayed partner to cancel them, so the measurement starts
    // later, at 200.
    EXPECT_LT (peakDb (left.data() + 200, length - 200), -100.0);
    EXPECT_LT (peakDb (right.data() + 200, length - 200), -100.0);

    for (int i = 0; i < 300; ++i)
    {
        float l = 1.0f, r = 1.0f;
        comb.processSample (l, r);

        // Until then the line still returns the end of the sines. From i = 100 on, the delayed
        // sample is a 1 as well and the sum is 2.
        if (i >= 100)
        {
            ASSERT_FLOAT_EQ (l, 2.0f);
        }
    }
}

#include "dsp/HVXBlockEnvelopeFollower.h"
#include "dsp/HVXEnvelopeFollower.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
using Type = HVXEnvelopeFollower::DetectorType;

HVXEnvelopeFollower makeDetector (Type type, float attackSamples, float releaseSamples, float k = -1.0f)
{
    HVXEnvelopeFollower detector { k };
    detector.setDetectorType (type);
    detector.setAttackSamples (attackSamples);
    detector.setReleaseSamples (releaseSamples);
    return detector;
}

// Samples until a 0 -> 1 step has reached `level`, then samples until the following 1 -> 0 step
// has fallen to 1 - level (after the envelope has settled at the top).
std::pair<int, int> measureStep (HVXEnvelopeFollower detector, float level)
{
    int attack = 0;
    while (detector.envelopeFollowerStep (1.0f) < level && attack < 1000000)
        ++attack;

    for (int i = 0; i < 200000; ++i)
        detector.envelopeFollowerStep (1.0f);

    int release = 0;
    while (detector.envelopeFollowerStep (0.0f) > 1.0f - level && release < 1000000)
        ++release;

    return { attack + 1, release + 1 };
}
} // namespace

TEST (EnvelopeFollower, StepTimesOfEachVariant)
{
    // With k = -1 a time of n samples is the time constant: 63 % of a rising step, and a fall to
    // 37 %. The decoupled variants hold the peak and smooth it with the attack, so their release
    // lags by about the attack time; the summed variant releases over attack + release.
    constexpr float oneMinusInvE = 0.63212056f;
    const struct
    {
        Type type;
        int attack;
        int releaseLow, releaseHigh;
    } cases[] = {
        { Type::Branching, 100, 2000, 2001 },
        { Type::BranchingSummed, 100, 2100, 2101 },
        { Type::Decoupled, 100, 2050, 2150 },
        { Type::SmoothDecoupled, 100, 2050, 2150 },
    };

    for (const auto& c : cases)
    {
        const auto [attack, release] = measureStep (makeDetector (c.type, 100.0f, 2000.0f), oneMinusInvE);
        EXPECT_NEAR (attack, c.attack, 1) << "type " << (int) c.type;
        EXPECT_GE (release, c.releaseLow) << "type " << (int) c.type;
        EXPECT_LE (release, c.releaseHigh) << "type " << (int) c.type;
    }

    // The limiter's numerator -2 reaches 86 % of a step within the stated time.
    const auto [attack, release] = measureStep (makeDetector (Type::Branching, 4410.0f, 1102.5f, -2.0f),
                                                1.0f - std::exp (-2.0f));
    EXPECT_NEAR (attack, 4410, 1);
    EXPECT_NEAR (release, 1103, 1);
}

TEST (EnvelopeFollower, StepLawsOnSmallCases)
{
    // Branching with attack coefficient 0 jumps up at once and decays with the release.
    auto branching = makeDetector (Type::Branching, 0.0f, 10.0f);
    EXPECT_EQ (branching.attackCoefficient, 0.0f);
    EXPECT_EQ (branching.envelopeFollowerStep (0.8f), 0.8f);
    EXPECT_FLOAT_EQ (branching.envelopeFollowerStep (0.0f), 0.8f * std::exp (-0.1f));
    EXPECT_FLOAT_EQ (branching.envelopeFollowerStep (-1.0f), 1.0f); // magnitude

    // Decoupled with an impulse of 1, attack 0.5, release 0.9.
    HVXEnvelopeFollower decoupled;
    decoupled.detectorType = Type::Decoupled;
    decoupled.attackCoefficient = 0.5f;
    decoupled.releaseCoefficient = 0.9f;
    const float input[] = { 1.0f, 0.0f, 0.0f };
    const float peaks[] = { 1.0f, 0.9f, 0.81f };
    const float envelopes[] = { 0.5f, 0.7f, 0.755f };
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_FLOAT_EQ (decoupled.envelopeFollowerStep (input[i]), envelopes[i]);
        EXPECT_FLOAT_EQ (decoupled.peak, peaks[i]);
    }

    // The smooth variant releases its peak towards the input instead of dropping to the held value.
    HVXEnvelopeFollower smooth;
    smooth.attackCoefficient = 0.0f;
    smooth.releaseCoefficient = 0.5f;
    smooth.envelopeFollowerStep (1.0f);
    EXPECT_FLOAT_EQ (smooth.envelopeFollowerStep (0.2f), 0.6f);

    // A type outside the list, which only a cast from an integer makes, leaves the envelope where it is.
    HVXEnvelopeFollower unknown;
    unknown.detectorType = static_cast<Type> (7);
    unknown.envelope = 0.25f;
    EXPECT_EQ (unknown.envelopeFollowerStep (1.0f), 0.25f);
}

TEST (EnvelopeFollower, DenormalGuard)
{
    EXPECT_NEAR (HVXEnvelopeFollower::guardDenormal (1.0e-6f), 6.25e-8f, 1.0e-12f);
    EXPECT_NEAR (HVXEnvelopeFollower::guardDenormal (1.6e-6f), 1.6e-7f, 1.0e-12f);
    EXPECT_EQ (HVXEnvelopeFollower::guardDenormal (1.0e-39f), 0.0f);
    EXPECT_EQ (HVXEnvelopeFollower::guardDenormal (0.0f), 0.0f);
    EXPECT_NEAR (HVXEnvelopeFollower::guardDenormal (1.6e-5f), 1.6e-5f, 1.0e-11f);
    EXPECT_EQ (HVXEnvelopeFollower::guardDenormal (2.0e-5f), 2.0e-5f);

    // A released detector reaches exact zero instead of crawling through denormals.
    auto detector = makeDetector (Type::Branching, 1.0f, 50.0f);
    detector.envelopeFollowerStep (1.0f);
    for (int i = 0; i < 10000; ++i)
        detector.envelopeFollowerStep (0.0f);
    EXPECT_EQ (detector.envelope, 0.0f);
}

TEST (EnvelopeFollower, CoefficientsFollowTimeChangesOnly)
{
    auto detector = makeDetector (Type::Branching, 100.0f, 200.0f, -2.0f);
    EXPECT_FLOAT_EQ (detector.attackCoefficient, std::exp (-2.0f / 100.0f));
    EXPECT_FLOAT_EQ (detector.releaseCoefficient, std::exp (-2.0f / 200.0f));

    // An unchanged time recomputes nothing (the planted value survives).
    detector.attackCoefficient = 0.123f;
    detector.setAttackSamples (100.0f);
    EXPECT_EQ (detector.attackCoefficient, 0.123f);

    // Times of 0 or less follow the input at once; a time that is not a number gives 0 too.
    detector.setAttackSamples (0.0f);
    EXPECT_EQ (detector.attackCoefficient, 0.0f);
    detector.setReleaseSamples (-5.0f);
    EXPECT_EQ (detector.releaseCoefficient, 0.0f);
    detector.setReleaseSamples (std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ (detector.releaseCoefficient, 0.0f);

    // The summed variant releases over attack + release, also after a later attack change.
    auto summed = makeDetector (Type::BranchingSummed, 100.0f, 200.0f);
    EXPECT_FLOAT_EQ (summed.releaseCoefficient, std::exp (-1.0f / 300.0f));
    summed.setAttackSamples (300.0f);
    EXPECT_FLOAT_EQ (summed.releaseCoefficient, std::exp (-1.0f / 500.0f));
    summed.setDetectorType (Type::Branching);
    EXPECT_FLOAT_EQ (summed.releaseCoefficient, std::exp (-1.0f / 200.0f));
}

TEST (EnvelopeFollower, NonFiniteInputDoesNotPoisonTheEnvelope)
{
    for (auto type : { Type::Branching, Type::BranchingSummed, Type::Decoupled, Type::SmoothDecoupled })
    {
        auto detector = makeDetector (type, 10.0f, 100.0f);
        detector.envelopeFollowerStep (0.5f);
        detector.envelopeFollowerStep (std::numeric_limits<float>::quiet_NaN());
        detector.envelopeFollowerStep (std::numeric_limits<float>::infinity());
        detector.envelopeFollowerStep (-std::numeric_limits<float>::infinity());
        EXPECT_TRUE (std::isfinite (detector.envelope)) << "type " << (int) type;
        EXPECT_TRUE (std::isfinite (detector.peak)) << "type " << (int) type;
        EXPECT_GT (detector.envelopeFollowerStep (0.5f), 0.0f) << "type " << (int) type;
    }
}

TEST (BlockEnvelopeFollower, ConvertsTimesByBlockLength)
{
    HVXBlockEnvelopeFollower follower;
    follower.prepare (48000.0f);

    juce::AudioBuffer<float> block (2, 64);
    block.clear();
    follower.processBlock (block, 0.005f, 0.1f);

    // 0.005 s x 48000 / 64 = 3.75 steps; the block follower switches to the decoupled detector.
    EXPECT_EQ (follower.detector.detectorType, Type::Decoupled);
    EXPECT_NEAR (follower.detector.attackCoefficient, 0.766, 0.001);
    EXPECT_FLOAT_EQ (follower.detector.attackCoefficient, std::exp (-1.0f / 3.75f));
    EXPECT_FLOAT_EQ (follower.detector.releaseCoefficient, std::exp (-1.0f / 75.0f));

    // A block of another length converts the times again.
    juce::AudioBuffer<float> longer (2, 256);
    longer.clear();
    follower.processBlock (longer, 0.005f, 0.1f);
    EXPECT_EQ (follower.lastBlockLength, 256);
    EXPECT_FLOAT_EQ (follower.detector.attackCoefficient, std::exp (-1.0f / 0.9375f));
    EXPECT_FLOAT_EQ (follower.detector.releaseCoefficient, std::exp (-1.0f / 18.75f));
}

TEST (BlockEnvelopeFollower, TimesStayInSecondsWhateverTheBlockSize)
{
    // Seconds until a full-scale step reaches 63 % and until the release falls to 37 %.
    auto measure = [] (int blockSize) {
        HVXBlockEnvelopeFollower follower;
        follower.prepare (48000.0f);
        juce::AudioBuffer<float> loud (2, blockSize), quiet (2, blockSize);
        loud.clear();
        loud.setSample (0, blockSize / 2, 1.0f);
        loud.setSample (1, blockSize / 3, -0.5f);
        quiet.clear();

        int blocks = 0;
        while (follower.processBlock (loud, 0.05f, 0.2f) < 0.63212f)
            ++blocks;
        const auto attack = (blocks + 1) * blockSize / 48000.0;

        for (int i = 0; i < 20000; ++i)
            follower.processBlock (loud, 0.05f, 0.2f);

        blocks = 0;
        while (follower.processBlock (quiet, 0.05f, 0.2f) > 0.36788f)
            ++blocks;
        const auto release = (blocks + 1) * blockSize / 48000.0;
        return std::pair { attack, release };
    };

    const auto [attack32, release32] = measure (32);
    const auto [attack256, release256] = measure (256);
    EXPECT_NEAR (attack32, 0.05, 0.002);
    EXPECT_NEAR (attack256, 0.05, 0.006);
    EXPECT_NEAR (release32, release256, 0.006);
    EXPECT_GT (release32, 0.2);
    EXPECT_LT (release32, 0.28); // the held peak is smoothed by the attack on its way down
}

TEST (BlockEnvelopeFollower, PeaksClearBlocksAndLimit)
{
    HVXBlockEnvelopeFollower follower;
    follower.prepare (44100.0f);

    juce::AudioBuffer<float> block (2, 128);
    block.clear();
    block.setSample (0, 10, -0.7f);
    block.setSample (0, 20, 0.3f);
    block.setSample (1, 5, 0.9f);

    // Attack and release of 0 seconds follow the input at once.
    EXPECT_FLOAT_EQ (follower.processBlock (block, 0.0f, 0.0f), 0.9f);
    EXPECT_FLOAT_EQ (follower.leftPeak, 0.7f);
    EXPECT_FLOAT_EQ (follower.rightPeak, 0.9f);

    // However loud the input, the result never exceeds 1.
    block.applyGain (100.0f);
    EXPECT_EQ (follower.processBlock (block, 0.0f, 0.0f), 1.0f);
    EXPECT_FLOAT_EQ (follower.output, 90.0f);

    // A block marked clear counts as silence and lets the detector release.
    block.clear();
    EXPECT_EQ (follower.processBlock (block, 0.0f, 0.0f), 0.0f);
    EXPECT_EQ (follower.leftPeak, 0.0f);
    EXPECT_EQ (follower.rightPeak, 0.0f);

    // A new prepare returns the follower to rest.
    block.setSample (0, 0, 0.5f);
    follower.processBlock (block, 0.1f, 0.1f);
    follower.prepare (44100.0f);
    EXPECT_EQ (follower.output, 0.0f);
    EXPECT_EQ (follower.detector.envelope, 0.0f);
    EXPECT_EQ (follower.detector.peak, 0.0f);
}

TEST (BlockEnvelopeFollower, AllocatesNothingAndStaysFinite)
{
    HVXBlockEnvelopeFollower follower;
    follower.prepare (96000.0f);
    juce::AudioBuffer<float> block (2, 64);
    block.clear();

    varnel::test::ScopedAllocationCounter counter;
    float result = 0.0f;
    for (int i = 0; i < 1000; ++i)
    {
        block.setSample (0, i % 64, (float) (i % 7) * 0.3f);
        result = follower.processBlock (block, (float) (i % 5) * 0.01f, 0.05f);
        ASSERT_TRUE (std::isfinite (result));
    }
    EXPECT_EQ (counter.getCount(), 0u);
}

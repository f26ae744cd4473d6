/*
 * Tests a value that ramps to its target in a fixed number of steps, and the base class that holds
 * an array of such values for a DSP block. The ramp length follows from the sample rate, a target
 * starts the ramp, and each getNextValue moves one step until isSmoothing turns false. The value
 * tests count those steps and check where they land, for linear and multiplicative ramps. The base
 * class tests check what prepare and the smoothing switch do to the values.
 */
#include "dsp/HVXDSPBase.h"
#include "dsp/HVXSmoothedValue.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// A block with one linear and one multiplicative value, driven through the base's setter convention.
class TwoValueBlock : public HVXDSPBase<2>
{
public:
    // Value 0 stays linear, so one block covers both kinds of ramp.
    TwoValueBlock() { values[1].multiplicative = true; }

    // Opens the base's setter to the tests and hands on its result, which they expect to be true
    // for a new target and false for a repeated one.
    bool set (std::size_t index, float value) { return setSmoothedValue (index, value); }
};

// Steps a value until its ramp ends; answers the number of steps taken.
int stepsUntilSettled (HVXSmoothedValue& value)
{
    // The limit turns a ramp that never ends into a wrong count instead of a hanging test; the
    // longest ramp tested here has 1114 steps.
    int steps = 0;

    while (value.isSmoothing() && steps < 1000000)
    {
        value.getNextValue();
        ++steps;
    }

    return steps;
}

// Kind and length are set before the start value, which is taken without a ramp, so the first
// target runs the full length from there. A multiplicative ramp needs a start other than 0, since
// no factor can move a value away from 0.
HVXSmoothedValue preparedValue (float sampleRate, bool multiplicative, float start)
{
    HVXSmoothedValue value;
    value.multiplicative = multiplicative;
    value.reset (HVXSmoothedValue::rampLengthForSampleRate (sampleRate));
    value.setImmediately (start);
    return value;
}
} // namespace

TEST (SmoothedValue, RampLengthFollowsTheSampleRateRoundedDown)
{
    // A ramp lasts about 5.8 ms, cut to whole steps. At 173 Hz that is just over one step and at
    // 172 Hz just under, hence 1 and 0. The cut comes after multiplying by the rate, so twice
    // 44100 Hz gives 511 steps and not 510.
    const struct
    {
        float sampleRate;
        int steps;
    } cases[] = {
        { 44100.0f, 255 },
        { 48000.0f, 278 },
        { 88200.0f, 511 },
        { 96000.0f, 557 },
        { 176400.0f, 1023 },
        { 192000.0f, 1114 },
        { 22050.0f, 127 },
        { 173.0f, 1 },
        { 172.0f, 0 },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (HVXSmoothedValue::rampLengthForSampleRate (c.sampleRate), c.steps) << c.sampleRate;

        for (const bool multiplicative : { false, true })
        {
            auto value = preparedValue (c.sampleRate, multiplicative, 100.0f);
            value.setTargetValue (200.0f);

            // A new target is reached on the L-th step; with a length of 0 it is taken at once.
            EXPECT_EQ (stepsUntilSettled (value), c.steps) << c.sampleRate;
            // Stepping on after the end must keep returning the target exactly.
            EXPECT_EQ (value.getNextValue(), 200.0f);
            EXPECT_EQ (value.getCurrentValue(), 200.0f);
        }
    }
}

TEST (SmoothedValue, LinearRampMovesInEqualStepsAndLandsExactlyOnTheTarget)
{
    auto value = preparedValue (44100.0f, false, 0.0f);
    value.setTargetValue (1.0f);

    EXPECT_NEAR (value.getNextValue(), 1.0f / 255.0f, 1.0e-7f);
    EXPECT_NEAR (value.getNextValue(), 2.0f / 255.0f, 1.0e-7f);

    // With the two steps above this makes 254, one short of the end. The last step must give
    // exactly 1, with no rounding left over from the additions.
    for (int i = 2; i < 254; ++i)
        value.getNextValue();

    EXPECT_TRUE (value.isSmoothing());
    EXPECT_EQ (value.getNextValue(), 1.0f);
    EXPECT_FALSE (value.isSmoothing());
}

TEST (SmoothedValue, MultiplicativeRampPassesTheGeometricMeanAtHalfLength)
{
    auto value = preparedValue (48000.0f, true, 22000.0f); // 278 steps
    value.setTargetValue (220.0f);

    float reached = 0.0f;
    // The whole ramp multiplies by 0.01, so half of it multiplies by 0.1: 22000 becomes 2200. A
    // linear ramp would be at 11110 here.
    for (int i = 0; i < 139; ++i)
        reached = value.getNextValue();

    EXPECT_NEAR (reached, 2200.0f, 2200.0f * 1.0e-4f);
    EXPECT_EQ (stepsUntilSettled (value), 139);
    EXPECT_EQ (value.getCurrentValue(), 220.0f);
}

TEST (SmoothedValue, AnApproximatelyEqualTargetNeitherRestartsNorLengthensARamp)
{
    for (const bool multiplicative : { false, true })
    {
        auto value = preparedValue (44100.0f, multiplicative, 1000.0f);
        value.setTargetValue (2000.0f);

        // After 100 of 255 steps 155 remain, the count expected below if the repeated targets
        // leave the ramp alone.
        for (int i = 0; i < 100; ++i)
            value.getNextValue();

        const auto reached = value.getCurrentValue();
        value.setTargetValue (2000.0f);
        value.setTargetValue (std::nextafter (2000.0f, 3000.0f)); // within the relative tolerance

        EXPECT_EQ (value.getCurrentValue(), reached);
        EXPECT_EQ (stepsUntilSettled (value), 155) << multiplicative;
        // The nearly equal target is dropped, not stored, so the ramp still ends on the first one.
        EXPECT_EQ (value.getTargetValue(), 2000.0f);
    }
}

TEST (SmoothedValue, ANewTargetMidRampRestartsAFullRampFromTheValueReached)
{
    auto value = preparedValue (44100.0f, false, 0.0f);
    value.setTargetValue (255.0f);

    for (int i = 0; i < 100; ++i)
        value.getNextValue();

    ASSERT_NEAR (value.getCurrentValue(), 100.0f, 1.0e-3f);

    // The new ramp takes the full 255 steps again, not the 155 that were left of the old one.
    value.setTargetValue (-155.0f);

    // From 100 to -155 in 255 steps: one unit per step.
    EXPECT_NEAR (value.getNextValue(), 99.0f, 1.0e-3f);
    EXPECT_EQ (stepsUntilSettled (value), 254);
    EXPECT_EQ (value.getCurrentValue(), -155.0f);
}

// Skipping steps leaves bit for bit the state of stepping one at a time, inside a ramp, across its
// end and after it.
TEST (SmoothedValue, SkippingStepsLeavesTheStateOfSteppingThem)
{
    for (bool multiplicative : { false, true })
    {
        // The counts cover no skip, the inside of the ramp, its last step but one, its exact end
        // at 255 and positions beyond it.
        for (int skipped : { 0, 1, 100, 254, 255, 256, 1000 })
        {
            auto stepped = preparedValue (44100.0f, multiplicative, 3.0f);
            auto skipping = preparedValue (44100.0f, multiplicative, 3.0f);
            stepped.setTargetValue (713.0f);
            skipping.setTargetValue (713.0f);

            for (int i = 0; i < skipped; ++i)
                stepped.getNextValue();

            // Computing the skipped stretch in one go could round differently from repeated steps,
            // so the results are compared for exact equality.
            skipping.skip (skipped);
            EXPECT_EQ (skipping.getCurrentValue(), stepped.getCurrentValue()) << multiplicative << " " << skipped;
            EXPECT_EQ (skipping.isSmoothing(), stepped.isSmoothing()) << multiplicative << " " << skipped;

            // The rest of the ramp runs on alike.
            for (int i = 0; i < 300; ++i)
                ASSERT_EQ (skipping.getNextValue(), stepped.getNextValue()) << multiplicative << " " << skipped << " " << i;
        }
    }
}

TEST (DSPBase, PrepareSetsEveryValueToOneWithTheRateRampLength)
{
    TwoValueBlock block;
    EXPECT_FALSE (block.isPrepared());
    EXPECT_EQ (block.getSampleRate(), 44100.0f);
    EXPECT_EQ (block.getHalfSampleRate(), 22050.0f);
    EXPECT_EQ (block.getBlockSize(), 0.0f);
    EXPECT_TRUE (block.isSmoothingEnabled());

    // Before prepare the ramp length is 0, so targets are taken at once.
    block.set (0, 5.0f);
    EXPECT_FALSE (block.getValues()[0].isSmoothing());
    EXPECT_EQ (block.getValues()[0].getNextValue(), 5.0f);

    block.prepare (22050.0f, 256.0f);
    EXPECT_TRUE (block.isPrepared());
    EXPECT_EQ (block.getHalfSampleRate(), 11025.0f);
    EXPECT_EQ (block.getBlockSize(), 256.0f);

    // Value 0 held 5 before prepare, so finding 1 shows that earlier values are overwritten. From
    // 1 a multiplicative value can also start its ramp.
    for (auto& value : block.getValues())
    {
        EXPECT_EQ (value.getCurrentValue(), 1.0f);
        EXPECT_EQ (value.getTargetValue(), 1.0f);
        EXPECT_FALSE (value.isSmoothing());
    }

    // The first target afterwards ramps from 1.0, over the ramp length of the new rate.
    EXPECT_TRUE (block.set (1, 4.0f));
    EXPECT_TRUE (block.getValues()[1].isSmoothing());
    EXPECT_EQ (stepsUntilSettled (block.getValues()[1]), 127);
}

TEST (DSPBase, WithSmoothingDisabledSettersTakeValuesAtOnce)
{
    TwoValueBlock block;
    block.prepare (48000.0f, 64.0f);
    // At 48000 Hz a target would otherwise take 278 steps; the switch makes it apply at once
    // although the block is prepared.
    block.setSmoothingEnabled (false);

    EXPECT_TRUE (block.set (0, 0.25f));
    EXPECT_TRUE (block.set (1, 8000.0f));
    // The repeated target reports false, which lets a caller tell that nothing changed.
    EXPECT_FALSE (block.set (1, 8000.0f));

    for (auto& value : block.getValues())
        EXPECT_FALSE (value.isSmoothing());

    EXPECT_EQ (block.getValues()[0].getNextValue(), 0.25f);
    EXPECT_EQ (block.getValues()[1].getNextValue(), 8000.0f);
}

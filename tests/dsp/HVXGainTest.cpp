#include "dsp/HVXGain.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
float factorAfterSetting (HVXGain& gain, float decibels)
{
    gain.setGainDecibels (decibels);
    float left = 1.0f, right = -1.0f;
    gain.processSample (left, right);
    EXPECT_EQ (left, -right);
    return left;
}

juce::AudioBuffer<float> constantBlock (int numSamples, float value)
{
    juce::AudioBuffer<float> block (2, numSamples);
    for (int channel = 0; channel < 2; ++channel)
        juce::FloatVectorOperations::fill (block.getWritePointer (channel), value, numSamples);
    return block;
}
} // namespace

TEST (Gain, LawWithFadeToSilence)
{
    const struct
    {
        float silence, fadeStart, decibels, expected;
    } cases[] = {
        { -60.0f, -48.0f, 0.0f, 1.0f },
        { -60.0f, -48.0f, 6.0f, std::pow (10.0f, 0.3f) },
        { -60.0f, -48.0f, 20.0f, 10.0f },                    // above the top: applied unchanged
        { -60.0f, -48.0f, -48.0f, std::pow (10.0f, -2.4f) }, // the fade starts below this
        { -60.0f, -48.0f, -54.0f, std::pow (10.0f, -2.7f) * 0.5f },
        { -60.0f, -48.0f, -59.0f, std::pow (10.0f, -2.95f) / 12.0f },
        { -60.0f, -48.0f, -60.0f, 0.0f },
        { -60.0f, -48.0f, -200.0f, 0.0f },
        { -90.0f, -78.0f, -84.0f, std::pow (10.0f, -4.2f) * 0.5f }, // the modulator level's range
        { -90.0f, -78.0f, -60.0f, 0.001f },
        { -90.0f, -78.0f, -90.0f, 0.0f },
    };

    for (const auto& c : cases)
    {
        HVXGain gain;
        gain.prepare (44100.0f, 64.0f);
        gain.setRange (c.silence, 12.0f, c.fadeStart);
        gain.setSmoothingEnabled (false);
        EXPECT_NEAR (factorAfterSetting (gain, c.decibels), c.expected, c.expected * 1.0e-5f + 1.0e-12f)
            << c.decibels << " dB in " << c.silence << " / " << c.fadeStart;
    }
}

TEST (Gain, RampTakesThePerSamplePathThenTheVectorPath)
{
    HVXGain gain;
    gain.prepare (44100.0f, 64.0f); // ramps of 255 samples
    gain.setSmoothingEnabled (false);
    gain.setGainDecibels (-60.0f);
    gain.setSmoothingEnabled (true);
    gain.setGainDecibels (0.0f);
    ASSERT_TRUE (gain.isRamping);

    // Every sample of the ramp gets the law of its own dB value.
    int sample = 0;
    for (int block = 0; block < 4; ++block)
    {
        EXPECT_TRUE (gain.isRamping) << "block " << block;
        auto buffer = constantBlock (64, 1.0f);
        gain.processBlock (buffer);

        for (int i = 0; i < 64; ++i, ++sample)
        {
            const auto decibels = juce::jmin (0.0f, -60.0f + 60.0f * (float) (sample + 1) / 255.0f);
            ASSERT_NEAR (buffer.getSample (0, i), gain.gainFactorFor (decibels), 2.0e-5f) << "sample " << sample;
            ASSERT_EQ (buffer.getSample (0, i), buffer.getSample (1, i));
        }
    }

    // The ramp has ended inside the fourth block (255 < 256): the vector path takes over.
    EXPECT_FALSE (gain.isRamping);
    EXPECT_EQ (gain.linearGain, 1.0f);
    auto buffer = constantBlock (64, 0.5f);
    gain.processBlock (buffer);
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ (buffer.getSample (1, i), 0.5f);

    // A steady gain uses the factor in force on the vector path.
    gain.setSmoothingEnabled (false);
    gain.setGainDecibels (-54.0f);
    EXPECT_FALSE (gain.isRamping);
    buffer = constantBlock (37, 1.0f); // odd length: vector part plus remainder
    gain.processBlock (buffer);
    for (int i = 0; i < 37; ++i)
        ASSERT_FLOAT_EQ (buffer.getSample (0, i), std::pow (10.0f, -2.7f) * 0.5f);
}

TEST (Gain, ValuesTakenWithoutARampReachTheVectorPath)
{
    // Right after prepare the value stands at +1 dB; setting +1 dB starts no ramp, and a gain of
    // +1 dB must still be applied.
    HVXGain gain;
    gain.prepare (48000.0f, 32.0f);
    gain.setGainDecibels (1.0f);
    EXPECT_FALSE (gain.isRamping);
    auto buffer = constantBlock (32, 1.0f);
    gain.processBlock (buffer);
    EXPECT_FLOAT_EQ (buffer.getSample (0, 31), std::pow (10.0f, 0.05f));

    // A new range applies at once to the gain in force.
    gain.setSmoothingEnabled (false);
    gain.setGainDecibels (-70.0f);
    EXPECT_EQ (gain.linearGain, 0.0f);
    gain.setRange (-90.0f, 12.0f, -78.0f);
    EXPECT_FLOAT_EQ (gain.linearGain, std::pow (10.0f, -3.5f));
}

TEST (Gain, AllocatesNothingAndStaysFinite)
{
    HVXGain gain;
    gain.prepare (96000.0f, 128.0f);
    auto buffer = constantBlock (128, 0.25f);

    varnel::test::ScopedAllocationCounter counter;
    for (int block = 0; block < 200; ++block)
    {
        for (int channel = 0; channel < 2; ++channel)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (channel), 0.25f, 128);

        gain.setGainDecibels ((float) ((block * 37) % 90) - 70.0f);
        gain.processBlock (buffer);

        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < 128; ++i)
                ASSERT_TRUE (std::isfinite (buffer.getSample (channel, i)));
    }
    EXPECT_EQ (counter.getCount(), 0u);
}

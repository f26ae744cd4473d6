/*
 * Pins down how the dry/wet mixer blends two stereo blocks. The tests share one order of calls:
 * prepare, set the wet amount, hand over the dry block with pushDry, then let mix overwrite the
 * processed block with the blend. They check the gains of each law, exact output at and beyond
 * both ends of the range, the per-sample ramp, and that running blocks allocates nothing.
 */
#include "dsp/HVXDryWet.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

namespace
{
juce::AudioBuffer<float> constantBlock (int numSamples, float left, float right)
{
    juce::AudioBuffer<float> block (2, numSamples);
    juce::FloatVectorOperations::fill (block.getWritePointer (0), left, numSamples);
    juce::FloatVectorOperations::fill (block.getWritePointer (1), right, numSamples);
    return block;
}
} // namespace

TEST (DryWet, MixLaws)
{
    using Law = HVXDryWet::MixLaw;

    const struct
    {
        Law law;
        // The parabolic rows weigh processed by (2 - w) * w and dry by 1 - w * w. At w = 0.25 that
        // is 0.4375 and 0.9375, so the left channel gives 0.0875 + 0.75 = 0.8375.
        float wet, expectedLeft, expectedRight;
    } cases[] = {
        // dry (0.8, -0.4), processed (0.2, 0.6)
        { Law::linear, 0.0f, 0.8f, -0.4f },
        { Law::linear, 1.0f, 0.2f, 0.6f },
        { Law::linear, 0.25f, 0.75f * 0.8f + 0.25f * 0.2f, 0.75f * -0.4f + 0.25f * 0.6f },
        { Law::parabolic, 0.5f, 0.75f * 0.2f + 0.75f * 0.8f, 0.75f * 0.6f + 0.75f * -0.4f },
        { Law::parabolic, 0.0f, 0.8f, -0.4f },
        { Law::parabolic, 1.0f, 0.2f, 0.6f },
        { Law::parabolic, 0.25f, 1.75f * 0.25f * 0.2f + 0.9375f * 0.8f, 1.75f * 0.25f * 0.6f + 0.9375f * -0.4f },
        { static_cast<Law> (5), 0.5f, 0.2f, 0.6f }, // a law outside the list leaves the processed block alone
    };

    for (const auto& c : cases)
    {
        HVXDryWet dryWet;
        dryWet.prepare (44100.0f, 64.0f);
        dryWet.mixLaw = c.law;
        // Without this the wet amount would ramp from its prepared value, and the first samples
        // would miss the expected constant.
        dryWet.setSmoothingEnabled (false);
        dryWet.setWet (c.wet);

        // The temporary dies at the end of this statement, so the mixer must hold its own copy of
        // the dry samples until mix.
        dryWet.pushDry (constantBlock (64, 0.8f, -0.4f), 64);
        auto block = constantBlock (64, 0.2f, 0.6f);
        dryWet.mix (block, 64);

        for (int i = 0; i < 64; ++i)
        {
            ASSERT_FLOAT_EQ (block.getSample (0, i), c.expectedLeft) << "law " << (int) c.law << " wet " << c.wet;
            ASSERT_FLOAT_EQ (block.getSample (1, i), c.expectedRight) << "law " << (int) c.law << " wet " << c.wet;
        }
        EXPECT_EQ (dryWet.lastWet, c.wet);
    }
}

TEST (DryWet, EndsOfTheRangeAreExact)
{
    HVXDryWet dryWet;
    dryWet.prepare (48000.0f, 16.0f);
    dryWet.setSmoothingEnabled (false);

    juce::AudioBuffer<float> dry (2, 16), processed (2, 16);
    for (int i = 0; i < 16; ++i)
        for (int channel = 0; channel < 2; ++channel)
        {
            dry.setSample (channel, i, std::sin (0.37f * (float) (i + channel)));
            processed.setSample (channel, i, std::cos (1.3f * (float) (i * channel + 1)));
        }

    // The outer two values must act like 0 and 1. The comparison is exact, so even a rounding
    // error from blending in a zero-weighted signal would fail.
    for (auto wet : { -0.5f, 0.0f, 1.0f, 1.5f })
    {
        dryWet.setWet (wet);
        dryWet.pushDry (dry, 16);
        auto block = processed;
        dryWet.mix (block, 16);
        const auto& expected = wet <= 0.0f ? dry : processed;

        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < 16; ++i)
                ASSERT_EQ (block.getSample (channel, i), expected.getSample (channel, i)) << "wet " << wet;
    }
}

TEST (DryWet, WetRampsPerSample)
{
    HVXDryWet dryWet;
    dryWet.prepare (44100.0f, 512.0f); // the wet amount stands at 1.0
    EXPECT_EQ (dryWet.displayedWet, -1.0f);
    dryWet.setWet (0.0f); // ramp of 255 samples down to all dry

    dryWet.pushDry (constantBlock (512, 0.0f, 0.0f), 512);
    auto block = constantBlock (512, 1.0f, 1.0f);
    dryWet.mix (block, 512);

    for (int i = 0; i < 512; ++i)
    {
        // With dry at 0 and processed at 1, the output is the wet gain itself. The first sample
        // has already moved one step, to 254/255, and sample 254 reaches 0, where jmax holds the
        // rest.
        const auto expected = juce::jmax (0.0f, 1.0f - (float) (i + 1) / 255.0f);
        ASSERT_NEAR (block.getSample (0, i), expected, 1.0e-5f) << i;
        ASSERT_EQ (block.getSample (0, i), block.getSample (1, i));
    }
    EXPECT_EQ (dryWet.lastWet, 0.0f);
}

TEST (DryWet, AllocatesNothing)
{
    HVXDryWet dryWet;
    dryWet.prepare (48000.0f, 128.0f);
    // Allocated before the counter starts, so the buffer's own memory isn't counted.
    auto block = constantBlock (128, 0.5f, -0.5f);

    varnel::test::ScopedAllocationCounter counter;
    for (int i = 0; i < 100; ++i)
    {
        // Smoothing stays on and the target changes with every block, from 0 to 1 in ninths and
        // back to 0, so the ramping path is covered too.
        dryWet.setWet ((float) (i % 10) / 9.0f);
        dryWet.pushDry (block, 128);
        dryWet.mix (block, 128);
    }
    EXPECT_EQ (counter.getCount(), 0u);
}

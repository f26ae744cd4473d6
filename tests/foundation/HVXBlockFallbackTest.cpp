#include "foundation/HVXBlockFallback.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
constexpr double rate = 48000.0;
// 2 ms at 48 kHz.
constexpr int fadeLength = 96;

juce::AudioBuffer<float> constantBlock (int numSamples, float left, float right)
{
    juce::AudioBuffer<float> buffer (2, numSamples);
    juce::FloatVectorOperations::fill (buffer.getWritePointer (0), left, numSamples);
    juce::FloatVectorOperations::fill (buffer.getWritePointer (1), right, numSamples);
    return buffer;
}
} // namespace

// A level that ran and then cannot run glides from its last output sample to silence and stays
// silent; whatever input the block held is gone.
TEST (HVXBlockFallback, ABlockThatCannotRunFadesFromTheLastOutputToSilence)
{
    HVXBlockFallback fallback;
    fallback.setSampleRate (rate);

    auto rendered = constantBlock (256, 0.5f, -0.25f);
    fallback.blockRendered (rendered);
    EXPECT_EQ (fallback.getFadeLength(), fadeLength);
    EXPECT_EQ (rendered.getSample (0, 0), 0.5f) << "a level that never fell back does not fade in";

    auto input = constantBlock (256, 0.9f, 0.9f);
    fallback.renderInPlaceOfBlock (input);
    EXPECT_EQ (fallback.getNumFallbackBlocks(), 1u);

    for (int i = 0; i < 256; ++i)
    {
        const float remaining = i < fadeLength ? (float) (fadeLength - i - 1) / (float) fadeLength : 0.0f;
        ASSERT_FLOAT_EQ (input.getSample (0, i), 0.5f * remaining) << i;
        ASSERT_FLOAT_EQ (input.getSample (1, i), -0.25f * remaining) << i;
    }

    // Already silent: the next block is marked clear as well.
    auto next = constantBlock (64, 0.9f, 0.9f);
    fallback.renderInPlaceOfBlock (next);
    EXPECT_TRUE (next.hasBeenCleared());
    EXPECT_EQ (next.getMagnitude (0, 64), 0.0f);
    EXPECT_EQ (fallback.getNumFallbackBlocks(), 2u);
}

// Blocks shorter than the ramp carry it on, so one-sample blocks glide as a long one does; the
// first block that runs again fades in over the same ramp, also across short blocks.
TEST (HVXBlockFallback, TheRampsRunAcrossBlocksOfAnySize)
{
    for (const int blockSize : { 1, 7, 96, 512 })
    {
        SCOPED_TRACE (blockSize);
        HVXBlockFallback fallback;
        fallback.setSampleRate (rate);
        auto rendered = constantBlock (blockSize, 1.0f, 1.0f);
        fallback.blockRendered (rendered);

        std::vector<float> out;

        for (int done = 0; done < 2 * fadeLength; done += blockSize)
        {
            auto block = constantBlock (blockSize, 0.7f, 0.7f);
            fallback.renderInPlaceOfBlock (block);
            out.insert (out.end(), block.getReadPointer (0), block.getReadPointer (0) + blockSize);
        }

        for (int i = 0; i < (int) out.size(); ++i)
            ASSERT_FLOAT_EQ (out[(size_t) i], i < fadeLength ? (float) (fadeLength - i - 1) / (float) fadeLength : 0.0f) << i;

        out.clear();

        for (int done = 0; done < 2 * fadeLength; done += blockSize)
        {
            auto block = constantBlock (blockSize, 0.8f, 0.8f);
            fallback.blockRendered (block);
            out.insert (out.end(), block.getReadPointer (1), block.getReadPointer (1) + blockSize);
        }

        for (int i = 0; i < (int) out.size(); ++i)
            ASSERT_FLOAT_EQ (out[(size_t) i], i < fadeLength ? 0.8f * (float) i / (float) fadeLength : 0.8f) << i;
    }
}

// A level that never ran (never prepared) is silent; a level prepared while it was falling back
// still fades in, so its first block does not start at full level.
TEST (HVXBlockFallback, APrepareDuringFallbackKeepsTheFadeInDue)
{
    HVXBlockFallback fallback;
    auto block = constantBlock (32, 0.4f, 0.4f);
    fallback.renderInPlaceOfBlock (block);
    EXPECT_TRUE (block.hasBeenCleared());

    fallback.setSampleRate (rate);
    auto rendered = constantBlock (256, 0.4f, 0.4f);
    fallback.blockRendered (rendered);
    EXPECT_EQ (rendered.getSample (0, 0), 0.0f);
    EXPECT_FLOAT_EQ (rendered.getSample (0, fadeLength / 2), 0.2f);
    EXPECT_EQ (rendered.getSample (0, fadeLength), 0.4f);

    // A silent rendered block leaves the fade in for the first block with sound.
    fallback.renderInPlaceOfBlock (block);
    juce::AudioBuffer<float> silent (2, 64);
    silent.clear();
    fallback.blockRendered (silent);
    EXPECT_TRUE (silent.hasBeenCleared());
    rendered = constantBlock (256, 0.4f, 0.4f);
    fallback.blockRendered (rendered);
    EXPECT_EQ (rendered.getSample (1, 0), 0.0f);
}

// A last sample that is no number fades from silence instead of filling the block with NaN; a rate
// that is no positive number keeps the ramp usable.
TEST (HVXBlockFallback, NonFiniteSamplesAndRatesGiveAUsableFade)
{
    HVXBlockFallback fallback;
    fallback.setSampleRate (rate);
    auto rendered = constantBlock (16, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity());
    fallback.blockRendered (rendered);

    auto block = constantBlock (16, 0.3f, 0.3f);
    fallback.renderInPlaceOfBlock (block);

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < 16; ++i)
            ASSERT_EQ (block.getSample (channel, i), 0.0f);

    for (const double badRate : { 0.0, -48000.0, std::numeric_limits<double>::quiet_NaN() })
    {
        HVXBlockFallback other;
        other.setSampleRate (badRate);
        auto any = constantBlock (4, 0.1f, 0.1f);
        other.blockRendered (any);
        EXPECT_EQ (other.getFadeLength(), (int) std::lround (HVXBlockFallback::defaultSampleRate * HVXBlockFallback::fadeSeconds));
    }
}

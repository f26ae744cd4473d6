#include "dsp/HVXChannelStrip.h"

#include "support/AllocationCounter.h"
#include "support/AudioTestHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

using namespace varnel::test;

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 256;

// A prepared strip and the chain a block runs through it, with `engine` standing in for the filter
// between the strip's steps (it gets the values that say where it runs). Runs whole blocks in place.
struct StripRig
{
    StripRig() { strip.prepare (rate, blockSize); }

    using Engine = std::function<void (HVXChannelStrip::BlockValues&, int)>;

    // Runs `left` and `right` through the strip in blocks; answers how many blocks were recovered.
    int run (std::vector<float>& left, std::vector<float>& right, const Engine& engine = {})
    {
        int recovered = 0;

        for (size_t start = 0; start < left.size(); start += (size_t) blockSize)
        {
            const int n = (int) std::min ((size_t) blockSize, left.size() - start);
            float* channels[] = { left.data() + start, right.data() + start };
            juce::AudioBuffer<float> buffer (channels, 2, n);

            lastValues = values;
            strip.startBlock (buffer, n, settings, lastValues);
            strip.processBeforeFilter (buffer, n, settings, lastValues);

            if (engine)
                engine (lastValues, n);

            recovered += strip.processAfterFilter (buffer, n, settings, lastValues) ? 1 : 0;
        }

        return recovered;
    }

    HVXChannelStrip strip;
    HVXChannelStrip::Settings settings;
    HVXChannelStrip::BlockValues values;
    HVXChannelStrip::BlockValues lastValues;
};

std::vector<float> noise (size_t length, juce::int64 seed, float amplitude)
{
    std::vector<float> samples (length);
    fillNoise (samples.data(), (int) length, seed, amplitude);
    return samples;
}

float peakOf (const std::vector<float>& samples, size_t from)
{
    float peak = 0.0f;

    for (size_t i = from; i < samples.size(); ++i)
        peak = std::max (peak, std::abs (samples[i]));

    return peak;
}
} // namespace

//==============================================================================
// Past the gains' ramps, the output is the input times the gains the chain puts on each path: the
// dry copy takes the input gain only when it is taken after it.
TEST (HVXChannelStrip, GainsAndTheSendModeScaleTheWetAndDryPaths)
{
    const struct
    {
        bool sendMode;
        float inputDb, outputDb, dryWet, factor;
    } cases[] = {
        { false, 6.0f, 0.0f, 1.0f, 1.9952623f },
        { false, 0.0f, -6.0f, 1.0f, 0.5011872f },
        { false, -60.0f, 0.0f, 0.0f, 0.0f },
        { true, -60.0f, 0.0f, 0.0f, 1.0f },
        { true, -60.0f, 0.0f, 1.0f, 0.0f },
        { true, 6.0f, 6.0f, 0.0f, 1.9952623f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.sendMode << " " << c.inputDb << " " << c.outputDb << " " << c.dryWet);
        StripRig rig;
        rig.settings.inputSendMode = c.sendMode;
        rig.values.inputGainDecibels = c.inputDb;
        rig.values.outputGainDecibels = c.outputDb;
        rig.values.dryWet = c.dryWet;

        auto left = noise (8192, 1, 0.25f), right = noise (8192, 2, 0.25f);
        const auto input = left;
        rig.run (left, right);

        for (size_t i = 4096; i < left.size(); ++i)
            ASSERT_NEAR (left[i], input[i] * c.factor, 1.0e-5f) << i;
    }
}

// The engine sees the high band only: whatever it does to it, the low band comes back whole, and
// the bands left alone add up to the input at its level.
TEST (HVXChannelStrip, TheLowBandBypassesTheEngineAndTheBandsAddUpAgain)
{
    for (bool engineClearsItsBand : { false, true })
    {
        SCOPED_TRACE (engineClearsItsBand);
        StripRig rig;
        rig.settings.lowBandActive = true;
        rig.values.crossoverFrequency = 500.0f;

        std::vector<float> left (16384), right (16384), high (16384);
        fillSine (left.data(), (int) left.size(), rate, 80.0, 0.25f);
        fillSine (high.data(), (int) high.size(), rate, 5000.0, 0.25f);

        for (size_t i = 0; i < left.size(); ++i)
            right[i] = left[i] += high[i];

        rig.run (left, right, [&] (HVXChannelStrip::BlockValues& values, int n) {
            EXPECT_NE (values.wetLeft, left.data());

            if (engineClearsItsBand)
            {
                std::fill (values.wetLeft, values.wetLeft + n, 0.0f);
                std::fill (values.wetRight, values.wetRight + n, 0.0f);
            }
        });

        const float* settled = left.data() + 8192;
        EXPECT_NEAR (magnitudeDbAt (settled, 8192, rate, 80.0), gainToDb (0.25), 0.05);
        EXPECT_NEAR (magnitudeDbAt (right.data() + 8192, 8192, rate, 80.0), gainToDb (0.25), 0.05);

        if (engineClearsItsBand)
            EXPECT_LT (magnitudeDbAt (settled, 8192, rate, 5000.0), -60.0);
        else
            EXPECT_NEAR (magnitudeDbAt (settled, 8192, rate, 5000.0), gainToDb (0.25), 0.05);
    }

    // Without the low band the engine works on the block itself.
    StripRig rig;
    std::vector<float> left (blockSize), right (blockSize);
    rig.run (left, right, [&] (HVXChannelStrip::BlockValues& values, int) { EXPECT_EQ (values.wetLeft, left.data()); });
}

// A follower held at 1 by a full-scale input moves the cutoff to an end of its logarithmic scale
// and the morph by its amount (twice that on the bipolar mapping); without an amount both stay.
TEST (HVXChannelStrip, TheFollowerMovesCutoffAndMorph)
{
    const struct
    {
        float cutoffFollow, morphFollow;
        bool bipolar;
        float cutoff, morph, morphFollowAfter;
    } cases[] = {
        { 1.0f, 0.0f, false, 20000.0f, 0.2f, 0.0f },
        { -1.0f, 0.0f, false, 8.17f, 0.2f, 0.0f },
        { 0.0f, 0.0f, false, 1000.0f, 0.2f, 0.0f },
        { 0.0f, -0.5f, false, 1000.0f, 0.0f, -0.5f },
        { 0.0f, -0.5f, true, 1000.0f, -0.8f, -1.0f },
        { 0.0f, 0.25f, true, 1000.0f, 0.7f, 0.5f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.cutoffFollow << " " << c.morphFollow << " " << c.bipolar);
        StripRig rig;
        rig.settings.morphBipolar = c.bipolar;
        rig.values.cutoff = 1000.0f;
        rig.values.morph = 0.2f;
        rig.values.cutoffFollow = c.cutoffFollow;
        rig.values.morphFollow = c.morphFollow;

        std::vector<float> left (48000, 1.0f), right (48000, 1.0f);
        rig.run (left, right);

        EXPECT_NEAR (rig.lastValues.cutoff, c.cutoff, c.cutoff * 1.0e-3f);
        EXPECT_NEAR (rig.lastValues.morph, c.morph, 1.0e-3f);
        EXPECT_EQ (rig.lastValues.morphFollow, c.morphFollowAfter);
    }
}

TEST (HVXChannelStrip, TheLimiterModesKeepLoudOutputBelowTheCeiling)
{
    for (int mode : { 0, 1, 2 })
    {
        SCOPED_TRACE (mode);
        StripRig rig;
        rig.settings.limiterMode = mode;
        rig.values.outputGainDecibels = 12.0f;

        auto left = noise (48000, 3, 1.0f), right = noise (48000, 4, 1.0f);
        rig.run (left, right);

        const float peak = std::max (peakOf (left, 0), peakOf (right, 0));

        if (mode == 0)
        {
            EXPECT_GT (peak, 3.0f);
        }
        else
        {
            EXPECT_LE (peak, HVXSoftClipLimiter::outputTrim);
            EXPECT_GT (peak, 0.9f);
        }
    }
}

// A block the engine made non-finite goes out as silence and is reported, so the caller clears the
// engine; the memories the strip cleared let the next block play again.
TEST (HVXChannelStrip, ANonFiniteBlockGoesOutAsSilenceAndTheNextPlays)
{
    for (float poison : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity() })
    {
        SCOPED_TRACE (poison);
        StripRig rig;
        rig.values.cutoffFollow = 0.5f;

        auto left = noise (4 * blockSize, 5, 0.5f), right = noise (4 * blockSize, 6, 0.5f);
        int block = 0;
        const int recovered = rig.run (left, right, [&] (HVXChannelStrip::BlockValues& values, int) {
            if (block++ == 2)
                values.wetRight[7] = poison;
        });

        EXPECT_EQ (recovered, 1);

        for (size_t i = 2 * blockSize; i < 3 * blockSize; ++i)
        {
            ASSERT_EQ (left[i], 0.0f) << i;
            ASSERT_EQ (right[i], 0.0f) << i;
        }

        EXPECT_GT (peakOf (left, 3 * blockSize), 0.1f);
        EXPECT_TRUE (std::all_of (left.begin(), left.end(), [] (float x) { return std::isfinite (x); }));
        EXPECT_TRUE (std::all_of (right.begin(), right.end(), [] (float x) { return std::isfinite (x); }));
    }
}

// Every step of a block runs on the audio thread: none of them may allocate, whichever path it takes.
TEST (HVXChannelStrip, ABlockAllocatesNothing)
{
    StripRig rig;
    rig.settings = { true, true, true, true, 0.01f, 0.1f, 2 };
    rig.values.ampMod = 0.5f;
    rig.values.cutoff = 800.0f;
    rig.values.crossoverFrequency = 200.0f;
    rig.values.cutoffFollow = 0.3f;
    rig.values.morphFollow = 0.2f;

    auto left = noise (8 * blockSize, 7, 0.5f), right = noise (8 * blockSize, 8, 0.5f);
    rig.run (left, right);

    const ScopedAllocationCounter counter;
    rig.run (left, right);
    EXPECT_EQ (counter.getCount(), 0u);
}

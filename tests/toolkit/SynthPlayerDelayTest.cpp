#include "toolkit/synth/synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace
{
constexpr int sampleLength = 4096;

// A band-limited test signal as a function of (fractional) sample time.
double signalAt (double t)
{
    return 0.5 * std::sin (2 * M_PI * 0.01 * t) + 0.3 * std::sin (2 * M_PI * 0.0625 * t + 1.0)
           + 0.2 * std::sin (2 * M_PI * 0.17 * t + 2.0);
}

std::vector<float> preparedSample (int length, int loopLength, float sampleRate)
{
    std::vector<float> buf ((size_t) length + 16);
    for (int i = 0; i < length; ++i)
        buf[(size_t) i] = (float) signalAt (i);
    synth_sampler_prepare (nullptr, buf.data(), length, loopLength, sampleRate);
    return buf;
}
} // namespace

// From start 0 the output follows the unfiltered sample at any rate: output sample m plays the
// input at time m x rate (the filter's and the kernel's delays cancel), at both filter sets.
TEST (SynthSampler, PlaysTheSampleAtItsRate)
{
    for (float sampleRate : { 44100.0f, 48000.0f, 96000.0f })
        for (float rate : { 1.0f, 0.5f, 0.73f, 1.5f })
        {
            SamplePlayer player;
            synth_sampler_init (&player);
            const auto buf = preparedSample (sampleLength, 0, sampleRate);
            std::vector<float> out (1024);
            EXPECT_EQ (synth_sampler_render (&player, out.data(), buf.data(), 1024, 0.0f, rate, sampleLength, 0, 0.0f), 0);
            synth_sampler_release();

            double error = 0.0, energy = 0.0;
            for (int m = 16; m < 1024; ++m)
            {
                const double expected = signalAt (m * (double) rate);
                error += std::pow (out[(size_t) m] - expected, 2.0);
                energy += expected * expected;
            }
            EXPECT_LT (std::sqrt (error / energy), 0.01) << sampleRate << " rate " << rate;
        }
}

// Without a loop the player stops at the end (1, zeros); with one it continues through the last
// loopLength samples; played backwards it stops at the start (-1).
TEST (SynthSampler, EndsLoopsAndStartsOfTheSample)
{
    // A loop of whole periods of a 64-sample cosine continues the signal seamlessly.
    const int length = 1024, loopLength = 256;
    auto periodic = [] (double t) { return std::cos (2 * M_PI * t / 64.0); };
    std::vector<float> buf ((size_t) length + 16);
    for (int i = 0; i < length; ++i)
        buf[(size_t) i] = (float) periodic (i);
    synth_sampler_prepare (nullptr, buf.data(), length, loopLength, 48000.0f);

    SamplePlayer player;
    synth_sampler_init (&player);
    std::vector<float> out (3000);
    EXPECT_EQ (synth_sampler_render (&player, out.data(), buf.data(), 3000, 0.0f, 1.0f, length, 0, (float) loopLength), 0);
    for (int m = 900; m < 3000; ++m)
        ASSERT_NEAR (out[(size_t) m], periodic (m), 0.01) << m;

    // No loop: the end is reached inside the block; the rest is silent.
    std::vector<float> plain (1200, 1.0f);
    EXPECT_EQ (synth_sampler_render (&player, plain.data(), buf.data(), 1200, 0.0f, 1.0f, length, 0, 0.0f), 1);
    for (int m = length; m < 1200; ++m)
        ASSERT_EQ (plain[(size_t) m], 0.0f) << m;
    EXPECT_NEAR (plain[1000], periodic (1000), 0.01);

    // Backwards from sample 100: the start is passed after about 104 samples.
    std::vector<float> back (200, 1.0f);
    EXPECT_EQ (synth_sampler_render (&player, back.data(), buf.data(), 200, 0.0f, -1.0f, length, 100, 0.0f), -1);
    EXPECT_NEAR (back[50], periodic (50), 0.01);
    EXPECT_EQ (back[199], 0.0f);

    // A start beyond the end starts at the end.
    EXPECT_EQ (synth_sampler_render (&player, back.data(), buf.data(), 10, 0.0f, 1.0f, length, length + 50, 0.0f), 1);
    synth_sampler_release();
}

// The 16 samples after the end repeat the loop's start, a loop shorter than 16 as often as needed.
TEST (SynthSampler, ExtensionContinuesTheLoop)
{
    struct Case
    {
        int length, loopLength;
    };
    for (const auto& c : { Case { 40, 5 }, Case { 40, 40 }, Case { 40, 100 }, Case { 40, 0 } })
    {
        std::vector<float> raw ((size_t) c.length + 16, -7.0f), filtered;
        for (int i = 0; i < c.length; ++i)
            raw[(size_t) i] = (float) (i + 1);
        std::vector<float> expected = raw;
        const int a = std::min (c.length, c.loopLength);
        for (int k = 0; k < 16; ++k)
            expected[(size_t) (c.length + k)] = a < 1 ? 0.0f : raw[(size_t) (c.length - a + k % a)];

        // The filter is linear and starts from silence: preparing the raw buffer equals filtering
        // the expected extension.
        filtered = raw;
        synth_sampler_prepare (nullptr, filtered.data(), c.length, c.loopLength, 48000.0f);
        std::vector<float> reference = expected;
        reference.resize (expected.size() + 16); // room for that call's own extension
        synth_sampler_prepare (nullptr, reference.data(), c.length + 16, 0, 48000.0f);
        for (int i = 0; i < c.length + 16; ++i)
            ASSERT_EQ (filtered[(size_t) i], reference[(size_t) i]) << c.loopLength << " " << i;
    }
}

//==============================================================================
// A change of delay fades to the dry input over 20 ms, stays dry for the new length plus the rest
// of that block, then fades back; afterwards the output is the input delayed by the new length.
TEST (SynthDelay, ClickFreeChangeTiming)
{
    SmoothDelay delay;
    synth_delay_init (&delay, 100, 1000.0f, 1.0f);
    EXPECT_EQ (delay.fadeLength, 20);
    constexpr int blockSize = 16, total = 256, newDelay = 30;
    std::vector<float> in (total), out (total);
    for (int i = 0; i < total; ++i)
        in[(size_t) i] = (float) (i + 1);

    for (int b = 0; b < total / blockSize; ++b)
    {
        if (b == 1)
            synth_delay_set (&delay, delay.delay); // the present delay changes nothing
        if (b == 2)
            synth_delay_set (&delay, newDelay);
        synth_delay_process (&delay, in.data() + b * blockSize, out.data() + b * blockSize, blockSize);
        if (b == 1)
        {
            EXPECT_EQ (delay.stage, 0);
        }
    }

    // The fade to dry starts at 32 and ends at 52, inside the block 48..63: dry until
    // 52 + 30 + 12 = 94, then 20 samples of fade back.
    constexpr int fadeBackStart = 94;
    for (int i = 0; i < fadeBackStart; ++i)
        ASSERT_FLOAT_EQ (out[(size_t) i], in[(size_t) i]) << i;
    for (int i = fadeBackStart; i < fadeBackStart + 20; ++i)
    {
        const float g = (float) (i - fadeBackStart + 1) / 20.0f;
        ASSERT_NEAR (out[(size_t) i], g * in[(size_t) (i - newDelay)] + (1 - g) * in[(size_t) i], 1e-3f) << i;
    }
    for (int i = fadeBackStart + 20; i < total; ++i)
        ASSERT_EQ (out[(size_t) i], in[(size_t) (i - newDelay)]) << i;
    EXPECT_EQ (delay.stage, 0);
    synth_delay_free (&delay);
    EXPECT_EQ (delay.buffer, nullptr);

    // Limits: the capacity bounds the target; a rate below 100 Hz gives a fade of one sample.
    synth_delay_init (&delay, 1, 40.0f, 0.5f);
    EXPECT_EQ (delay.capacity, 1);
    EXPECT_EQ (delay.fadeLength, 1);
    synth_delay_set (&delay, 50);
    EXPECT_EQ (delay.targetDelay, 1);
    synth_delay_set (&delay, -5);
    EXPECT_EQ (delay.targetDelay, 0);
    synth_delay_free (&delay);
}

// The allpass-interpolated delay: the impulse response's centre of gravity (its group delay at low
// frequencies) lies at the requested delay, within the limit set at creation.
TEST (SynthFracDelay, DelayTiming)
{
    struct Case
    {
        float maxDelay, requested, expected;
    };
    const Case cases[] = {
        // clang-format off
        { 64.0f, 1.0f, 1.0f }, { 64.0f, 2.5f, 2.5f }, { 64.0f, 7.25f, 7.25f }, { 64.0f, 30.9f, 30.9f },
        { 64.0f, 63.6f, 63.6f }, { 16.0f, 40.0f, 16.0f }, // limited to the longest delay
        // clang-format on
    };
    for (const auto& c : cases)
    {
        FractionalDelay fd;
        synth_fracdelay_init (&fd, c.maxDelay);
        float in = 0.0f, out = 0.0f;
        synth_fracdelay_process (&fd, &in, &out, 1, 1.0f, c.requested); // jump to the delay
        std::vector<float> impulse (512, 0.0f), response (512);
        impulse[0] = 1.0f;
        synth_fracdelay_process (&fd, impulse.data(), response.data(), 512, 0.0f, c.requested);
        double moment = 0.0, sum = 0.0;
        for (int i = 0; i < 512; ++i)
        {
            moment += i * (double) response[(size_t) i];
            sum += response[(size_t) i];
        }
        EXPECT_NEAR (sum, 1.0, 1e-4) << c.requested;
        EXPECT_NEAR (moment / sum, c.expected, 0.02) << c.requested;
        synth_fracdelay_free (&fd);
    }
}

// The ring is the smallest power of two above the longest delay, whose size is limited so that
// the fixed-point delay and the ring's mask cannot overflow.
TEST (SynthFracDelay, RingSizes)
{
    struct Case
    {
        float maxDelay;
        float storedMax;
        int32_t ring;
    };
    const Case cases[] = {
        { 0.5f, 1.0f, 2 },
        { 4.0f, 4.0f, 8 },
        { 4.5f, 4.5f, 8 },
        { -3.0f, 1.0f, 2 },
        { std::numeric_limits<float>::quiet_NaN(), 1.0f, 2 },
        { 3e9f, 16777216.0f, 1 << 25 },
    };
    for (const auto& c : cases)
    {
        FractionalDelay fd;
        synth_fracdelay_init (&fd, c.maxDelay);
        EXPECT_EQ (fd.maxDelay, c.storedMax) << c.maxDelay;
        EXPECT_EQ (fd.indexMask, c.ring - 1) << c.maxDelay;
        EXPECT_EQ ((int64_t) fd.posScale * c.ring, int64_t (1) << 31) << c.maxDelay;
        std::vector<float> in (64, 1.0f), out (64);
        synth_fracdelay_process (&fd, in.data(), out.data(), 64, 1.0f / 64, 1e9f);
        for (float v : out)
            ASSERT_TRUE (std::isfinite (v));
        synth_fracdelay_free (&fd);
    }
}

/*
 * Drives a fade of audio blocks through its four states and checks state, position and gain.
 * Requests start a fade, processing moves it on and scales the samples in place, and the end of a
 * fade out raises a flag that stays up until it is taken. Blocks of ones go in, so each output
 * sample is the gain itself.
 */
#include "plugin/HVXFunctionalFadeOut.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using State = HVXFunctionalFadeOut::State;

// Two channels of 1.0 run through the fade in blocks of `blockSize`; answers channel 0.
std::vector<float> runOnes (HVXFunctionalFadeOut& fade, int numSamples, int blockSize)
{
    std::vector<float> left ((size_t) numSamples, 1.0f);
    std::vector<float> right ((size_t) numSamples, 1.0f);

    for (int start = 0; start < numSamples; start += blockSize)
    {
        float* channels[] = { left.data() + start, right.data() + start };
        // The last block is cut to what is left: 3000 samples in blocks of 512 end with one of
        // 440.
        fade.process (channels, 2, std::min (blockSize, numSamples - start));
    }

    // An ASSERT returns without a value, which a function answering a vector can't do, so this is
    // an EXPECT.
    EXPECT_EQ (left, right);
    return left;
}

// Needs a fade that is still playing, as a new one is: the playing case does nothing and relies on
// it. Fading in is reached through silence, because a request to fade in while playing starts
// nothing.
void bringTo (HVXFunctionalFadeOut& fade, State state)
{
    switch (state)
    {
        case State::playing: break;
        case State::fadingOut: fade.requestFadeOut(); break;
        case State::silent:
            fade.requestFadeOut();
            runOnes (fade, fade.getFadeLengthSamples(), 512);
            break;
        case State::fadingIn:
            bringTo (fade, State::silent);
            fade.requestFadeIn();
            break;
    }

    // Clears the flag that the way through silence raised, so that a later check sees only what
    // the test itself caused.
    fade.takeFadeOutComplete();
    ASSERT_EQ (fade.getState(), state);
}
} // namespace

TEST (HVXFunctionalFadeOut, StartsPlayingWithA40MillisecondFade)
{
    HVXFunctionalFadeOut fade;
    EXPECT_EQ (fade.getState(), State::playing);
    EXPECT_EQ (fade.getFadeTime(), 0.04f);
    EXPECT_EQ (fade.getFadeInDelaySamples(), 0);
    // 0.04 s at 44100 Hz is 1764 samples, so this length holds before any call to prepare.
    EXPECT_EQ (fade.getFadeLengthSamples(), 1764);
    EXPECT_FALSE (fade.isFadeOutComplete());

    std::vector<float> untouched { 0.5f, -2.0f, 3.0f };
    float* channels[] = { untouched.data() };
    // The values beyond 1.0 show that playing passes samples through without clipping them.
    fade.process (channels, 1, 3);
    EXPECT_EQ (untouched, (std::vector<float> { 0.5f, -2.0f, 3.0f }));
}

TEST (HVXFunctionalFadeOut, FadeLengthFollowsThePreparedRate)
{
    for (const auto& [rate, length] : { std::pair { 44100.0f, 1764 }, { 48000.0f, 1920 }, { 96000.0f, 3840 }, { 22050.0f, 882 } })
    {
        HVXFunctionalFadeOut fade;
        fade.prepare (rate, 512.0f);
        EXPECT_EQ (fade.getFadeLengthSamples(), length) << rate;
    }
}

TEST (HVXFunctionalFadeOut, StateTable)
{
    struct Case
    {
        State from;
        bool fadeOut; // else fade in
        State to;
        // What the request answers; when true, the position also goes back to 0.
        bool started;
    };

    const Case cases[] = {
        { State::playing, true, State::fadingOut, true },
        { State::fadingOut, true, State::fadingOut, true }, // restarts from full level
        { State::silent, true, State::silent, false },
        { State::fadingIn, true, State::fadingOut, true },
        { State::playing, false, State::playing, false },
        { State::fadingOut, false, State::fadingIn, true },
        { State::silent, false, State::fadingIn, true },
        { State::fadingIn, false, State::fadingIn, true }, // restarts from silence
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "from " << (int) c.from << (c.fadeOut ? " fade out" : " fade in"));

        HVXFunctionalFadeOut fade;
        fade.prepare (48000.0f, 512.0f);
        bringTo (fade, c.from);
        // Moves a running fade 100 samples in, so that a reset to 0 can be told from a position
        // left alone. The two resting states get no samples.
        runOnes (fade, c.from == State::silent || c.from == State::playing ? 0 : 100, 100);

        const auto positionBefore = fade.getFadePosition();
        EXPECT_EQ (c.fadeOut ? fade.requestFadeOut() : fade.requestFadeIn(), c.started);
        EXPECT_EQ (fade.getState(), c.to);
        EXPECT_EQ (fade.getFadePosition(), c.started ? 0 : positionBefore);
    }
}

TEST (HVXFunctionalFadeOut, FadeOutRampsDownOverTheFadeLengthThenStaysSilent)
{
    // With 7 and 512 the fade ends inside a block, and with 4096 the whole run is one block; the
    // ramp must not depend on it.
    for (const auto blockSize : { 1, 7, 512, 4096 })
    {
        SCOPED_TRACE (blockSize);
        HVXFunctionalFadeOut fade;
        fade.prepare (48000.0f, 512.0f);
        fade.requestFadeOut();

        const auto out = runOnes (fade, 3000, blockSize);

        // The first sample still has full level: n = 0 gives 1.0, n = 960 gives 0.5 and n = 1919
        // gives 1/1920, with exact silence from 1920 on.
        for (int n = 0; n < 1920; ++n)
            ASSERT_FLOAT_EQ (out[(size_t) n], 1.0f - (float) n / 1920.0f) << n;

        for (int n = 1920; n < 3000; ++n)
            ASSERT_EQ (out[(size_t) n], 0.0f) << n;

        EXPECT_EQ (fade.getState(), State::silent);
        EXPECT_TRUE (fade.takeFadeOutComplete());
        EXPECT_FALSE (fade.takeFadeOutComplete());
    }
}

TEST (HVXFunctionalFadeOut, FadeInKeepsSilenceForTheDelayThenRampsUp)
{
    constexpr int delay = 100;
    constexpr int length = 1764;

    HVXFunctionalFadeOut fade;
    fade.prepare (44100.0f, 512.0f);
    bringTo (fade, State::silent);
    fade.setFadeInDelaySamples (delay);
    fade.requestFadeIn();

    // 100 samples of delay and 1764 of ramp bring full level at sample 1864, inside the sixth
    // block of 333.
    const auto out = runOnes (fade, 2500, 333);

    for (int n = 0; n < delay; ++n)
        ASSERT_EQ (out[(size_t) n], 0.0f) << n;

    for (int n = delay; n < delay + length; ++n)
        ASSERT_FLOAT_EQ (out[(size_t) n], (float) (n - delay) / (float) length) << n;

    for (int n = delay + length; n < 2500; ++n)
        ASSERT_EQ (out[(size_t) n], 1.0f) << n;

    EXPECT_EQ (fade.getState(), State::playing);
    EXPECT_FALSE (fade.isFadeOutComplete());
}

TEST (HVXFunctionalFadeOut, OnlyTheFirstTwoChannelsAreFaded)
{
    HVXFunctionalFadeOut fade;
    bringTo (fade, State::silent);

    std::vector<float> mono (64, 1.0f);
    float* one[] = { mono.data() };
    // The array holds a single pointer, so a mono block must be faded without reaching for a
    // second channel.
    fade.process (one, 1, 64);
    EXPECT_EQ (mono, std::vector<float> (64, 0.0f));

    std::vector<std::vector<float>> three (3, std::vector<float> (64, 1.0f));
    float* channels[] = { three[0].data(), three[1].data(), three[2].data() };
    fade.process (channels, 3, 64);
    EXPECT_EQ (three[1], std::vector<float> (64, 0.0f));
    EXPECT_EQ (three[2], std::vector<float> (64, 1.0f));
}

TEST (HVXFunctionalFadeOut, PreparingKeepsTheFadeWhereItIs)
{
    HVXFunctionalFadeOut fade;
    fade.prepare (48000.0f, 512.0f);
    fade.setFadeInDelaySamples (32);
    fade.requestFadeOut();
    runOnes (fade, 100, 100);

    // The position is kept in samples, not as a share of the fade: 100 of 1920 becomes 100 of
    // 3840, so the fade goes from about 5.2% to 2.6% of its way.
    fade.prepare (96000.0f, 256.0f);
    EXPECT_EQ (fade.getState(), State::fadingOut);
    EXPECT_EQ (fade.getFadePosition(), 100);
    EXPECT_EQ (fade.getFadeInDelaySamples(), 32);
    EXPECT_EQ (fade.getFadeLengthSamples(), 3840);
    EXPECT_TRUE (fade.isPrepared());
}

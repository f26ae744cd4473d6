/*
 * Binds cached values to properties of a `juce::ValueTree`, changes the tree and compares what
 * `get()` returns. Each value is bound once with a default, and later `get()` calls must follow
 * the tree without a second bind. The last test splits the two sides over threads, one writing the
 * property while the other reads.
 */
#include "plugin/HVXReadOnlyCachedValue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <thread>

namespace
{
const juce::Identifier mode { "FilterMode" };
const juce::Identifier attack { "FollowAttack" };
const juce::Identifier bypass { "LowBandBypass" };
} // namespace

TEST (HVXReadOnlyCachedValue, FollowsItsPropertyAndFallsBackToTheDefault)
{
    juce::ValueTree state ("HVXVarnelFilterNode_Main");
    HVXReadOnlyCachedValue<int> filterMode;
    HVXReadOnlyCachedValue<float> followAttack;
    HVXReadOnlyCachedValue<bool> lowBandBypass;

    // Set before the bind, so the first read must give 5 and not the default 18. The other two
    // properties are still absent when bound.
    state.setProperty (mode, 5, nullptr);
    filterMode.bind (state, mode, 18);
    followAttack.bind (state, attack, 0.005f);
    lowBandBypass.bind (state, bypass, true);

    EXPECT_EQ (filterMode.get(), 5);
    EXPECT_EQ (followAttack.get(), 0.005f);
    EXPECT_TRUE (lowBandBypass.get());
    EXPECT_TRUE (followAttack.isUsingDefault());

    state.setProperty (mode, 45, nullptr);
    state.setProperty (attack, 0.02, nullptr);
    state.setProperty (bypass, false, nullptr);
    EXPECT_EQ (filterMode.get(), 45);
    EXPECT_EQ (followAttack.get(), 0.02f);
    EXPECT_FALSE (lowBandBypass.get());

    // A removed property reads as the default again; another tree's change is not followed.
    state.removeProperty (mode, nullptr);
    EXPECT_EQ (filterMode.get(), 18);

    juce::ValueTree other ("Other");
    other.setProperty (mode, 3, nullptr);
    EXPECT_EQ (filterMode.get(), 18);
}

TEST (HVXReadOnlyCachedValue, NumbersAnIntCannotHoldReadAsOutOfRange)
{
    juce::ValueTree state ("HVXVarnelFilterNode_Main");
    HVXReadOnlyCachedValue<int> filterMode;
    filterMode.bind (state, mode, 18);

    // A double outside the int range, such as 1.0e12 against a maximum near 2.1e9, must give the
    // lowest int, as NaN and infinity do. The string "12" is parsed to 12.
    const struct
    {
        juce::var stored;
        int expected;
    } cases[] = {
        { std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<int>::min() },
        { std::numeric_limits<double>::infinity(), std::numeric_limits<int>::min() },
        { 1.0e12, std::numeric_limits<int>::min() },
        { 40.0, 40 },
        { "12", 12 },
        { juce::int64 (7), 7 },
    };

    for (const auto& c : cases)
    {
        state.setProperty (mode, c.stored, nullptr);
        EXPECT_EQ (filterMode.get(), c.expected) << c.stored.toString();
    }
}

// The message thread changes the tree while the audio thread reads: every read is whole.
TEST (HVXReadOnlyCachedValue, ReadsAreWholeWhileTheTreeChanges)
{
    juce::ValueTree state ("HVXVarnelFilterNode_Main");
    HVXReadOnlyCachedValue<float> followRelease;
    followRelease.bind (state, attack, 0.25f);

    std::atomic<bool> running { true };
    std::atomic<int> wrong { 0 };

    std::thread reader ([&] {
        while (running.load())
        {
            const float value = followRelease.get();

            // 0.25 is the default until the first write. The three values are exact in binary, so
            // comparing with `!=` is reliable.
            if (value != 0.25f && value != 0.5f && value != 1.0f)
                ++wrong;
        }
    });

    for (int i = 0; i < 20000; ++i)
        state.setProperty (attack, i % 2 == 0 ? 0.5 : 1.0, nullptr);

    // Must come before the join, or the reader would loop forever.
    running = false;
    reader.join();
    EXPECT_EQ (wrong.load(), 0);
}

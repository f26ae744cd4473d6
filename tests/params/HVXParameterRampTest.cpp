#include "params/HVXParameterRamp.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{
struct Request
{
    enum Kind
    {
        target,
        jump
    } kind;
    float value;
};

void settle (HVXParameterRamp& ramp, float value, int steps)
{
    ramp.reset (1000.0, (double) steps / 1000.0);
    ramp.setCurrentAndTargetValue (value);
    ramp.skip (0);
}
} // namespace

// Requests made between two reads of the owner are taken at the next read, in the order they were
// made: a jump overtakes older targets, a newer target ramps from where the jump landed.
TEST (ParameterRamp, TheOwnerTakesRequestsInTheOrderTheyWereMade)
{
    const struct Case
    {
        const char* name;
        std::vector<Request> requests;
        float current, target;
        int countdown;
    } cases[] = {
        { "none", {}, 0.5f, 0.5f, 0 },
        { "one target", { { Request::target, 0.9f } }, 0.5f, 0.9f, 100 },
        { "the newest target wins", { { Request::target, 0.1f }, { Request::target, 0.9f } }, 0.5f, 0.9f, 100 },
        { "a jump overtakes an older target", { { Request::target, 0.9f }, { Request::jump, 0.2f } }, 0.2f, 0.2f, 0 },
        { "a target after a jump ramps from it", { { Request::jump, 0.2f }, { Request::target, 0.6f } }, 0.2f, 0.6f, 100 },
        { "a target equal to the jump stays", { { Request::jump, 0.2f }, { Request::target, 0.2f } }, 0.2f, 0.2f, 0 },
        { "the target in force changes nothing", { { Request::target, 0.5f } }, 0.5f, 0.5f, 0 },
    };

    for (const auto& c : cases)
    {
        HVXParameterRamp ramp;
        settle (ramp, 0.5f, 100);

        for (const auto& r : c.requests)
            r.kind == Request::jump ? ramp.setCurrentAndTargetValue (r.value) : ramp.setTargetValue (r.value);

        // Nothing moves before the owner reads.
        EXPECT_EQ (ramp.getCurrentValue(), 0.5f) << c.name;
        EXPECT_EQ (ramp.getCountdown(), 0) << c.name;

        EXPECT_EQ (ramp.skip (0), c.current) << c.name;
        EXPECT_EQ (ramp.getTargetValue(), c.target) << c.name;
        EXPECT_EQ (ramp.getCountdown(), c.countdown) << c.name;

        // Taken once: a second read finds nothing new.
        ramp.skip (0);
        EXPECT_EQ (ramp.getCountdown(), c.countdown) << c.name;
    }
}

TEST (ParameterRamp, AResetEndsTheRampAtTheNewestTarget)
{
    HVXParameterRamp ramp;
    settle (ramp, 0.0f, 100);
    ramp.setTargetValue (1.0f);
    ramp.skip (10);
    ramp.setTargetValue (0.25f);

    ramp.reset (1000.0, 0.05);
    EXPECT_EQ (ramp.getStepsToTarget(), 50);
    EXPECT_EQ (ramp.skip (0), 0.25f);
    EXPECT_FALSE (ramp.isSmoothing());
}

// The host changes the value on its own thread while the audio thread advances the ramp: every
// value the audio thread reads lies between two values the host set, and once the host stops, the
// ramp lands exactly on the host's last value.
TEST (ParameterRamp, AHostThreadAndTheAudioThreadNeverTearTheRamp)
{
    HVXParameterRamp ramp;
    settle (ramp, 0.0f, 64);
    std::atomic<bool> hostDone { false };
    constexpr int numChanges = 20000;

    std::thread host ([&] {
        for (int i = 0; i < numChanges; ++i)
            ramp.setTargetValue ((i % 2 == 0) ? 1.0f : 0.0f);

        ramp.setTargetValue (0.75f);
        hostDone = true;
    });

    int outOfRange = 0;

    for (bool last = false; ! last;)
    {
        last = hostDone.load();

        for (const auto count : { 0, 1, 7, 16 })
        {
            const auto value = ramp.skip (count);
            outOfRange += (value < 0.0f || value > 1.0f) ? 1 : 0;
        }
    }

    host.join();
    EXPECT_EQ (outOfRange, 0);
    EXPECT_EQ (ramp.skip (64), 0.75f);
    EXPECT_FALSE (ramp.isSmoothing());
}

#include "toolkit/synth/synth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
constexpr float shortest = 48.0f;
constexpr float longest = 48000.0f;

// Renders sample by sample until the stage changes; returns the samples spent in the stage.
int stageLength (EnvelopeGenerator& env, int limit)
{
    const int stage = env.stage;
    float out = 0.0f;
    for (int i = 1; i <= limit; ++i)
    {
        synth_env_render (&env, &out, 1, 0.5f, 1.0f);
        if (env.stage != stage)
            return i;
    }
    return -1;
}
} // namespace

// A stage lasts shortest x (longest / shortest)^t samples for the effective time t: the time
// parameter plus the time modulation weighted by the stage's depth, clamped to [0, 1].
TEST (SynthEnvelope, StageLengths)
{
    struct Case
    {
        float time, depth;
        double t;
    };
    // clang-format off
    const Case cases[] = { { 0.0f, 0.0f, 0.0 }, { 0.25f, 0.0f, 0.25 }, { 0.5f, 0.0f, 0.5 }, { 1.0f, 0.0f, 1.0 },
                           { 0.25f, 1.0f, 0.75 }, { 0.25f, -1.0f, 0.0 }, { 0.9f, 1.0f, 1.0 } };
    // clang-format on
    for (const auto& c : cases)
    {
        EnvelopeGenerator env;
        synth_env_init (&env, longest, shortest, 4);
        synth_env_set_param (&env, 4, 3.0f, 0); // linear
        synth_env_set_param (&env, 2, 1.0f, 0);
        synth_env_set_param (&env, 0, c.time, 0);
        synth_env_set_param (&env, 1, c.depth, 0);
        synth_env_set_param (&env, 5, 1.0f, 0);
        synth_env_trigger (&env, 0);
        float out = 0.0f;
        synth_env_render (&env, &out, 0, 0.5f, 1.0f); // applies the start
        ASSERT_EQ (env.stage, 0);
        const double expected = shortest * std::pow (longest / shortest, c.t);
        EXPECT_NEAR (stageLength (env, 100000), expected, expected * 2.5e-4 + 1.0) << c.time << " " << c.depth;
        synth_env_free (&env);
    }

    // Longest below shortest reverses the scale.
    EnvelopeGenerator env;
    synth_env_init (&env, shortest, longest, 0);
    EXPECT_EQ (env.stageCount, 3);
    EXPECT_LT (env.halfLogRange, 0.0f);
    synth_env_free (&env);
}

// Each polynomial shape and the linear one run from the start level to the target, reaching it
// at the stage's last sample; the exponential shape approaches it and holds.
TEST (SynthEnvelope, ShapesReachTheirTargets)
{
    for (int shape = 0; shape <= 5; ++shape)
    {
        EnvelopeGenerator env;
        synth_env_init (&env, 1000.0f, 100.0f, 3);
        synth_env_set_param (&env, 4, (float) shape, 0);
        synth_env_set_param (&env, 2, -0.6f, 0);
        synth_env_set_param (&env, 0, 0.0f, 0); // 100 samples
        synth_env_set_param (&env, 5, 1.0f, 0);
        synth_env_set_param (&env, 4, 5.0f, 1);
        synth_env_set_param (&env, 2, -0.6f, 1);
        synth_env_trigger (&env, 0);
        std::vector<float> out (2000);
        synth_env_render (&env, out.data(), 2000, 0.0f, 1.0f);
        if (shape < 5)
        {
            EXPECT_NEAR (out[99], -0.6f, 1e-5f) << shape; // the stage's 100th sample
            EXPECT_GT (out[50], -0.6f) << shape;
            EXPECT_LT (out[50], 0.0f) << shape;
        }
        EXPECT_NEAR (out[1999], -0.6f, 1e-3f) << shape;
        synth_env_free (&env);
    }
}

// The first layout: attack, a decay toward the held level, and an exponential release that ends in
// exact silence held for ever. Velocity scales the levels by its depth.
TEST (SynthEnvelope, AttackDecayReleaseLayout)
{
    EnvelopeGenerator env;
    synth_env_init (&env, 2000.0f, 20.0f, 3);
    synth_env_preset (&env, 0);
    EXPECT_EQ (env.eventCount, 4); // every change of the stage graph posts a stop
    synth_env_set_param (&env, 2, 0.5f, 1);
    synth_env_set_param (&env, 0, 0.5f, 1); // 200 samples
    synth_env_set_param (&env, 0, 0.0f, 2); // 20 samples
    synth_env_set_param (&env, 3, 0.5f, 0);

    std::vector<float> out (4000);
    synth_env_render (&env, out.data(), 100, 0.0f, 1.0f);
    EXPECT_EQ (out[99], 0.0f); // stopped: the preset posted stops

    synth_env_trigger (&env, 0);
    synth_env_render (&env, out.data(), 4000, 0.0f, 1.0f);
    EXPECT_NEAR (out[19], 1.0f, 1e-5f);
    EXPECT_NEAR (out[3999], 0.5f, 1e-4f);

    synth_env_trigger (&env, 1);
    synth_env_render (&env, out.data(), 4000, 0.0f, 1.0f);
    EXPECT_NEAR (out[20], 0.5f * std::pow (0.95f, 21.0f), 1e-4f); // time constant 20 samples
    EXPECT_LT (out[400], 1e-4f);
    EXPECT_EQ (out[3999], 0.0f);
    EXPECT_EQ (env.stage, 2);

    // Half velocity at depth 0.5 plays the levels at 0.75.
    synth_env_trigger (&env, 0);
    synth_env_render (&env, out.data(), 4000, 0.0f, 0.5f);
    EXPECT_NEAR (out[3999], 0.375f, 1e-4f);

    // Parameters of stages out of range change nothing and post nothing.
    const int32_t posted = env.eventCount;
    synth_env_set_param (&env, 5, 1.0f, 3);
    synth_env_set_param (&env, 0, 1.0f, -1);
    synth_env_set_param (&env, 9, 1.0f, 0);
    EXPECT_EQ (env.eventCount, posted);
    synth_env_set_param (&env, 6, 7.6f, 0);
    EXPECT_EQ (env.releaseStage, 3);
    EXPECT_EQ (env.eventCount, posted + 1);
    synth_env_free (&env);
}

//==============================================================================
// Switching the curve converts the control value so that the effective gain stays the same.
TEST (SynthAmp, CurveChangesKeepTheGain)
{
    for (int from = 0; from <= 2; ++from)
        for (int to = 0; to <= 2; ++to)
        {
            Amplifier amp;
            synth_amp_init (&amp);
            synth_amp_set_curve (&amp, from);
            float unused = 0.0f;
            synth_amp_process (&amp, &unused, 0, 0.0f, 0.0f);
            std::vector<float> buf (64, 1.0f);
            synth_amp_process (&amp, buf.data(), 64, 1.0f / 64, 0.8f);
            const float before = buf[63];
            synth_amp_set_curve (&amp, to);
            std::vector<float> after (4, 1.0f);
            synth_amp_process (&amp, after.data(), 4, 0.0f, 0.8f);
            EXPECT_NEAR (after[0], before, 1e-5f) << from << " -> " << to;
        }

    Amplifier amp;
    synth_amp_init (&amp);
    amp.gain = 0.25f;
    synth_amp_set_curve (&amp, 7);
    EXPECT_EQ (amp.newCurve, 2);
    float buf[2] = { 1.0f, 1.0f };
    synth_amp_process (&amp, buf, 2, 0.0f, 0.25f);
    EXPECT_NEAR (amp.gain, 0.70710677f, 1e-6f);

    // A gain of 0 still passes 1e-8 of the input on every curve.
    for (int curve = 0; curve <= 2; ++curve)
    {
        synth_amp_init (&amp);
        synth_amp_set_curve (&amp, curve);
        std::vector<float> ones (64, 1.0f);
        synth_amp_process (&amp, ones.data(), 64, 1.0f / 64, 0.0f);
        ones.assign (64, 1.0f);
        synth_amp_process (&amp, ones.data(), 64, 0.0f, 0.0f);
        EXPECT_NEAR (ones[63], 1e-8f, 1e-12f) << curve;
    }
}

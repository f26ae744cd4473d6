/*
 * Drives a two-channel level meter frame by frame through a fake audio node and checks the state
 * it keeps: smoothed level, level and peak in decibels, clip indicator and repaint request. A
 * simulated frame publishes a left and a right level on the node, then updates the meter once,
 * which reads them back by name. Index 0 of the meter's arrays is left, index 1 right. Some tests
 * write that state directly to start from a known point. The expected steps hold for 60 frames per
 * second.
 */
#include "foundation/HVXGlobalInfo.h"
#include "gui/foundation/HVXComponent.h"
#include "gui/foundation/HVXMeterLevels.h"
#include "support/FakeProcessorInterface.h"
#include "support/FakeProcessorNode.h"
#include "support/TempDataRoot.h"

#include <gtest/gtest.h>

using namespace varnel::test;

namespace
{
// A node that only publishes levels, as the filter node does for its meters.
class LevelNode final : public FakeProcessorNode
{
public:
    explicit LevelNode (HVXProcessorInterface* processor)
        : FakeProcessorNode (processor, BusesProperties().withInput ("Input", juce::AudioChannelSet::stereo()).withOutput ("Output", juce::AudioChannelSet::stereo()),
                             3, "HVXVarnelFilterNode_Main", 0)
    {
        // The meter finds its levels by these names. No input level is registered, and
        // WithoutANodeNothingChanges relies on that.
        for (const auto* name : { "OUTPUT_AMP_LEFT", "OUTPUT_AMP_RIGHT" })
            registerLevel (name);
    }
};

struct MeterFixture : TempDataRootTest
{
    MeterFixture()
    {
        processor.globalInfo = &globalInfo; // "FRAME_RATE_INDEX" 2 by default: 60 frames per second
        meter.setSources (&node, "OUTPUT_AMP_LEFT", "OUTPUT_AMP_RIGHT");
    }

    void frame (float left, float right)
    {
        node.setLevel ("OUTPUT_AMP_LEFT", left);
        node.setLevel ("OUTPUT_AMP_RIGHT", right);
        meter.update();
    }

    // Stays first: the members below take its address while they are constructed. Destruction runs
    // in reverse, so the meter goes before the node and the owner it was given.
    FakeProcessorInterface processor;
    HVXGlobalInfo globalInfo { &processor };
    HVXComponent owner { &processor };
    LevelNode node { &processor };
    HVXMeterLevels meter { &owner };
    static constexpr float dt = 1.0f / 60.0f;
};

TEST_F (MeterFixture, RisesFromSilenceByHalfTheDistancePerFrame)
{
    // Two halvings follow each other. The linear level moves halfway to 0.5, then the decibel
    // level moves halfway to the smoothed value in decibels. Frame one: 0.25 is -12.04 dB, and
    // halfway there from -60 is -36.02. Frame two: 0.375 is -8.52 dB, and halfway there from
    // -36.02 is -22.27.
    const struct
    {
        float smoothed, level;
    } frames[] = { { 0.25f, -36.02f }, { 0.375f, -22.27f }, { 0.4375f, -14.73f } };

    for (const auto& f : frames)
    {
        frame (0.5f, 0.0f);
        EXPECT_FLOAT_EQ (meter.smoothedLevel[0], f.smoothed);
        EXPECT_NEAR (meter.levelDb[0], f.level, 0.01f);
        EXPECT_NEAR (meter.peakDb[0], f.level, 0.01f);
        EXPECT_EQ (meter.levelDb[1], -60.0f);
    }
}

TEST_F (MeterFixture, FallsAtItsRateFarFromTheTargetAndByHalvesNearIt)
{
    meter.levelDb = { -10.0f, -10.0f };
    meter.peakDb = { -10.0f, -10.0f };
    meter.smoothedLevel = { 0.0f, 0.0f };

    frame (0.0f, 0.0f);                                      // target: the floor, far below
    EXPECT_FLOAT_EQ (meter.levelDb[0], -10.0f - 90.0f * dt); // 1.5 dB
    EXPECT_FLOAT_EQ (meter.peakDb[0], -10.0f - 45.0f * dt);  // 0.75 dB

    // Closer than 3 dB to the target, the level halves the distance instead.
    meter.levelDb[0] = -58.0f;
    // The floor is 2 dB away, so this frame moves 1 dB and not the 1.5 dB of the steady fall.
    frame (0.0f, 0.0f);
    EXPECT_FLOAT_EQ (meter.levelDb[0], -59.0f);
}

TEST_F (MeterFixture, FullScaleClipsAndTheIndicatorFadesOverOneSecond)
{
    frame (0.999f, 0.0f);
    EXPECT_EQ (meter.clipAlpha[0], 0.0f);
    EXPECT_LT (meter.levelDb[0], 0.0f);

    const auto smoothedBefore = meter.smoothedLevel[0];
    frame (1.0f, 0.0f);
    EXPECT_EQ (meter.clipAlpha[0], 1.0f);
    EXPECT_EQ (meter.levelDb[0], 0.0f);
    EXPECT_EQ (meter.peakDb[0], 0.0f);
    EXPECT_EQ (meter.smoothedLevel[0], smoothedBefore); // a clip leaves the smoothing alone
    EXPECT_EQ (meter.clipAlpha[1], 0.0f);

    frame (0.1f, 0.0f);
    EXPECT_FLOAT_EQ (meter.clipAlpha[0], 1.0f - dt);
    frame (0.1f, 0.0f);
    EXPECT_FLOAT_EQ (meter.clipAlpha[0], 1.0f - 2.0f * dt);

    // With the two frames above, 72 frames follow the clip, more than the 60 of a full second. The
    // alpha stops near 1 - 59/60, one frame's step, and does not reach zero.
    for (int i = 0; i < 70; ++i)
        frame (0.1f, 0.0f);

    // The last value set before a full second had passed stays until the next clip.
    EXPECT_GT (meter.clipAlpha[0], 0.0f);
    EXPECT_LE (meter.clipAlpha[0], dt + 1.0e-6f);
    EXPECT_GE (meter.clipTime[0], 1.0f);
}

TEST_F (MeterFixture, SilenceSettlesWithoutRepaints)
{
    for (int i = 0; i < 3; ++i)
        frame (0.0f, 0.0f);

    meter.repaintPending = false;

    for (int i = 0; i < 10; ++i)
        frame (0.0f, 0.0f);

    EXPECT_FALSE (meter.repaintPending);
    EXPECT_EQ (meter.levelDb[0], -60.0f);
    EXPECT_EQ (meter.peakDb[1], -60.0f);
}

TEST_F (MeterFixture, WithoutANodeNothingChanges)
{
    HVXMeterLevels unbound { &owner };
    unbound.repaintPending = false;
    unbound.update();
    EXPECT_FALSE (unbound.repaintPending);
    EXPECT_EQ (unbound.levelDb[0], -60.0f);

    // A name the node does not publish reads as silence.
    unbound.setSources (&node, "INPUT_AMP_LEFT", "OUTPUT_AMP_RIGHT");
    node.setLevel ("OUTPUT_AMP_RIGHT", 0.5f);
    unbound.update();
    EXPECT_EQ (unbound.levelDb[0], -60.0f);
    EXPECT_GT (unbound.levelDb[1], -60.0f);
}

TEST_F (MeterFixture, ResetToFloorForgetsEverything)
{
    // Left clips and right gets an ordinary level, so clip state and smoothing both have something
    // to lose in the reset.
    frame (1.0f, 0.7f);
    meter.repaintPending = false;
    meter.resetToFloor();

    EXPECT_TRUE (meter.repaintPending);
    for (size_t c = 0; c < 2; ++c)
    {
        EXPECT_EQ (meter.levelDb[c], -60.0f);
        EXPECT_EQ (meter.peakDb[c], -60.0f);
        EXPECT_EQ (meter.smoothedLevel[c], 0.0f);
        EXPECT_EQ (meter.clipAlpha[c], 0.0f);
        EXPECT_EQ (meter.clipTime[c], 1.0f);
    }
}
} // namespace

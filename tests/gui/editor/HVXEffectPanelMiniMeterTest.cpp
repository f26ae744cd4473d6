#include "gui/editor/HVXEffectPanelMiniMeter.h"

#include "gui/foundation/HVXPalette.h"
#include "support/ComponentRenderer.h"
#include "support/FakeProcessorInterface.h"

#include <gtest/gtest.h>

using namespace varnel::test;

namespace
{
struct MeterRig
{
    explicit MeterRig (bool isOutput)
    {
        meter.setSource (3, isOutput);
        meter.setBounds (0, 0, 29, 20);
        background.addAndMakeVisible (meter);
    }

    juce::Image render (float leftDb, float rightDb, float leftClip = 0.0f)
    {
        meter.levels.levelDb = { leftDb, rightDb };
        meter.levels.clipAlpha = { leftClip, 0.0f };
        return renderComponent (background, 4.0f);
    }

    FakeProcessorInterface processor;
    PaintedComponent background { 29, 20, [] (juce::Graphics& g) { g.fillAll (juce::Colours::black); } };
    HVXEffectPanelMiniMeter meter { &processor };
};

// The input meter's bars lean right, the output meter's are their mirror image: each bar's top
// edge sits at the opposite side.
TEST (EffectPanelMiniMeter, TheOutputMetersBarsMirrorTheInputMeters)
{
    MeterRig input (false), output (true);

    const auto inputLeft = input.meter.leftBarPath.getBounds();
    const auto outputLeft = output.meter.leftBarPath.getBounds();
    EXPECT_NEAR (inputLeft.getX(), 0.0f, 0.01f);
    EXPECT_NEAR (inputLeft.getRight(), 24.0f, 0.01f);
    EXPECT_NEAR (outputLeft.getX(), 0.0f, 0.01f);
    EXPECT_NEAR (outputLeft.getRight(), 24.0f, 0.01f);

    // Top-left corner: lit by the output meter's left bar, not by the input meter's.
    EXPECT_TRUE (output.meter.leftBarPath.contains (1.2f, 0.6f));
    EXPECT_FALSE (input.meter.leftBarPath.contains (1.2f, 0.6f));
    EXPECT_TRUE (input.meter.rightBarPath.contains (27.8f, 0.6f));
}

TEST (EffectPanelMiniMeter, LightsTheBarsUpToTheLevelAndGlowsRedAfterAClip)
{
    MeterRig rig (false);
    const auto purple = HVXPalette::purple2;

    // Probes in the middle of each bar: near the bottom and near the top.
    const float leftBottomX = 4.5f, rightBottomX = 9.5f, leftTopX = 20.0f, rightTopX = 25.0f;
    const float bottomY = 17.5f, topY = 2.5f;

    const auto silent = rig.render (-60.0f, -60.0f);
    EXPECT_TRUE (pixelsMatch (silent, 4.0f, { { leftBottomX, bottomY, HVXPalette::grey5 }, { leftTopX, topY, HVXPalette::grey5 } }));

    const auto full = rig.render (0.0f, -30.0f);
    // clang-format off
    EXPECT_TRUE (pixelsMatch (full, 4.0f, { { leftBottomX, bottomY, purple }, { leftTopX, topY, purple },
                                            { rightBottomX, bottomY, purple }, { rightTopX, topY, HVXPalette::grey5 } }));
    // clang-format on

    const auto clipped = rig.render (0.0f, -60.0f, 1.0f);
    EXPECT_TRUE (pixelsMatch (clipped, 4.0f, { { leftBottomX, bottomY, HVXPalette::red1 } }));

    // Half a second after the clip, half red.
    const auto fading = rig.render (0.0f, -60.0f, 0.5f);
    EXPECT_TRUE (pixelsMatch (fading, 4.0f, { { leftBottomX, bottomY, purple.interpolatedWith (HVXPalette::red1, 0.5f), 3 } }));
}

TEST (EffectPanelMiniMeter, AHiddenMeterForgetsItsLevels)
{
    MeterRig rig (true);
    rig.meter.levels.levelDb = { -3.0f, -6.0f };
    rig.meter.levels.clipAlpha = { 1.0f, 1.0f };
    rig.meter.levels.repaintPending = false;

    rig.meter.vBlankCallback(); // not on screen: not showing
    EXPECT_FLOAT_EQ (rig.meter.levels.levelDb[0], -60.0f);
    EXPECT_FLOAT_EQ (rig.meter.levels.peakDb[1], -60.0f);
    EXPECT_FLOAT_EQ (rig.meter.levels.clipAlpha[0], 0.0f);
    EXPECT_TRUE (rig.meter.levels.repaintPending);
}
} // namespace

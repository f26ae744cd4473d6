#include "gui/controls/HVXKnobType.h"
#include "gui/controls/HVXKnobTypeFactory.h"
#include "gui/controls/HVXParameterKnob.h"
#include "gui/controls/HVXSliderHorizontalMeterLargeTrack.h"
#include "gui/controls/HVXSliderVerticalMeterLargeTrack.h"
#include "gui/foundation/HVXPalette.h"
#include "params/HVXParameterManager.h"
#include "support/ComponentRenderer.h"
#include "support/TestProcessor.h"

#include <gtest/gtest.h>

using namespace varnel::test;

namespace
{
constexpr int dryWetIndex = 2;
constexpr int outputGainIndex = 1;

struct SliderMeterFixture : ::testing::Test
{
    std::unique_ptr<HVXParameterKnob> makeKnob (int type, int parameterIndex)
    {
        auto knob = std::make_unique<HVXParameterKnob> (&processor, nullptr);
        HVXKnobTypeFactory::buildLook (*knob, type);
        knob->bindToParameter (parameterIndex);
        return knob;
    }

    template <typename Track>
    static HVXSliderMeter& meterOf (HVXParameterKnob& knob)
    {
        return *dynamic_cast<Track*> (knob.getLook()->getLayer (2))->meter;
    }

    TestProcessor processor;
};

// The bars fill to each level's fraction of the floor-to-ceiling span, held peaks show translucent
// behind them only when a peak stands above its level, and a clip shows at the loud end.
TEST_F (SliderMeterFixture, LevelsPeaksAndClipsAreDrawnOnTheBars)
{
    auto knob = makeKnob (HVXKnobType::SliderHorizontalMeterLarge, dryWetIndex);
    auto& meter = meterOf<HVXSliderHorizontalMeterLargeTrack> (*knob);
    auto& levels = meter.levels;
    EXPECT_TRUE (meter.horizontal);

    levels.levelDb = { levels.floorDb, levels.ceilingDb }; // left empty, right full
    levels.peakDb = levels.levelDb;
    EXPECT_EQ (meter.filledBar (meter.leftBar, levels.levelDb[0]).getWidth(), 0.0f);
    EXPECT_EQ (meter.filledBar (meter.rightBar, levels.levelDb[1]).getWidth(), meter.rightBar.getWidth());

    PaintedComponent bars (knob->getWidth(), knob->getHeight(), [&meter] (juce::Graphics& g) { meter.paint (g); });
    EXPECT_TRUE (pixelsMatch (renderComponent (bars, 1.0f), 1.0f,
                              { { 40, 11, juce::Colours::transparentBlack, 0 }, // left bar, empty
                                { 40, 18, HVXPalette::purple2, 2 } }));         // right bar, full

    const auto middle = (levels.floorDb + levels.ceilingDb) / 2.0f;
    levels.levelDb = { levels.floorDb, levels.floorDb };
    levels.peakDb = { middle, levels.floorDb };
    levels.clipAlpha = { 0.0f, 0.5f };
    EXPECT_TRUE (pixelsMatch (renderComponent (bars, 1.0f), 1.0f,
                              { { 40, 11, HVXPalette::purple2.withAlpha ((juce::uint8) 0x99), 2 }, // peak, translucent
                                { 120, 11, juce::Colours::transparentBlack, 0 },
                                { 153, 18, HVXPalette::red1.withAlpha ((juce::uint8) 128), 2 } })); // clip strip

    auto vertical = makeKnob (HVXKnobType::SliderVerticalMeterLarge, dryWetIndex);
    auto& verticalMeter = meterOf<HVXSliderVerticalMeterLargeTrack> (*vertical);
    EXPECT_FALSE (verticalMeter.horizontal);
    const auto half = verticalMeter.filledBar (verticalMeter.leftBar, middle);
    EXPECT_FLOAT_EQ (half.getBottom(), verticalMeter.leftBar.getBottom()); // filled from the bottom
    EXPECT_FLOAT_EQ (half.getHeight(), verticalMeter.leftBar.getHeight() / 2.0f);
}

// The scale follows the parameter's range on the first visible frame: 0..1 gives a floor of -1 dB,
// a gain range its span below 0 dB; hidden, the meter holds its floor.
TEST_F (SliderMeterFixture, TheFloorComesFromTheParametersRange)
{
    const struct
    {
        int index;
        float floor;
    } cases[] = {
        { dryWetIndex, -1.0f },      // 0 to 1
        { outputGainIndex, -72.0f }, // -60 to 12 dB
    };

    for (const auto [index, expectedFloor] : cases)
    {
        auto knob = makeKnob (HVXKnobType::SliderHorizontalMeterLarge, index);

        auto& meter = meterOf<HVXSliderHorizontalMeterLargeTrack> (*knob);
        knob->setTopLeftPosition (10, 10);
        knob->addToDesktop (0);
        knob->setVisible (true);
        meter.vBlankCallback();
        EXPECT_FLOAT_EQ (meter.levels.floorDb, expectedFloor) << index;
        EXPECT_FLOAT_EQ (meter.levels.ceilingDb, 0.0f);
        renderComponentToPng (*knob, renderFolder().getChildFile ("Gallery_meter_slider_" + juce::String (index) + ".png"), 2.0f);

        knob->removeFromDesktop();
        meter.levels.levelDb = { -3.0f, -3.0f };
        meter.vBlankCallback();
        EXPECT_FLOAT_EQ (meter.levels.levelDb[0], meter.levels.floorDb);
    }
}
} // namespace

#include "gui/controls/HVXKnobContainer.h"
#include "gui/controls/HVXKnobType.h"
#include "gui/controls/HVXKnobTypeFactory.h"
#include "gui/controls/HVXParameterKnob.h"
#include "gui/controls/HVXRotaryGearKnob.h"
#include "gui/controls/HVXRotaryKnobGeometry.h"
#include "gui/controls/HVXRotaryModulationRings.h"
#include "gui/foundation/HVXPalette.h"
#include "params/HVXModulationManager.h"
#include "params/HVXModulationRouting.h"
#include "params/HVXParameterManager.h"
#include "support/ComponentRenderer.h"
#include "support/TestProcessor.h"

#include <gtest/gtest.h>

using namespace varnel::test;

namespace
{
constexpr int dryWetIndex = 2;
constexpr float pi = juce::MathConstants<float>::pi;

float brightness (juce::Colour colour)
{
    return colour.getPerceivedBrightness();
}

// A graph that holds exactly one modulation connection, into one input channel of one node.
struct OneConnectionRouting final : HVXModulationRouting
{
    bool isConnected (int sourceNode, int sourceChannel, int destinationNode, int destinationChannel) override
    {
        return sourceNode == -1 && sourceChannel == 0 && destinationNode == node && destinationChannel == channel;
    }
    bool isConnected (int, int) override { return false; }
    bool isInputChannelConnected (int, int) override { return false; }
    bool nodeExists (int) override { return true; }
    bool isInactiveGroupMember (int) override { return false; }
    void connect (int, int, int, int) override {}
    void disconnect (int, int, int, int) override {}

    int node = 0, channel = 0;
};

struct RotaryFixture : ::testing::Test
{
    HVXParameter& dryWet() { return *processor.getParameterManagerObject().getParameter (dryWetIndex); }

    std::unique_ptr<HVXParameterKnob> makeKnob (int type, float value)
    {
        auto knob = std::make_unique<HVXParameterKnob> (&processor, nullptr);
        HVXKnobTypeFactory::buildLook (*knob, type);
        knob->bindToParameter (dryWetIndex);
        dryWet().setValueNotifyingHost (value);
        return knob;
    }

    static HVXRotaryModulationRings& ringsOf (HVXParameterKnob& knob)
    {
        return *dynamic_cast<HVXRotaryModulationRings*> (knob.getLook()->getLayer (1));
    }

    TestProcessor processor;
};

struct RotaryCase
{
    int type;
    juce::Point<float> centre;
    float pointerFrom, pointerTo; // the body's pointer
    float ringRadius;             // the modulation ring's centre line
    float trackRadius;
    float tickFrom, tickTo; // the rings' tick, body rim to the track's outer edge
};

const RotaryCase rotaryCases[] = {
    { HVXKnobType::RotaryMacroSmall, { 52, 53 }, 17.0f, 13.5f, 32.5f, 36.0f, 30.0f, 37.0f },
    { HVXKnobType::RotaryMacroLarge, { 79, 78 }, 27.0f, 21.5f, 49.5f, 54.5f, 46.0f, 56.0f },
    { HVXKnobType::RotaryGear, { 55, 42 }, 10.0f, 6.0f, 23.5f, 27.0f, 21.0f, 28.0f },
    { HVXKnobType::RotaryLightSteelMini, { 23, 23 }, 9.0f, 5.5f, 17.25f, 20.0f, 16.0f, 20.75f },
    { HVXKnobType::RotaryDarkSteelMini, { 23, 23 }, 9.0f, 5.5f, 17.25f, 20.0f, 16.0f, 20.75f },
};

// The pointer and the tick are light lines on a dark body: at the value's angle they show, half a
// turn away they do not. The sweep runs from half past seven (lowest) over twelve (middle) to half
// past four (highest).
TEST_F (RotaryFixture, PointerAndTickStandAtTheValuesAngle)
{
    const struct
    {
        float value, angle;
    } values[] = { { 0.0f, 1.25f * pi }, { 0.5f, 2.0f * pi }, { 1.0f, 2.75f * pi } };

    for (const auto& c : rotaryCases)
    {
        for (const auto& v : values)
        {
            SCOPED_TRACE (juce::String (c.type) + " at " + juce::String (v.value));
            auto knob = makeKnob (c.type, v.value);
            const auto picture = renderComponent (*knob, 2.0f);
            auto at = [&] (float radius, float angle) {
                const auto p = HVXRotaryKnobGeometry::pointAt (c.centre, radius, angle);
                return pixelAt (picture, 2.0f, p.x, p.y);
            };

            EXPECT_NEAR (HVXRotaryKnobGeometry::angleOf (*knob, HVXRotaryKnobGeometry::proportionOf (*knob)), v.angle, 1.0e-5f);

            const auto pointerMiddle = (c.pointerFrom + c.pointerTo) / 2.0f;
            EXPECT_GT (brightness (at (pointerMiddle, v.angle)), 0.6f);
            EXPECT_LT (brightness (at (pointerMiddle, v.angle + pi)), 0.5f);

            const auto tickMiddle = (c.tickFrom + c.trackRadius) / 2.0f;
            EXPECT_GT (brightness (at (tickMiddle, v.angle)), 0.6f);
            EXPECT_LT (brightness (at (tickMiddle, v.angle + pi)), 0.4f);

            EXPECT_FLOAT_EQ (ringsOf (*knob).modulationRingRadius, c.ringRadius);
            EXPECT_FLOAT_EQ (ringsOf (*knob).bodyDiameter / 2.0f, c.tickFrom);
            EXPECT_FLOAT_EQ (ringsOf (*knob).trackRadius + ringsOf (*knob).trackWidth / 2.0f, c.tickTo);
        }
    }
}

// The track is light from the start of the sweep to the value and dark beyond it.
TEST_F (RotaryFixture, TheTrackIsLightUpToTheValue)
{
    for (const auto& c : rotaryCases)
    {
        SCOPED_TRACE (c.type);

        for (auto value : { 0.25f, 0.75f })
        {
            auto knob = makeKnob (c.type, value);
            const auto picture = renderComponent (*knob, 2.0f);
            const auto before = HVXRotaryKnobGeometry::pointAt (c.centre, c.trackRadius, 1.25f * pi + 0.1f);
            const auto beyond = HVXRotaryKnobGeometry::pointAt (c.centre, c.trackRadius, 2.75f * pi - 0.1f);
            EXPECT_TRUE (pixelsMatch (picture, 2.0f, { { before.x, before.y, HVXPalette::grey3, 40 }, { beyond.x, beyond.y, HVXPalette::grey5, 40 } }));
        }
    }
}

// This product's graph holds no modulator. A graph with one connection is found for the modulator
// the container shows; its range is drawn as an arc just outside the body, from the value on by the
// amount, in the colour of a modulator that is not highlighted.
TEST_F (RotaryFixture, AConnectionShowsItsRangeOutsideTheBody)
{
    auto knob = makeKnob (HVXKnobType::RotaryMacroSmall, 0.25f);
    auto& rings = ringsOf (*knob);
    const auto& definition = dryWet().getDefinition();
    OneConnectionRouting routing;
    routing.node = definition.nodeId;
    routing.channel = definition.modulationIndexOffset + 0;

    auto& manager = *processor.getModulationManager();
    HVXRotaryModulationRings::Connection found {};
    EXPECT_FALSE (rings.findShownConnection (found)); // no modulator shown, no graph
    manager.setRouting (&routing);
    knob->shownModulatorIndex = 0;
    EXPECT_FALSE (rings.findShownConnection (found)); // a knob outside a container shows none

    HVXKnobContainer container (&processor);
    container.setKnobType (HVXKnobType::RotaryMacroSmall);
    container.bindToParameter (dryWetIndex);
    container.getKnob().shownModulatorIndex = 0;
    EXPECT_TRUE (ringsOf (container.getKnob()).findShownConnection (found));
    EXPECT_EQ (found.modulatorIndex, 0);
    EXPECT_FALSE (found.depthModulated);
    manager.setRouting (nullptr);

    renderComponent (*knob, 1.0f); // the rings take the value's proportion
    HVXRotaryModulationRings::Connection connection { dryWetIndex, 0, 0.5f, 0.0f, false, false, false };
    PaintedComponent ring (knob->getWidth(), knob->getHeight(), [&] (juce::Graphics& g) { rings.paintModulationRange (g, connection); });

    const juce::Point<float> centre (52, 53);
    auto probe = [&] (float proportion) { return HVXRotaryKnobGeometry::pointAt (centre, 32.5f, HVXRotaryKnobGeometry::angleOf (*knob, proportion)); };
    const auto inside = probe (0.5f), outside = probe (0.85f), before = probe (0.15f);
    EXPECT_TRUE (pixelsMatch (renderComponent (ring, 2.0f), 2.0f,
                              { { inside.x, inside.y, HVXPalette::purple2, 8 },
                                { outside.x, outside.y, juce::Colours::transparentBlack, 0 },
                                { before.x, before.y, juce::Colours::transparentBlack, 0 } }));

    // Bipolar: twice the amount, centred on the value; bypassed: grey.
    connection.biPolar = true;
    connection.amount = 0.1f;
    connection.bypassed = true;
    EXPECT_TRUE (pixelsMatch (renderComponent (ring, 2.0f), 2.0f,
                              { { probe (0.33f).x, probe (0.33f).y, HVXPalette::grey4, 8 },
                                { probe (0.17f).x, probe (0.17f).y, HVXPalette::grey4, 8 },
                                { probe (0.4f).x, probe (0.4f).y, juce::Colours::transparentBlack, 0 } }));
}

// The gear turns with the value; its outline is the embedded icon fitted round the centre.
TEST_F (RotaryFixture, TheGearOutlineFitsItsSquareAndTurns)
{
    const auto outline = HVXRotaryGearKnob::makeOutline ({ 55, 42 });
    const auto box = outline.getBounds();
    EXPECT_NEAR (box.getX(), 39.0f, 0.01f);
    EXPECT_NEAR (box.getY(), 26.0f, 0.01f);
    EXPECT_NEAR (box.getWidth(), 32.0f, 0.01f);
    EXPECT_NEAR (box.getHeight(), 32.0f, 0.01f);

    // A notch sits at the top: the rim point straight up lies outside the gear, one 30 degrees on inside.
    EXPECT_FALSE (outline.contains (55.0f, 26.5f));
    const auto rim = HVXRotaryKnobGeometry::pointAt ({ 55, 42 }, 15.5f, pi / 6.0f);
    EXPECT_TRUE (outline.contains (rim));
}
} // namespace

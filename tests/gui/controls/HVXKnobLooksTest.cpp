/*
 * Checks what a knob's look answers and draws: its geometry for a type number, and how thumb,
 * value fill, modulation bars and shadow follow the value. makeKnob builds a look on a knob, binds
 * it to the dry/wet parameter and then sets the value. Tests reach into the look by layer index
 * and cast the layer, then either ask it for positions or paint it into an image. In the
 * horizontal slider looks used here, layer 1 draws the value and modulation and layer 2 is the
 * thumb. The last test paints the looks into files for viewing.
 */
#include "gui/controls/HVXKnobType.h"
#include "gui/controls/HVXKnobTypeFactory.h"
#include "gui/controls/HVXParameterKnob.h"
#include "gui/controls/HVXRotaryMacroSmallKnobLayerGroup.h"
#include "gui/controls/HVXSliderHorizontalDryWetThumb.h"
#include "gui/controls/HVXSliderHorizontalLargeThumb.h"
#include "gui/controls/HVXSliderHorizontalSmallThumb.h"
#include "gui/controls/HVXSliderModulationLines.h"
#include "gui/foundation/HVXFonts.h"
#include "gui/foundation/HVXPalette.h"
#include "params/HVXParameterManager.h"
#include "support/ComponentRenderer.h"
#include "support/TestProcessor.h"

#include <gtest/gtest.h>

using namespace varnel::test;

namespace
{
constexpr int dryWetIndex = 2;

// Knobs made here are bound to one and the same parameter, so setting it moves every one that is
// still alive. A test reads a knob's state before setting the value for the next.
struct LookFixture : ::testing::Test
{
    HVXParameter& dryWet() { return *processor.getParameterManagerObject().getParameter (dryWetIndex); }

    // A knob of the type bound to the dry/wet parameter at a normalised value.
    std::unique_ptr<HVXParameterKnob> makeKnob (int type, float value)
    {
        // The look comes before the binding and the value last, so the value reaches a knob that
        // is already bound and has its layers.
        auto knob = std::make_unique<HVXParameterKnob> (&processor, nullptr);
        HVXKnobTypeFactory::buildLook (*knob, type);
        knob->bindToParameter (dryWetIndex);
        dryWet().setValueNotifyingHost (value);
        return knob;
    }

    TestProcessor processor;
};

TEST_F (LookFixture, EveryTypeAnswersItsGeometryAndOutOfRangeTypesGiveTheSmallMacroKnob)
{
    // The look's size covers the whole control, while the slider is the part the knob itself
    // occupies. For type 12 the slider starts at 37 and is 93 wide, which reaches the full 130;
    // the assignment area lies to its left.
    const struct
    {
        int type;
        juce::Rectangle<int> size, slider, assignment;
        juce::Slider::SliderStyle style;
        int labelY;
        bool buffered;
        int layers;
    } cases[] = {
        { 0, { 0, 0, 144, 108 }, { 20, 0, 104, 90 }, { 14, 38, 15, 15 }, juce::Slider::LinearVertical, 0, true, 2 },
        { 3, { 0, 0, 110, 89 }, { 0, 0, 110, 72 }, { 7, 28, 15, 15 }, juce::Slider::LinearVertical, 0, true, 2 },
        { 6, { 0, 0, 115, 46 }, { 0, 4, 115, 20 }, { 96, 24, 15, 15 }, juce::Slider::LinearHorizontal, 20, true, 3 },
        { 9, { 0, 0, 189, 48 }, { 0, 4, 189, 26 }, { 24, 31, 15, 15 }, juce::Slider::LinearHorizontal, 31, true, 3 },
        { 10, { 0, 0, 180, 30 }, { 19, 0, 156, 30 }, { 1, 16, 15, 15 }, juce::Slider::LinearHorizontal, 224, false, 4 },
        { 11, { 0, 0, 40, 176 }, { 5, 0, 30, 156 }, { 21, 160, 17, 17 }, juce::Slider::LinearVertical, 224, false, 4 },
        { 12, { 0, 0, 130, 22 }, { 37, 0, 93, 10 }, { 0, 4, 15, 15 }, juce::Slider::LinearHorizontal, 10, true, 3 },
        { 13, { 0, 0, 317, 20 }, { 38, 0, 239, 20 }, { 0, 3, 15, 15 }, juce::Slider::LinearHorizontal, 0, true, 3 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.type);
        auto knob = makeKnob (c.type, 0.5f);
        auto* look = knob->getLook();
        EXPECT_EQ (look->getLookSize(), c.size);
        EXPECT_EQ (look->getSliderBounds(), c.slider);
        EXPECT_EQ (look->getAssignmentBounds(), c.assignment);
        EXPECT_EQ (knob->getSliderStyle(), c.style);
        EXPECT_EQ (knob->getWidth(), c.slider.getWidth()); // the knob takes the slider's size
        // The look is a child of the knob and fills it, so its own bounds are the slider's size
        // and not the larger look size.
        EXPECT_EQ (look->getBounds(), knob->getLocalBounds());
        EXPECT_EQ (look->getLabelY(), c.labelY);
        EXPECT_EQ (look->isBufferedToImage(), c.buffered);
        EXPECT_EQ (look->getNumLayers(), c.layers);
        EXPECT_EQ (look->getLabelColour(), HVXPalette::grey2);
        EXPECT_EQ (look->getAccentColour(), HVXPalette::grey7);
    }

    auto tiny = makeKnob (HVXKnobType::SliderHorizontalTiny, 0.5f);
    EXPECT_EQ (tiny->getLook()->getLabelFont(), HVXFonts::text8());
    EXPECT_EQ (tiny->getLook()->getLabelJustification(), juce::Justification (juce::Justification::centred));
    EXPECT_EQ (tiny->getLook()->getLabelAlignment(), 1);

    // One number just past 13, a negative one and a distant one: each must still give a usable
    // look, never a null one.
    for (auto type : { 14, -1, 99 })
    {
        auto knob = makeKnob (type, 0.5f);
        EXPECT_NE (dynamic_cast<HVXRotaryMacroSmallKnobLayerGroup*> (knob->getLook()), nullptr) << type;
    }
}

TEST_F (LookFixture, ANewLookReplacesTheOldWithItsLayersAndKeepsValueAndBinding)
{
    auto knob = makeKnob (HVXKnobType::SliderHorizontalSmall, 0.25f);
    // A SafePointer turns null when its component is deleted, which shows that the old layers are
    // destroyed and not merely detached.
    juce::Component::SafePointer<juce::Component> oldLayer (knob->getLook()->getLayer (0));
    const auto value = knob->getValue();

    HVXKnobTypeFactory::buildLook (*knob, HVXKnobType::SliderHorizontalTiny);
    EXPECT_EQ (oldLayer.getComponent(), nullptr);
    // The new look is the knob's single child, so the old one has left the hierarchy as well.
    EXPECT_EQ (knob->getNumChildComponents(), 1);
    EXPECT_EQ (knob->getValue(), value);
    EXPECT_EQ (knob->parameterIndex, dryWetIndex);

    for (int i = 0; i < knob->getLook()->getNumLayers(); ++i)
    {
        // Both flags start as true, so the check can pass only if the layer reports false for
        // them. A layer that took clicks would keep the mouse from the knob beneath it.
        bool self = true, children = true;
        knob->getLook()->getLayer (i)->getInterceptsMouseClicks (self, children);
        EXPECT_FALSE (self || children);
    }
}

// Where a thumb stands at both ends of the travel.
TEST_F (LookFixture, ThumbsSpanTheTrackAndReachPastItsEnds)
{
    // The ends are inset equally from both sides of the slider. The small one, 115 wide, runs from
    // 9 to 115 - 9 = 106; the dry/wet one, 239 wide, from 26 to 239 - 26 = 213. The tiny one has
    // no inset and uses its full 93.
    const struct
    {
        int type;
        int layer;
        float low, high;
    } cases[] = {
        { HVXKnobType::SliderHorizontalSmall, 2, 9.0f, 106.0f },
        { HVXKnobType::SliderHorizontalLarge, 2, 6.0f, 183.0f },
        { HVXKnobType::SliderHorizontalDryWet, 2, 26.0f, 213.0f },
        { HVXKnobType::SliderHorizontalTiny, 2, 0.0f, 93.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.type);
        auto knob = makeKnob (c.type, 0.0f);
        auto* thumb = dynamic_cast<HVXSliderLayerBase*> (knob->getLook()->getLayer (c.layer));
        ASSERT_NE (thumb, nullptr);
        EXPECT_FLOAT_EQ (thumb->horizontalValuePosition(), c.low);
        // The same thumb is asked again without a repaint, so its position must come from the
        // knob's current value and not from the last drawing.
        dryWet().setValueNotifyingHost (1.0f);
        EXPECT_FLOAT_EQ (thumb->horizontalValuePosition(), c.high);
    }

    // Vertical thumbs stand at the bottom at the lowest value.
    auto vertical = makeKnob (HVXKnobType::SliderVerticalSmall, 0.0f);
    auto* thumb = dynamic_cast<HVXSliderLayerBase*> (vertical->getLook()->getLayer (2));
    // Vertical coordinates grow downwards, so the lowest value is at the far end of the 70 high
    // track.
    EXPECT_FLOAT_EQ (thumb->verticalValuePosition(), 70.0f);

    // The dry/wet bar at its ends: x 24..28 and 211..215 (4 px wide around the value).
    auto dryWetKnob = makeKnob (HVXKnobType::SliderHorizontalDryWet, 0.0f);
    const auto atLow = renderComponent (*dryWetKnob, 1.0f);
    // The probes at 24.5 and 27.5 sit half a pixel inside the bar's two edges, so a bar that is
    // shifted or narrower by a pixel misses one of them. The third checks that it reaches up near
    // the top.
    EXPECT_TRUE (pixelsMatch (atLow, 1.0f, { { 24.5f, 10, HVXPalette::grey1, 3 }, { 27.5f, 10, HVXPalette::grey1, 3 }, { 26, 1.5f, HVXPalette::grey1, 3 } }));
    dryWet().setValueNotifyingHost (1.0f);
    const auto atHigh = renderComponent (*dryWetKnob, 1.0f);
    EXPECT_TRUE (pixelsMatch (atHigh, 1.0f, { { 211.5f, 10, HVXPalette::grey1, 3 }, { 214.5f, 10, HVXPalette::grey1, 3 } }));
}

TEST_F (LookFixture, AMovedThumbRendersItsShadowAnewAndAStillOneReusesIt)
{
    auto knob = makeKnob (HVXKnobType::SliderHorizontalSmall, 0.3f);
    auto* thumb = dynamic_cast<HVXSliderHorizontalSmallThumb*> (knob->getLook()->getLayer (2));
    ASSERT_NE (thumb, nullptr);

    // The first rendering fills the shadow cache that the second one should find unchanged.
    renderComponent (*knob, 1.0f);
    // Copying a juce::Image shares its pixel data, and comparing two images tests whether they
    // share it. Equality below therefore means the same picture, not one that merely looks alike.
    const auto first = thumb->shadowRenderer.getCachedImage();
    renderComponent (*knob, 1.0f);
    EXPECT_TRUE (thumb->shadowRenderer.getCachedImage() == first); // same picture object: not rebuilt
    EXPECT_TRUE (thumb->shadowRenderer.cacheValid);

    // A small step is enough: 0.01 of the 97 wide track moves the thumb by 0.97 of a pixel.
    dryWet().setValueNotifyingHost (0.31f);
    juce::Image probe (juce::Image::ARGB, knob->getWidth(), knob->getHeight(), true);
    juce::Graphics g (probe);
    // Copied before painting, because the paint call replaces the path held by the renderer. The
    // image is just a target to paint on; its pixels are not examined.
    const auto pathBefore = thumb->shadowRenderer.getLastPath();
    thumb->paint (g);
    EXPECT_NE (thumb->shadowRenderer.getLastPath(), pathBefore);
}

//==============================================================================
TEST_F (LookFixture, TheValueLayerFillsUpToTheValueOnlyForABoundKnob)
{
    // The track is 93 wide, so a value of 0.5 fills up to 46.5: the probe at 40 is inside and the
    // one at 55 outside. At 0 even x 2 stays empty, and at 1 the fill has reached 90.
    const struct
    {
        float value;
        float probeX;
        bool filled;
    } cases[] = {
        { 0.0f, 2.0f, false }, { 1.0f, 90.0f, true }, { 0.5f, 40.0f, true }, { 0.5f, 55.0f, false }
    };

    for (const auto& c : cases)
    {
        auto knob = makeKnob (HVXKnobType::SliderHorizontalTiny, c.value);
        auto* layer = dynamic_cast<HVXSliderModulationLines*> (knob->getLook()->getLayer (1));
        ASSERT_NE (layer, nullptr);
        // Paints this one layer by itself, so the thumb and the other layers cannot cover the
        // probed pixel.
        PaintedComponent top (knob->getWidth(), knob->getHeight(), [&] (juce::Graphics& g) { layer->paint (g); });
        const auto picture = renderComponent (top, 1.0f);
        EXPECT_EQ (picture.getPixelAt ((int) c.probeX, 7) == HVXPalette::grey4, c.filled) << c.value << " at " << c.probeX;
    }

    // Unbound: nothing at all.
    HVXParameterKnob unbound (&processor, nullptr);
    HVXKnobTypeFactory::buildLook (unbound, HVXKnobType::SliderHorizontalTiny);
    // Set to the maximum, where a bound knob would be filled across x 40; an empty pixel there
    // therefore comes from the missing binding and not from a low value.
    unbound.setValue (unbound.getMaximum());
    auto* layer = dynamic_cast<HVXSliderModulationLines*> (unbound.getLook()->getLayer (1));
    PaintedComponent top (unbound.getWidth(), unbound.getHeight(), [&] (juce::Graphics& g) { layer->paint (g); });
    EXPECT_TRUE (pixelsMatch (renderComponent (top, 1.0f), 1.0f, { { 40, 7, juce::Colours::transparentBlack } }));

    // No modulator in the graph: no connection, whatever modulator the knob shows.
    auto knob = makeKnob (HVXKnobType::SliderHorizontalSmall, 0.5f);
    // Choosing a modulator to show must not by itself make the reading report a connection.
    knob->shownModulatorIndex = 0;
    EXPECT_FALSE (dynamic_cast<HVXSliderModulationLines*> (knob->getLook()->getLayer (1))->readModulation().connected);
}

TEST_F (LookFixture, AmountBarsFollowTheConnectionsPolarityAndBypass)
{
    auto knob = makeKnob (HVXKnobType::SliderHorizontalSmall, 0.5f);
    auto* layer = dynamic_cast<HVXSliderModulationLines*> (knob->getLook()->getLayer (1));
    layer->lastProportion = 0.5f; // track (9, 4, 97, 9): the value sits at x 57.5

    HVXSliderModulationLines::ModulationReading reading;
    reading.connected = true;
    // An amount of 0.25 on the 97 wide track is 24.25 long. The bipolar bar doubles that to 48.5
    // and runs from 33.25 to 81.75. All bars are centred on the track's middle line: 4 + 4.5 =
    // 8.5, less half of 3.75, gives 6.625.
    const struct
    {
        bool bipolar, bypassed;
        float amount;
        juce::Rectangle<float> bar;
    } cases[] = {
        { true, false, 0.25f, { 57.5f - 24.25f, 6.625f, 48.5f, 3.75f } }, // doubled, centred on the value
        { false, false, 0.25f, { 57.5f, 6.625f, 24.25f, 3.75f } },
        { false, false, -0.25f, { 57.5f - 24.25f, 6.625f, 24.25f, 3.75f } }, // a negative amount extends left
        { false, true, 0.25f, { 57.5f, 6.625f, 0.0f, 3.75f } },              // bypassed: length 0
    };

    for (const auto& c : cases)
    {
        reading.bipolar = c.bipolar;
        reading.bypassed = c.bypassed;
        reading.amount = c.amount;
        const auto bar = layer->amountBarArea (reading);
        EXPECT_NEAR (bar.getX(), c.bar.getX(), 1.0e-4f);
        EXPECT_NEAR (bar.getY(), c.bar.getY(), 1.0e-4f);
        EXPECT_NEAR (bar.getWidth(), c.bar.getWidth(), 1.0e-4f);
    }

    // A vertical look draws the bar beside the track, upwards from the value.
    auto vertical = makeKnob (HVXKnobType::SliderVerticalSmall, 0.5f);
    auto* verticalLayer = dynamic_cast<HVXSliderModulationLines*> (vertical->getLook()->getLayer (1));
    verticalLayer->lastProportion = 0.5f; // track (15, 0, 4, 70)
    // Clears what the loop left behind. Its last row was bypassed, which would give this bar a
    // length of 0.
    reading = {};
    reading.connected = true;
    reading.amount = 0.5f;
    // The value sits at y 35, and 0.5 of the 70 high track is 35 more, so the bar runs up to 0.
    // The track's right edge is at 15 + 4 = 19 and the bar starts 2 beyond it.
    EXPECT_EQ (verticalLayer->amountBarArea (reading), juce::Rectangle<float> (21.0f, 0.0f, 2.0f, 35.0f));
}

TEST_F (LookFixture, ADepthDisplaySpansFromTheValueToTheFarEndOfTheDepthBar)
{
    auto knob = makeKnob (HVXKnobType::SliderHorizontalSmall, 0.5f);
    auto* layer = dynamic_cast<HVXSliderModulationLines*> (knob->getLook()->getLayer (1));
    layer->lastProportion = 0.5f; // the value at x 57.5 on the track (9, 4, 97, 9)

    HVXSliderModulationLines::ModulationReading reading;
    reading.connected = reading.depthModulated = true;
    reading.amount = 0.1f;     // the depth bar starts at 0.6 of the track: x 67.2
    reading.depthRange = 0.2f; // and is 19.4 long: to x 86.6
    reading.firstColour = HVXPalette::yellow1;
    reading.secondColour = HVXPalette::yellow2;

    juce::Path outline;
    // The outline is handed back through the last argument. It is emptied at each paint so that a
    // repeated paint does not leave two outlines in one path.
    PaintedComponent top (knob->getWidth(), knob->getHeight(), [&] (juce::Graphics& g) { outline.clear(); layer->drawDepthDisplay (g, reading, outline); });
    // Of the points probed below, 62 lies between the value and the start of the depth bar and 78
    // inside that bar, so both must be coloured. The points at 50 and 95 lie beyond the two ends.
    const auto picture = renderComponent (top, 1.0f);

    // The left end is the value itself, not the depth bar's start at 67.2, so the stretch between
    // them belongs to the display.
    EXPECT_NEAR (outline.getBounds().getX(), 57.5f, 1.0e-3f);
    EXPECT_NEAR (outline.getBounds().getRight(), 86.6f, 1.0e-3f);
    // clang-format off
    EXPECT_TRUE (pixelsMatch (picture, 1.0f, { { 62, 8.5f, HVXPalette::yellow2, 3 }, { 78, 8.5f, HVXPalette::yellow2, 3 },
                                               { 50, 8.5f, juce::Colours::transparentBlack }, { 95, 8.5f, juce::Colours::transparentBlack } }));
    // clang-format on
}

//==============================================================================
// The gallery: every look at its lowest, middle and highest value, side by side, for review.
TEST_F (LookFixture, GalleryRendersEveryLookAtThreeValues)
{
    constexpr float scale = 2.0f;
    constexpr int gap = 8;

    for (int type = 0; type < HVXKnobType::numTypes; ++type)
    {
        // Each knob follows the parameter, so each is painted right after the parameter takes its value.
        HVXParameterKnob knob (&processor, nullptr);
        HVXKnobTypeFactory::buildLook (knob, type);
        knob.bindToParameter (dryWetIndex);

        // The knob has the slider's size, not the look's. For type 12 that is 93 x 10, so the cell
        // is 101 x 18 and the picture for three of them at scale 2 is 606 x 36 pixels.
        const auto cell = knob.getLocalBounds().expanded (gap / 2);
        juce::Image picture (juce::Image::ARGB, (int) (cell.getWidth() * 3 * scale), (int) (cell.getHeight() * scale), true);
        juce::Graphics (picture).fillAll (HVXPalette::grey8); // the panel colour behind the controls

        int column = 0;

        for (auto value : { 0.0f, 0.5f, 1.0f })
        {
            dryWet().setValueNotifyingHost (value);
            // A new Graphics for each value starts without a transform. Reusing one would pile the
            // scale and the offset on top of the previous ones.
            juce::Graphics g (picture);
            g.addTransform (juce::AffineTransform::scale (scale));
            // Given in unscaled units because the scale is already in force: 4, 105 and 206 for a
            // cell 101 wide.
            g.setOrigin (column++ * cell.getWidth() + gap / 2, gap / 2);
            knob.paintEntireComponent (g, true);
        }

        const auto file = renderFolder().getChildFile ("Gallery_knob_type_" + juce::String (type) + ".png");
        // The output stream would otherwise append to a picture left by an earlier run.
        file.deleteFile();
        juce::FileOutputStream stream (file);
        ASSERT_TRUE (stream.openedOk());
        EXPECT_TRUE (juce::PNGImageFormat().writeImageToStream (picture, stream)) << type;
    }
}
} // namespace

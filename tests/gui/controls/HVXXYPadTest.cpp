#include "gui/controls/HVXGestureWrites.h"
#include "gui/controls/HVXXYPad.h"
#include "gui/foundation/HVXPalette.h"
#include "params/HVXParameterManager.h"
#include "support/ComponentRenderer.h"
#include "support/SyntheticMouse.h"
#include "support/TestProcessor.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace varnel::test;

namespace
{
constexpr int dryWetIndex = 2;
constexpr int spreadIndex = 5;
constexpr int morphIndex = 6;

struct HostRecorder final : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { begins.add (index); }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { ends.add (index); }

    juce::Array<int> begins, ends;
};

struct PadFixture : ::testing::Test
{
    PadFixture()
    {
        pad.setBounds (0, 0, 220, 110);
        pad.setParameters (&parameterAt (dryWetIndex), &parameterAt (morphIndex), nullptr);
        processor.addListener (&host);
    }

    ~PadFixture() override { processor.removeListener (&host); }

    HVXParameter& parameterAt (int index) { return *processor.getParameterManagerObject().getParameter (index); }

    TestProcessor processor;
    HostRecorder host;
    HVXXYPad pad { &processor };
};

// The square grid: values 0 and 1 sit 5 % of the range inside the edges.
TEST_F (PadFixture, TheHandleSitsOnTheSquareGrid)
{
    auto& x = parameterAt (dryWetIndex);
    x.setValueNotifyingHost (x.getCurrentMapping().convertTo0to1 (0.0f));
    EXPECT_NEAR (pad.handleBounds.getCentreX(), 220.0f * 0.05f / 1.1f, 1.0e-3f);
    x.setValueNotifyingHost (x.getCurrentMapping().convertTo0to1 (1.0f));
    EXPECT_NEAR (pad.handleBounds.getCentreX(), 220.0f * 1.05f / 1.1f, 1.0e-3f);

    HVXXYPad empty (&processor);
    empty.setBounds (0, 0, 100, 60);
    EXPECT_EQ (empty.handleBounds.getCentre(), juce::Point<float> (50.0f, 30.0f));
}

// A drag writes each changing event as a gesture of its own; a press outside the handle first
// jumps to the press point; a double-click resets x and y as two gestures.
TEST_F (PadFixture, EveryChangingMouseEventIsOneGesture)
{
    auto& x = parameterAt (dryWetIndex);
    x.setValueNotifyingHost (0.5f);
    parameterAt (morphIndex).setValueNotifyingHost (0.5f);
    host.begins.clear();
    host.ends.clear();
    const auto start = pad.handleBounds.getCentre();

    dragWithLeftButton (pad, start, start + juce::Point<float> (40.0f, -20.0f), 4);
    EXPECT_EQ (host.begins.size(), host.ends.size());
    EXPECT_GE (host.begins.size(), 4); // each step moved both values: one gesture per value and step
    EXPECT_NEAR (pad.handleBounds.getCentreX(), start.x + 40.0f, 0.6f);

    host.begins.clear();
    host.ends.clear();
    pad.mouseUp (makeMouseEvent (pad, start, {}, start));
    const auto same = pad.handleBounds.getCentre();
    pad.mouseDown (makeMouseEvent (pad, same, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), same));
    pad.mouseDrag (makeMouseEvent (pad, same, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), same, 1, true));
    EXPECT_TRUE (host.begins.isEmpty()); // nothing changed, nothing written
    pad.mouseUp (makeMouseEvent (pad, same, {}, same));

    // A jump needs the pointer over the pad, which only a window gives it.
    pad.addToDesktop (0);
    pad.setVisible (true);
    auto& peer = *pad.getPeer();
    const auto mouse = juce::MouseInputSource::InputSourceType::mouse;
    const auto time = (juce::int64) juce::Time::getMillisecondCounter();
    peer.handleMouseEvent (mouse, { 20, 90 }, {}, 0.0f, 0.0f, time);
    peer.handleMouseEvent (mouse, { 20, 90 }, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 0.0f, 0.0f, time + 1);
    peer.handleMouseEvent (mouse, { 20, 90 }, {}, 0.0f, 0.0f, time + 2);
    EXPECT_NEAR (pad.handleBounds.getCentreX(), 20.0f, 0.6f);
    pad.removeFromDesktop();

    host.begins.clear();
    pad.mouseDoubleClick (makeMouseEvent (pad, { 20, 90 }, {}, { 20, 90 }, 2));
    EXPECT_EQ (host.begins, juce::Array<int> ({ dryWetIndex, morphIndex }));
    EXPECT_FLOAT_EQ (x.getValue(), x.getDefaultValue());
}

// With a third parameter, ctrl moves it with the vertical drag and the wheel acts over the handle
// only; without one the wheel moves y by half its delta.
TEST_F (PadFixture, TheThirdParameterTakesCtrlDragsAndTheWheel)
{
    auto& y = parameterAt (morphIndex);
    auto& z = parameterAt (spreadIndex);
    y.setValueNotifyingHost (0.5f);
    z.setValueNotifyingHost (0.5f);

    juce::MouseWheelDetails wheel {};
    wheel.deltaY = 0.1f;
    const auto handle = pad.handleBounds.getCentre();
    pad.mouseWheelMove (makeMouseEvent (pad, handle, {}, handle), wheel);
    EXPECT_NEAR (y.getValue(), 0.55f, 0.01f);

    pad.setParameters (&parameterAt (dryWetIndex), &y, &z);
    const auto yBefore = y.getValue();
    const auto centre = pad.handleBounds.getCentre();
    const juce::ModifierKeys ctrlLeft (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier);
    pad.mouseDown (makeMouseEvent (pad, centre, ctrlLeft, centre));
    pad.mouseDrag (makeMouseEvent (pad, centre - juce::Point<float> (0.0f, 11.0f), ctrlLeft, centre, 1, true));
    pad.mouseUp (makeMouseEvent (pad, centre, {}, centre));
    EXPECT_NEAR (z.getValue(), 0.6f, 0.01f); // 11 of 110 pixels up
    EXPECT_FLOAT_EQ (y.getValue(), yBefore);
}

// The disc: the corners of the unit square lie at 45 degrees on the circle, and a point outside
// the disc maps to its edge.
TEST_F (PadFixture, TheDiscMapsCornersToTheCircle)
{
    pad.discLayout = true;
    pad.setBounds (0, 0, 122, 122);
    const auto r = 61.0f - 11.0f;
    const auto corner = pad.valuesToDiscPosition (1.0f, 1.0f);
    EXPECT_NEAR (corner.x, 61.0f + r / std::sqrt (2.0f), 1.0e-3f);
    EXPECT_NEAR (corner.y, 61.0f - r / std::sqrt (2.0f), 1.0e-3f);

    const auto [u, v] = pad.discPositionToValues (corner);
    EXPECT_NEAR (u, 1.0f, 1.0e-3f);
    EXPECT_NEAR (v, 1.0f, 1.0e-3f);
    const auto [farU, farV] = pad.discPositionToValues ({ 61.0f + 3.0f * r, 61.0f });
    EXPECT_NEAR (farU, 1.0f, 1.0e-3f);
    EXPECT_NEAR (farV, 0.5f, 1.0e-3f);
}

// A write that is approximately equal to the present value (the system's one rule for it) starts
// no gesture; one that differs starts one. Dry/Wet maps 0..1 linearly, so what is written is the
// value asked for, bit for bit.
TEST_F (PadFixture, GestureWritesOfApproximatelyEqualValuesStartNoGesture)
{
    const struct
    {
        float present, written;
        int gestures;
    } cases[] = {
        { 0.5f, 0.5f, 0 },
        { 0.5f, std::nextafter (0.5f, 1.0f), 0 }, // one step of the float apart
        { 0.0f, 1.0e-39f, 0 },                    // within the smallest normal float of 0
        { 0.5f, 0.5001f, 1 },
        { 0.0f, 1.0e-30f, 1 },
    };

    auto& dryWet = parameterAt (dryWetIndex);

    for (const auto& c : cases)
    {
        dryWet.setValueNotifyingHost (c.present);
        host.begins.clear();
        host.ends.clear();

        HVXGestureWrites::setValueWithGesture (dryWet, c.written);

        EXPECT_EQ (host.begins.size(), c.gestures) << c.present << " then " << c.written;
        EXPECT_EQ (host.ends.size(), c.gestures) << c.present << " then " << c.written;
        EXPECT_EQ (dryWet.getValue(), c.gestures > 0 ? c.written : c.present) << c.present << " then " << c.written;
    }
}

// The gallery: the four handle styles at rest and active, with the value tag.
TEST_F (PadFixture, GalleryRendersTheHandleStyles)
{
    HVXXYPad styles (&processor);
    styles.setBounds (0, 0, 60, 60);
    juce::Image picture (juce::Image::ARGB, 8 * 60 * 2, 60 * 2, true);
    juce::Graphics (picture).fillAll (HVXPalette::grey9);
    int column = 0;

    for (int style = 1; style <= 4; ++style)
    {
        for (auto active : { false, true })
        {
            styles.handleStyle = style;
            styles.dragging = active;
            juce::Graphics g (picture);
            g.addTransform (juce::AffineTransform::scale (2.0f));
            g.setOrigin (column++ * 60, 0);
            styles.paintEntireComponent (g, true);
        }
    }

    const auto file = renderFolder().getChildFile ("Gallery_xy_pad_handles.png");
    file.deleteFile();
    juce::FileOutputStream stream (file);
    ASSERT_TRUE (stream.openedOk());
    EXPECT_TRUE (juce::PNGImageFormat().writeImageToStream (picture, stream));
}
} // namespace

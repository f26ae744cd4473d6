/*
 * Drives the crossover handle with synthetic mouse events and checks where it ends up, what it
 * writes to its parameter and what a host is told. The fixture joins a real parameter, a listener
 * that records gestures and values, and a fake display whose size and binding a test can change
 * between drags. A drag becomes a new centre, the centre a fraction of the display width, and that
 * fraction a frequency through HVXDisplayFrequencyScale, which the last test checks alone.
 */
#include "gui/response/HVXDisplayFrequencyScale.h"
#include "gui/response/HVXVarnelFilterResponse_XOverHandle.h"
#include "params/HVXFilterNodeParameterDefinitions.h"
#include "params/HVXParameter.h"
#include "support/FakeProcessorInterface.h"

#include <gtest/gtest.h>

#include <vector>

using namespace varnel::test;

namespace
{
using Handle = HVXVarnelFilterResponse_XOverHandle;

// Used both to look up the parameter's specification and as the parameter's own index, so the two
// stay in step.
constexpr int lowCrossoverIndex = 8;
constexpr int displayWidth = 374;
constexpr int displayHeight = 200;
constexpr int handleWidth = 20;

// Stands in for the display that owns the handle. The fields are plain and public so that a test
// can unbind it or take its width away in mid-test. It does not own the parameter.
struct FakeDisplay final : Handle::Owner
{
    int getDisplayWidth() const override { return width; }
    int getDisplayHeight() const override { return height; }
    HVXParameter* getCrossoverParameter() const override { return parameter; }
    bool hasFilterNode() const override { return bound; }

    int width = displayWidth, height = displayHeight;
    HVXParameter* parameter = nullptr;
    bool bound = true;
};

// What a host sees of the parameter: gestures and values, in order.
struct HostRecorder final : juce::AudioProcessorParameter::Listener
{
    // Five decimals; the expected strings must be formatted the same way to compare equal.
    void parameterValueChanged (int, float newValue) override { events.push_back ("value " + juce::String (newValue, 5)); }
    void parameterGestureChanged (int, bool starting) override { events.push_back (starting ? "begin" : "end"); }

    std::vector<juce::String> events;
};

class CrossoverHandle : public ::testing::Test
{
protected:
    CrossoverHandle()
    {
        parameter = new HVXParameter (&processor, HVXFilterNodeParameterDefinitions::getParameterSpec (lowCrossoverIndex),
                                      lowCrossoverIndex);
        // The processor takes ownership of the parameter, so the raw pointer stays valid as long
        // as the processor does.
        processor.getAudioProcessor().addParameter (parameter);
        parameter->addListener (&host);
        display.parameter = parameter;

        // The handle is 20 pixels wide, so a centre at x = 100 puts its left edge at 90.
        handle.setBounds (0, 0, handleWidth, displayHeight);
        handle.setCentrePosition (100, displayHeight / 2);
    }

    // The recorder is destroyed before the processor that owns the parameter, so it has to be
    // unregistered here or the parameter would keep a dangling listener.
    ~CrossoverHandle() override { parameter->removeListener (&host); }

    // Positions are relative to the handle, since it is both the event's component and its
    // originator. The 1 is the click count.
    juce::MouseEvent event (juce::Point<float> position, juce::Point<float> downPosition, bool dragged)
    {
        return { juce::Desktop::getInstance().getMainMouseSource(), position,
                 juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                 &handle, &handle, juce::Time::getCurrentTime(), downPosition, juce::Time::getCurrentTime(), 1, dragged };
    }

    // Presses the middle of the handle and drags by (dx, dy) in one step.
    void dragBy (float dx, float dy)
    {
        // No mouseUp follows, so whatever a test finds after this call was completed within the
        // drag step itself.
        const juce::Point<float> down ((float) handleWidth * 0.5f, (float) displayHeight * 0.5f);
        handle.mouseDown (event (down, down, false));
        handle.mouseDrag (event (down + juce::Point<float> (dx, dy), down, true));
    }

    FakeProcessorInterface processor;
    HVXParameter* parameter = nullptr;
    HostRecorder host;
    FakeDisplay display;
    // Declared last because it is built from the processor and the display; it is therefore also
    // destroyed first.
    Handle handle { &processor, display };
};

TEST_F (CrossoverHandle, DragsAlongTheDisplaysFrequencyScale)
{
    // (drag in pixels from a centre at x = 100) -> (centre x, frequency before snapping)
    const struct
    {
        // For example 100 + 87 = 187, which is 187 / 374 = 0.5 of the width and about 680 Hz. A
        // drag of -500 would reach -400 and is held at 0; one of 900 would reach 1000 and is held
        // at 374.
        float dx;
        int centreX;
        float frequency;
    } cases[] = {
        { 87.0f, 187, HVXDisplayFrequencyScale::positionToFrequency (187.0f / displayWidth) },
        { -60.0f, 40, HVXDisplayFrequencyScale::positionToFrequency (40.0f / displayWidth) },
        { -500.0f, 0, 6.0f },               // past the left edge
        { 900.0f, displayWidth, 22000.0f }, // past the right edge
    };

    for (const auto& c : cases)
    {
        // The case before has moved the handle, and drags are measured from where it stands.
        handle.setCentrePosition (100, displayHeight / 2);
        dragBy (c.dx, 0.0f);

        EXPECT_EQ (handle.getBounds().getCentre(), juce::Point<int> (c.centreX, displayHeight / 2)) << c.dx;

        // The parameter's mapping starts at 20 Hz, so the left edge snaps up to it.
        const auto& mapping = parameter->getCurrentMapping();
        // Snapping comes before the conversion because the scale reaches beyond the parameter's
        // range: 6 Hz has to become 20 Hz first.
        const float expected = mapping.convertTo0to1 (mapping.snapToLegalValue (c.frequency));
        EXPECT_NEAR (parameter->getValue(), expected, 1.0e-6f) << c.dx;
    }

    // Still holds the last case: the right edge means 22000 Hz on the scale, but the parameter
    // stops at 20000 Hz.
    EXPECT_NEAR (parameter->getPlainValue(), 20000.0f, 0.5f);
}

TEST_F (CrossoverHandle, EachChangingStepIsOneGestureAndAnUnchangedStepWritesNothing)
{
    dragBy (40.0f, 0.0f);
    const auto written = parameter->getValue();

    // ASSERT, because the lines below index the events.
    ASSERT_EQ (host.events.size(), 3u);
    EXPECT_EQ (host.events[0], "begin");
    EXPECT_EQ (host.events[1], "value " + juce::String (written, 5));
    EXPECT_EQ (host.events[2], "end");

    // The same place again, and a purely vertical drag: no gesture, and the handle goes back to the
    // vertical middle without moving sideways.
    handle.setCentrePosition (140, displayHeight / 2);
    // The centre is still 140, so the drag arrives at the frequency already stored and there is no
    // change to report.
    dragBy (0.0f, 0.0f);
    handle.setCentrePosition (140, displayHeight / 2);
    dragBy (0.0f, 73.0f);

    EXPECT_EQ (host.events.size(), 3u);
    EXPECT_EQ (handle.getBounds().getCentre(), juce::Point<int> (140, displayHeight / 2));
}

TEST_F (CrossoverHandle, WritesNothingBeforeTheDisplayIsBoundOrLaidOut)
{
    const auto before = parameter->getValue();

    // Without a filter node the handle still follows the mouse, 100 + 60 = 160, but the parameter
    // stays untouched.
    display.bound = false;
    dragBy (60.0f, 0.0f);
    EXPECT_EQ (handle.getBounds().getCentre(), juce::Point<int> (160, displayHeight / 2));

    // A display of no width: the handle stays finite at the left edge and nothing is written.
    display.bound = true;
    // The centre would go to 220, but the allowed range has shrunk to 0..0. Dividing by this width
    // would give no usable position, so there is no frequency to write.
    display.width = 0;
    dragBy (60.0f, 0.0f);
    EXPECT_EQ (handle.getBounds().getCentre(), juce::Point<int> (0, displayHeight / 2));

    // Exact equality is right here: even a rewrite of the same value would show up in the host's
    // events.
    EXPECT_EQ (parameter->getValue(), before);
    EXPECT_TRUE (host.events.empty());
}

// Sends the events in the order of a real visit, since each expected cursor depends on the event
// just before it. The pointer is hidden only while the button is down.
TEST_F (CrossoverHandle, CursorAndDoubleClick)
{
    const juce::Point<float> centre (10.0f, 100.0f);
    const auto cursorIs = [this] (juce::MouseCursor::StandardCursorType type) { return handle.getMouseCursor() == juce::MouseCursor (type); };

    handle.mouseEnter (event (centre, centre, false));
    EXPECT_TRUE (cursorIs (juce::MouseCursor::LeftRightResizeCursor));
    handle.mouseDown (event (centre, centre, false));
    EXPECT_TRUE (cursorIs (juce::MouseCursor::NoCursor));
    handle.mouseUp (event (centre, centre, false));
    EXPECT_TRUE (cursorIs (juce::MouseCursor::LeftRightResizeCursor));
    handle.mouseExit (event (centre, centre, false));
    EXPECT_TRUE (cursorIs (juce::MouseCursor::NormalCursor));

    // Without a hook a double-click does nothing; with one it calls it once.
    handle.mouseDoubleClick (event (centre, centre, false));
    int calls = 0;
    handle.onDoubleClick = [&calls] { ++calls; };
    handle.mouseDoubleClick (event (centre, centre, false));
    EXPECT_EQ (calls, 1);
}

TEST (DisplayFrequencyScale, MapsBothWaysAndStaysFiniteOutsideTheRange)
{
    const struct
    {
        // The middle row spells out the curve: 31.622776 is 1000^0.5, so a position u maps to
        // (1000^u - 1) / 999 x 21994 + 6, and 0.5 gives about 680 Hz. 21994 is the span from 6 to
        // 22000.
        float position, frequency;
    } cases[] = {
        { 0.0f, 6.0f },
        { 1.0f, 22000.0f },
        { -0.2f, 6.0f },
        { 1.5f, 22000.0f },
        { 0.5f, (31.622776f - 1.0f) / 999.0f * 21994.0f + 6.0f },
    };

    // The tolerance is relative, since one absolute limit could not suit both 6 Hz and 22000 Hz.
    for (const auto& c : cases)
        EXPECT_NEAR (HVXDisplayFrequencyScale::positionToFrequency (c.position), c.frequency, c.frequency * 1.0e-6f);

    // An error of 2e-6 in position is less than a thousandth of a pixel on a display 374 pixels
    // wide.
    for (const float u : { 0.0f, 0.1f, 0.37f, 0.5f, 0.93f, 1.0f })
        EXPECT_NEAR (HVXDisplayFrequencyScale::frequencyToPosition (HVXDisplayFrequencyScale::positionToFrequency (u)), u, 2.0e-6f);

    EXPECT_EQ (HVXDisplayFrequencyScale::frequencyToPosition (-10.0f), 0.0f);
    // NaN compares false with everything, so a plain clamp can let it through; here it has to end
    // at the low edge in both directions.
    EXPECT_EQ (HVXDisplayFrequencyScale::frequencyToPosition (std::numeric_limits<float>::quiet_NaN()), 0.0f);
    EXPECT_EQ (HVXDisplayFrequencyScale::frequencyToPosition (std::numeric_limits<float>::infinity()), 1.0f);
    EXPECT_EQ (HVXDisplayFrequencyScale::positionToFrequency (std::numeric_limits<float>::quiet_NaN()), 6.0f);
}
} // namespace

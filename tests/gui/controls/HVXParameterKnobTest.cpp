/*
 * Drives a bound knob with synthetic mouse events and checks what the parameter, the knob and a
 * listening host see of it. Mouse calls go into the knob; gestures and values come back through
 * the processor's listener callbacks into a recorder. Results are read straight after each call
 * without pumping messages, so the updates under test have to arrive synchronously. Recorded
 * entries pile up until a test clears them.
 */
#include "gui/controls/HVXKnobType.h"
#include "gui/controls/HVXKnobTypeFactory.h"
#include "gui/controls/HVXParameterKnob.h"
#include "params/HVXParameterManager.h"
#include "support/SyntheticMouse.h"
#include "support/TestProcessor.h"

#include <gtest/gtest.h>

using namespace varnel::test;

namespace
{
constexpr int cutoffIndex = 3;
constexpr int dryWetIndex = 2;

// Gestures are kept as text with the parameter's index, so one comparison of the whole array
// checks order, count and target together; values are kept without an index.
struct HostRecorder final : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float value) override { values.add (value); }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { gestures.add ("begin " + juce::String (index)); }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { gestures.add ("end " + juce::String (index)); }

    juce::StringArray gestures;
    juce::Array<float> values;
};

struct KnobFixture : ::testing::Test
{
    // The recorder is registered last, so nothing reported while the look is built and the knob is
    // bound gets into its arrays.
    KnobFixture()
    {
        HVXKnobTypeFactory::buildLook (knob, HVXKnobType::SliderVerticalSmall);
        knob.bindToParameter (dryWetIndex);
        processor.addListener (&host);
    }

    ~KnobFixture() override { processor.removeListener (&host); }

    // The pointer is dereferenced unchecked, so the index has to exist.
    HVXParameter& parameterAt (int index) { return *processor.getParameterManagerObject().getParameter (index); }

    // The order matters: the knob takes the processor's address and has to be destroyed before it,
    // and members are destroyed in reverse order.
    TestProcessor processor;
    HostRecorder host;
    HVXParameterKnob knob { &processor, nullptr };
};

TEST_F (KnobFixture, ADragIsOneGestureWithEveryValueSentToTheHost)
{
    ASSERT_EQ (knob.getHeight(), 72);
    parameterAt (dryWetIndex).setValueNotifyingHost (0.0f);
    // Setting the start value is itself reported to the host; dropping it leaves only the drag's
    // values.
    host.values.clear();

    // From a start value of 0, 92.5 / 185 gives 0.5. The end point, y = -32.5, lies above the
    // knob, so the drag has to go on outside its bounds.
    dragWithLeftButton (knob, { 17, 60 }, { 17, 60 - 92.5f }, 5); // half of the 185 px drag extent upwards

    EXPECT_EQ (host.gestures, juce::StringArray ({ "begin 2", "end 2" }));
    EXPECT_GE (host.values.size(), 5);
    EXPECT_NEAR (host.values.getLast(), 0.5f, 0.01f);
    EXPECT_NEAR (parameterAt (dryWetIndex).getValue(), 0.5f, 0.01f);
}

TEST_F (KnobFixture, ARightButtonPressMovesNothing)
{
    const juce::ModifierKeys right (juce::ModifierKeys::rightButtonModifier);
    const auto before = parameterAt (dryWetIndex).getValue();
    knob.mouseDown (makeMouseEvent (knob, { 17, 60 }, right, { 17, 60 }));
    // 50 px is about 0.27 of the 185 px drag extent, so a drag taken by mistake would show clearly
    // in the value.
    knob.mouseDrag (makeMouseEvent (knob, { 17, 10 }, right, { 17, 60 }, 1, true));
    knob.mouseUp (makeMouseEvent (knob, { 17, 10 }, {}, { 17, 60 }, 1, true));

    EXPECT_TRUE (host.gestures.isEmpty());
    EXPECT_EQ (parameterAt (dryWetIndex).getValue(), before);
}

TEST_F (KnobFixture, AutomationDuringADragIsIgnoredAndShownOnRelease)
{
    const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);
    parameterAt (dryWetIndex).setValueNotifyingHost (0.2f);
    knob.mouseDown (makeMouseEvent (knob, { 17, 60 }, left, { 17, 60 }));
    // 18 of 185 px adds about 0.1 to the 0.2, so the held value stays well away from the 0.9 sent
    // next.
    knob.mouseDrag (makeMouseEvent (knob, { 17, 42 }, left, { 17, 60 }, 1, true));
    const auto held = knob.getValue();

    parameterAt (dryWetIndex).setValueNotifyingHost (0.9f); // the host automates meanwhile
    EXPECT_EQ (knob.getValue(), held);

    knob.mouseUp (makeMouseEvent (knob, { 17, 42 }, {}, { 17, 60 }, 1, true));
    EXPECT_NEAR (knob.getValue(), 0.9, 1.0e-6);
    EXPECT_EQ (host.gestures, juce::StringArray ({ "begin 2", "end 2" }));
}

TEST_F (KnobFixture, ADoubleClickOrAltClickResetsThroughOneGesture)
{
    const struct
    {
        juce::ModifierKeys mods;
        bool doubleClick;
    } cases[] = {
        { juce::ModifierKeys::leftButtonModifier, true },
        { juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier), false },
    };

    for (const auto& c : cases)
    {
        parameterAt (dryWetIndex).setValueNotifyingHost (0.3f);
        // Drops the pair left by the previous case; otherwise the second comparison would see four
        // entries instead of two.
        host.gestures.clear();

        if (c.doubleClick)
            knob.mouseDoubleClick (makeMouseEvent (knob, { 17, 30 }, c.mods, { 17, 30 }, 2));
        else
        {
            knob.mouseDown (makeMouseEvent (knob, { 17, 30 }, c.mods, { 17, 30 }));
            knob.mouseUp (makeMouseEvent (knob, { 17, 30 }, {}, { 17, 30 }));
        }

        EXPECT_EQ (parameterAt (dryWetIndex).getValue(), parameterAt (dryWetIndex).getDefaultValue()) << c.doubleClick;
        EXPECT_EQ (host.gestures, juce::StringArray ({ "begin 2", "end 2" })) << c.doubleClick;
    }
}

TEST_F (KnobFixture, AMappingChangeBringsItsRangeAndDefault)
{
    knob.bindToParameter (cutoffIndex);
    auto& cutoff = parameterAt (cutoffIndex);
    const auto& hz = cutoff.getMapping (0);
    EXPECT_EQ (knob.getMinimum(), hz.normalisableRange.start);
    EXPECT_EQ (knob.getMaximum(), hz.normalisableRange.end);
    EXPECT_EQ (knob.getDoubleClickReturnValue(), (double) hz.defaultValue);
    EXPECT_EQ (knob.getName(), cutoff.getName (1024));

    // The knob is not bound again after this: it has to follow the parameter's mapping by itself.
    ASSERT_TRUE (cutoff.setCurrentMappingSkipModel (1));
    const auto& notes = cutoff.getMapping (1);
    EXPECT_EQ (knob.getMinimum(), notes.normalisableRange.start);
    EXPECT_EQ (knob.getMaximum(), notes.normalisableRange.end);
    EXPECT_EQ (knob.getInterval(), notes.normalisableRange.interval);
    EXPECT_EQ (knob.getDoubleClickReturnValue(), (double) notes.defaultValue);

    // The knob converts through the mapping: its own range's ends are the parameter's 0 and 1.
    EXPECT_EQ (knob.toNormalised (notes.normalisableRange.start), 0.0f);
    EXPECT_EQ (knob.toNormalised (notes.normalisableRange.end), 1.0f);
}

} // namespace

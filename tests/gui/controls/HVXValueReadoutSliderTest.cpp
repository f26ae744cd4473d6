/*
 * Exercises a value readout in its three ways of input: text typed into its label, the double
 * click and menu of a property readout, and a drag on a parameter readout. The fixture sets up a
 * readout of an attack time in seconds and binds it to a node's property, so the first two tests
 * read results back from that tree. The drag test builds a second readout bound to a parameter and
 * counts what a host listener hears. Typing needs a desktop window for its clicks; the other tests
 * call the handlers or send synthetic events.
 */
#include "foundation/HVXSessionInfo.h"
#include "gui/controls/HVXValueReadoutSlider.h"
#include "gui/foundation/HVXPalette.h"
#include "params/HVXParameterManager.h"
#include "params/HVXTextToValue_Time.h"
#include "support/ComponentRenderer.h"
#include "support/JuceTestEnvironment.h"
#include "support/SyntheticMouse.h"
#include "support/TestProcessor.h"

#include <gtest/gtest.h>

using namespace varnel::test;

namespace
{
constexpr int filterNodeId = 3;
constexpr int cutoffIndex = 3;
const juce::Identifier followAttack { "FollowAttack" };

struct ReadoutFixture : ::testing::Test
{
    ReadoutFixture()
    {
        // The filter view's attack readout.
        readout.setBounds (0, 0, 166, 18);
        readout.slider.setNormalisableRange (range);
        readout.lookAndFeel.prefix = "Attack";
        readout.lookAndFeel.prefixColour = HVXPalette::grey4;
        readout.defaultValue = 0.005f;
        readout.applyDefaultTypeface();
        // The converter is local to the constructor, so both lambdas capture it by value; a
        // reference would dangle once the constructor returns.
        const HVXTextToValue_Time time (range);
        readout.setTextConverters ([time] (float v, bool unit) { return time.valueToText (v, unit); },
                                   [time] (const juce::String& text) { return time.textToValue (text); });
        readout.bindToProperty (filterNodeId, followAttack);
    }

    // Interval 0 means no snapping to steps. The skew of 0.5 gives short times more of the travel:
    // halfway along, 0.5 squared is 0.25, so the value is 0.0001 + 0.25 * 0.4999, about 0.125 s.
    const juce::NormalisableRange<double> range { 0.0001, 0.5, 0.0, 0.5 };

    juce::ValueTree nodeState() { return processor.getParameterManagerObject().getNodeValueTree (filterNodeId); }
    double attack() { return (double) nodeState().getProperty (followAttack); }

    // A press and release of the left button on the window, as the pointer would make them.
    void click (juce::ComponentPeer& peer, juce::Point<float> where, juce::int64 time)
    {
        const auto mouse = juce::MouseInputSource::InputSourceType::mouse;
        peer.handleMouseEvent (mouse, where, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 0.0f, 0.0f, time);
        peer.handleMouseEvent (mouse, where, {}, 0.0f, 0.0f, time + 1);
    }

    TestProcessor processor;
    // Declared after the processor it points to, so it is destroyed first.
    HVXValueReadoutSlider readout { &processor };
};

// A click opens the editor; a typed value is written to the property, held to the range.
TEST_F (ReadoutFixture, TypedValuesAreHeldToTheRange)
{
    readout.addToDesktop (0);
    readout.setVisible (true);
    // The peer exists only once the readout is on the desktop, so this has to follow addToDesktop.
    auto& peer = *readout.getPeer();
    const struct
    {
        juce::String typed;
        // 20 ms lies inside the range and becomes 0.02 s; 2 s is held to the upper end, 0.5, and 0
        // to the lower end, 0.0001.
        double expected;
    } cases[] = { { "20 ms", 0.02 }, { "2 s", 0.5 }, { "0", 0.0001 } };
    auto time = (juce::int64) juce::Time::getMillisecondCounter();

    for (const auto& c : cases)
    {
        time += 1000; // apart enough to count as single clicks
        click (peer, { 80, 9 }, time);
        auto* editor = readout.label->getCurrentTextEditor();
        ASSERT_NE (editor, nullptr) << c.typed;
        EXPECT_FALSE (readout.slider.isVisible());
        editor->setText (c.typed, false);
        editor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        // The typed value may reach the property only with a later message, so messages are pumped
        // until it arrives; if it never does, the check below fails and names the text.
        pumpMessagesUntil ([&] { return std::abs (attack() - c.expected) < 1.0e-6; }, 2000);
        EXPECT_NEAR (attack(), c.expected, 1.0e-6) << c.typed;
        EXPECT_TRUE (readout.slider.isVisible());
    }

    readout.removeFromDesktop();
}

// A double click resets a property only when asked to, to the default snapped into the range; the
// right-click menu offers the reset only then.
TEST_F (ReadoutFixture, ResetAndLockOfAPropertyReadout)
{
    nodeState().setProperty (followAttack, 0.3, nullptr);
    const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);
    // The click count of 2 is what marks this mouse-up as a double click.
    auto doubleClick = makeMouseEvent (readout.slider, { 80, 9 }, {}, { 80, 9 }, 2);
    juce::StringArray texts;
    // Builds the menu anew on each call, so the texts reflect the reset and lock settings of that
    // moment.
    auto menuTexts = [this] {
        juce::StringArray result;
        auto menu = readout.buildPropertyMenu();

        for (juce::PopupMenu::MenuItemIterator items (menu); items.next();)
            result.add (items.getItem().text);

        return result;
    };

    EXPECT_EQ (menuTexts(), juce::StringArray ({ "Lock" }));
    readout.mouseUp (doubleClick);
    EXPECT_DOUBLE_EQ (attack(), 0.3);

    readout.resetEnabled = true;
    EXPECT_EQ (menuTexts(), juce::StringArray ({ "Reset", "Lock" }));
    readout.mouseUp (doubleClick);
    // The default is a float, and 0.005f differs from the double 0.005 by about 1.1e-10, hence a
    // tolerance instead of an exact comparison.
    EXPECT_NEAR (attack(), 0.005, 1.0e-9);

    readout.defaultValue = 7.0f; // outside the range: held to its end
    readout.performPropertyMenuItem (HVXValueReadoutSlider::resetItem);
    EXPECT_DOUBLE_EQ (attack(), 0.5);

    // Locked: the prefix is bracketed, and the menu offers the unlock.
    readout.performPropertyMenuItem (HVXValueReadoutSlider::lockItem);
    EXPECT_TRUE (readout.isLocked());
    EXPECT_TRUE (readout.lookAndFeel.makeText (0.5f).getText().startsWith ("[Attack]  "));
    EXPECT_EQ (menuTexts(), juce::StringArray ({ "Reset", "Unlock" }));

    // Without a prefix there is no name to bracket, yet the locked text must still open with a
    // bracket.
    readout.lookAndFeel.prefix = {};
    EXPECT_TRUE (readout.lookAndFeel.makeText (0.5f).getText().startsWith ("["));
    renderComponentToPng (readout, renderFolder().getChildFile ("Gallery_value_readout_locked.png"), 2.0f);
}

// Dragging a parameter readout is one gesture with the values sent on the way.
TEST_F (ReadoutFixture, ADragOnAParameterReadoutIsOneGesture)
{
    struct Host final : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { ++changes; }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { ++begins; }
        void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override { ++ends; }
        int changes = 0, begins = 0, ends = 0;
    } host;

    HVXValueReadoutSlider parameterReadout (&processor);
    parameterReadout.setBounds (0, 0, 166, 18);
    parameterReadout.bindToParameter (cutoffIndex);
    auto& cutoff = *processor.getParameterManagerObject().getParameter (cutoffIndex);
    // Set before the listener is added, so that only the drag is counted; the middle of the range
    // leaves room to rise.
    cutoff.setValueNotifyingHost (0.5f);
    processor.addListener (&host);

    // The pointer moves 49 pixels up, which must raise the value. All steps share one begin and
    // one end, while the number of changes is only bounded from below.
    dragWithLeftButton (parameterReadout.slider, { 80, 9 }, { 80, -40 }, 5);

    // The listener is local and the processor belongs to the fixture, so it must be removed before
    // it goes out of scope.
    processor.removeListener (&host);
    EXPECT_EQ (host.begins, 1);
    EXPECT_EQ (host.ends, 1);
    EXPECT_GE (host.changes, 3);
    EXPECT_GT (cutoff.getValue(), 0.5f);
    renderComponentToPng (parameterReadout, renderFolder().getChildFile ("Gallery_value_readout_parameter.png"), 2.0f);
}
} // namespace

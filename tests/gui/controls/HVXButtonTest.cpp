/*
 * Drives a button with synthetic mouse events and checks what it shows, what it stores and which
 * callbacks it runs. One fixture binds buttons to a session property through a fake processor; the
 * other binds to a parameter of a test processor and listens as a host would. In both, a press
 * flips the shown state and writes it to the bound value, and a change of that value comes back to
 * the button. A button has to be showing before it is pressed, which the press helper sees to.
 */
#include "foundation/HVXSessionInfo.h"
#include "gui/controls/HVXBS_ActionableIssuePanelButton.h"
#include "gui/controls/HVXBS_NeumorphicText.h"
#include "gui/controls/HVXButton.h"
#include "gui/controls/HVXValueTreeControlBase.h"
#include "params/HVXParameterManager.h"
#include "support/FakeProcessorInterface.h"
#include "support/SyntheticMouse.h"
#include "support/TestProcessor.h"

#include <gtest/gtest.h>

using namespace varnel::test;

namespace
{
const juce::Identifier sortKey ("BROWSER_SORT_TYPE");

// Gives each test a session tree with the sort property at 0. The processor is declared before the
// session because the session is built with its address; the constructor body then closes the
// circle by handing the session back to the processor.
struct SessionButtonFixture : ::testing::Test
{
    SessionButtonFixture()
    {
        processor.sessionInfo = &session;
        session.tree.setProperty (sortKey, 0, nullptr);
    }

    // JUCE processes a press only on a button that is showing.
    static void show (HVXButton& button)
    {
        // This replaces any size the test chose, and keeps the press point (5, 5) inside the
        // button.
        button.setBounds (100, 100, 40, 20);
        button.addToDesktop (0);
        button.setVisible (true);
    }

    void press (HVXButton& button, juce::ModifierKeys mods, int clicks = 1)
    {
        if (! button.isShowing())
            show (button);

        button.mouseDown (makeMouseEvent (button, { 5, 5 }, mods, { 5, 5 }, clicks));
        // juce::Button declares mouseUp protected. Access is checked on the static type, so the
        // call goes through Component, where it is public, and still reaches the override.
        static_cast<juce::Component&> (button).mouseUp (makeMouseEvent (button, { 5, 5 }, {}, { 5, 5 }, clicks));
    }

    int stored() const { return (int) session.tree.getProperty (sortKey); }

    FakeProcessorInterface processor;
    HVXSessionInfo session { &processor };
};

TEST_F (SessionButtonFixture, PressSemantics)
{
    using M = juce::ModifierKeys;
    // A press either toggles or runs one hook. A right press prefers the right hook, but with ctrl
    // held and no right hook it falls to the ctrl hook. With no matching hook it acts as a plain
    // left press.
    const struct
    {
        const char* name;
        bool rightHook, ctrlHook;
        int mods;
        bool toggles;
        const char* hook;
    } cases[] = {
        { "left", false, false, M::leftButtonModifier, true, "" },
        { "right without its hook toggles", false, true, M::rightButtonModifier, true, "" },
        { "right with its hook", true, true, M::rightButtonModifier, false, "right" },
        { "ctrl with its hook", true, true, M::leftButtonModifier | M::ctrlModifier, false, "ctrl" },
        { "ctrl-right without a right hook", false, true, M::rightButtonModifier | M::ctrlModifier, false, "ctrl" },
        { "ctrl without its hook toggles", true, false, M::leftButtonModifier | M::ctrlModifier, true, "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        HVXButton button (&processor);
        button.setSize (40, 20);
        button.bindToProperty (HVXValueTreeControlBase::sessionInfoTreeKey, sortKey);
        // A toggling case leaves 1 behind, so the next button binds at 1 and must follow this
        // reset to 0; its press then has to store 1 again.
        session.tree.setProperty (sortKey, 0, nullptr);
        juce::String hookCalled;
        juce::StringArray order;

        if (c.rightHook)
            button.onRightClick = [&] (const juce::MouseEvent&) { hookCalled = "right"; };
        if (c.ctrlHook)
            button.onCtrlClick = [&] (const juce::MouseEvent&) { hookCalled = "ctrl"; };

        // Records the stored value as seen from inside the callback, which is what proves the
        // order: a write made after onClick would show up as "stored 0".
        button.onClick = [&] { order.add ("onClick stored " + juce::String (stored())); };
        press (button, M (c.mods));

        EXPECT_EQ (button.getToggleState(), c.toggles);
        EXPECT_EQ (stored(), c.toggles ? 1 : 0);
        EXPECT_EQ (hookCalled, c.hook);
        // The write comes before onClick.
        EXPECT_EQ (order, c.toggles ? juce::StringArray ({ "onClick stored 1" }) : juce::StringArray());
    }
}

// Only 1 and true count as on, so 2 shows off. A missing property counts as off, which invertState
// turns into on.
TEST_F (SessionButtonFixture, FollowsTheBoundPropertyAndInvertsWhenAsked)
{
    // clang-format off
    const struct { juce::var stored; bool invert; bool shownOn; } cases[] = {
        { 1, false, true }, { 2, false, false }, { true, false, true }, { 0, false, false },
        { juce::var(), false, false }, { juce::var(), true, true }, { 1, true, false } };
    // clang-format on

    for (const auto& c : cases)
    {
        HVXButton button (&processor);
        // Set before binding, because binding syncs the button at once; that sync is the single
        // one counted below.
        button.invertState = c.invert;
        int synced = 0;
        button.onStateSynced = [&] { ++synced; };

        if (c.stored.isVoid())
            session.tree.removeProperty (sortKey, nullptr);
        else
            session.tree.setProperty (sortKey, c.stored, nullptr);

        button.bindToProperty (HVXValueTreeControlBase::sessionInfoTreeKey, sortKey);
        EXPECT_EQ (button.getToggleState(), c.shownOn) << c.stored.toString() << " " << c.invert;
        EXPECT_EQ (synced, 1);
    }

    // Inverted: turning it on writes false.
    HVXButton inverted (&processor);
    inverted.invertState = true;
    session.tree.setProperty (sortKey, true, nullptr);
    inverted.bindToProperty (HVXValueTreeControlBase::sessionInfoTreeKey, sortKey);
    ASSERT_FALSE (inverted.getToggleState());
    press (inverted, juce::ModifierKeys::leftButtonModifier);
    EXPECT_TRUE (inverted.getToggleState());
    EXPECT_FALSE ((bool) session.tree.getProperty (sortKey));
}

// The two presses take the property from 0 to 1 and back to 0, so the button ends off although
// onClick ran just once.
TEST_F (SessionButtonFixture, MultiClicksWriteEveryTimeButRunOnClickOnce)
{
    HVXButton button (&processor);
    button.setSize (40, 20);
    button.bindToProperty (HVXValueTreeControlBase::sessionInfoTreeKey, sortKey);
    button.ignoreOnClickForMultiClicks = true;
    int onClicks = 0, doubleClicks = 0, writes = 0;
    button.onClick = [&] { ++onClicks; };
    button.onDoubleClick = [&] (const juce::MouseEvent&) { ++doubleClicks; };
    // Hooked up after binding, so the sync made by the binding is not counted as a write.
    button.onStateSynced = [&] { ++writes; };

    press (button, juce::ModifierKeys::leftButtonModifier, 1);
    press (button, juce::ModifierKeys::leftButtonModifier, 2);
    // Sent by hand, since events passed straight to the button bypass JUCE's own double-click
    // dispatch.
    button.mouseDoubleClick (makeMouseEvent (button, { 5, 5 }, juce::ModifierKeys::leftButtonModifier, { 5, 5 }, 2));

    EXPECT_EQ (writes, 2);
    EXPECT_EQ (onClicks, 1);
    EXPECT_EQ (doubleClicks, 1);
    EXPECT_FALSE (button.getToggleState());
    EXPECT_TRUE (button.onClick != nullptr); // put back after the press
}

TEST_F (SessionButtonFixture, AFadedClickFadesAroundTheWriteEvenUnbound)
{
    HVXButton button (&processor);
    button.setSize (40, 20);
    button.fadeOnClick = true;
    juce::StringArray order;
    // The text carries the number of fade-outs at the moment of the callback, so "after 1" shows
    // that the fade-out had already been asked for.
    button.onFadedClick = [&] { order.add ("faded click after " + juce::String (processor.fadeOutAndWaitCalls) + " fade-out"); };
    press (button, juce::ModifierKeys::leftButtonModifier);

    EXPECT_EQ (order, juce::StringArray ({ "faded click after 1 fade-out" }));
    EXPECT_EQ (processor.resumeWithFadeInCalls, 1);
    EXPECT_TRUE (button.getToggleState());
}

// Object identity tells a kept look from a new one, and the casts tell which kind of look it is.
TEST_F (SessionButtonFixture, ChoosingLooks)
{
    HVXButton button (&processor);
    auto* first = &button.getStyle();
    EXPECT_NE (dynamic_cast<HVXBS_NeumorphicText*> (first), nullptr);

    button.setStyle (0);
    EXPECT_EQ (&button.getStyle(), first); // the same number: nothing new

    button.setStyle (41);
    EXPECT_EQ (&button.getStyle(), first); // no such look: the old one stays
    // The number is kept even though no look was found, so the next setStyle (0) is a real change.
    // That call may free the old look, and the pointer to it is not used again.
    EXPECT_EQ (button.styleIndex, 41);

    button.setStyle (0);
    EXPECT_NE (dynamic_cast<HVXBS_NeumorphicText*> (&button.getStyle()), nullptr);

    // The issue panel's look makes a push button of it.
    button.setStyle (19);
    button.setSize (80, 24);
    EXPECT_NE (dynamic_cast<HVXBS_ActionableIssuePanelButton*> (&button.getStyle()), nullptr);
    press (button, juce::ModifierKeys::leftButtonModifier);
    EXPECT_FALSE (button.getToggleState());

    // The icon's angle follows the state.
    button.setStyle (5);
    // Look 19 stopped presses from toggling, so toggling is switched on here explicitly.
    button.setClickingTogglesState (true);
    // Set before the state changes, as the change to on is what must carry this angle to the icon.
    button.iconAngleOn = 1.5f;
    button.setToggleState (true, juce::dontSendNotification);
    EXPECT_EQ (button.getStyle().icon.angle, 1.5f);
}

//==============================================================================
struct ParameterButtonFixture : ::testing::Test
{
    HVXParameter& bypassLike() { return *processor.getParameterManagerObject().getParameter (7); } // AmpMod, 0..1

    TestProcessor processor;
};

// Logs value changes and gesture marks in the order they arrive. The parameter index is ignored,
// so a change to any other parameter would also land in the list and break an exact comparison.
struct HostRecorder final : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float value) override { events.add ("set " + juce::String (value, 2)); }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { events.add ("begin"); }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override { events.add ("end"); }
    juce::StringArray events;
};

// The button is bound to both a property and a parameter. It starts on from the value 0.5, so the
// press must send 0 to the parameter and leave the property as it was.
TEST_F (ParameterButtonFixture, AParameterWinsOverAPropertyAndIsWrittenAsOneGesture)
{
    HVXButton button (&processor);
    SessionButtonFixture::show (button);
    button.bindToProperty (HVXValueTreeControlBase::sessionInfoTreeKey, sortKey);
    button.bindToParameter (7);
    // The long limit of 1024 keeps the parameter name from being cut short.
    EXPECT_EQ (button.getButtonText(), bypassLike().getName (1024));

    bypassLike().setValueNotifyingHost (0.5f); // a mapped value other than 0 shows on
    EXPECT_TRUE (button.getToggleState());

    auto& sessionTree = static_cast<HVXProcessorInterface&> (processor).getSessionInfo()->tree;
    const auto sortBefore = sessionTree.getProperty (sortKey);
    HostRecorder host;
    // Added after the 0.5 was set, so that change is not in the log, and removed before the local
    // recorder goes out of scope.
    processor.addListener (&host);
    // No mouse-up follows: the whole gesture, begin to end, has to be finished by the press
    // itself.
    button.mouseDown (makeMouseEvent (button, { 5, 5 }, juce::ModifierKeys::leftButtonModifier, { 5, 5 }));
    processor.removeListener (&host);

    EXPECT_EQ (host.events, juce::StringArray ({ "begin", "set 0.00", "end" }));
    EXPECT_FALSE (button.getToggleState());
    EXPECT_EQ (sessionTree.getProperty (sortKey), sortBefore); // the property is not written
}
} // namespace

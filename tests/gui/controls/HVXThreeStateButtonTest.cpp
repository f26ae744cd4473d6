/*
 * Checks what a press does to a button that cycles through the states 0, 1 and 2, and where the
 * new state ends up: in a property of a node's tree, in a parameter, or only in the button. The
 * bound tests share a fixture with a processor and read the result back from its tree or through a
 * host listener. The unbound ones use a fake processor that counts the fade calls. Presses go
 * straight to the button's mouse handler, so no window is needed.
 */
#include "gui/controls/HVXThreeStateButton.h"
#include "gui/foundation/HVXPalette.h"
#include "params/HVXParameterManager.h"
#include "support/ComponentRenderer.h"
#include "support/FakeProcessorInterface.h"
#include "support/SyntheticMouse.h"
#include "support/TestProcessor.h"

#include "HVXAssets.h"

#include <gtest/gtest.h>

using namespace varnel::test;

namespace
{
constexpr int filterNodeId = 3;
const juce::Identifier limiterMode ("OutputLimiterMode");

void press (HVXThreeStateButton& button)
{
    button.mouseDown (makeMouseEvent (button, { 12, 12 }, juce::ModifierKeys::leftButtonModifier, { 12, 12 }));
}

struct ThreeStateFixture : ::testing::Test
{
    // A ValueTree is a handle to shared data, so a property set on the returned object reaches the
    // tree the button is bound to.
    juce::ValueTree nodeTree() { return processor.getParameterManagerObject().getNodeValueTree (filterNodeId); }

    TestProcessor processor;
};

TEST_F (ThreeStateFixture, PressesCycleTheLimiterModeAndAnOutOfRangeModeStepsToZero)
{
    HVXThreeStateButton button (&processor);
    nodeTree().setProperty (limiterMode, 0, nullptr);
    button.bindToProperty (filterNodeId, limiterMode);
    juce::Array<int> written;

    // One press more than there are states, so the sequence runs past the wrap: from 0 to 1, 2,
    // back to 0 and on to 1.
    for (int i = 0; i < 4; ++i)
    {
        press (button);
        written.add ((int) nodeTree().getProperty (limiterMode));
    }

    EXPECT_EQ (written, juce::Array<int> ({ 1, 2, 0, 1 }));

    // A plain (7 + 1) modulo 3 would give 2; the expected 0 shows that a mode outside 0 to 2
    // restarts the cycle.
    nodeTree().setProperty (limiterMode, 7, nullptr);
    press (button);
    EXPECT_EQ ((int) nodeTree().getProperty (limiterMode), 0);
}

TEST_F (ThreeStateFixture, AParameterTakesEachStateThroughItsRangeInAGestureOfItsOwn)
{
    struct Host final : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float value) override { events.add (juce::String (value, 3)); }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { events.add ("begin"); }
        void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override { events.add ("end"); }
        juce::StringArray events;
    } host;

    constexpr int cutoffFollowIndex = 9; // plain range -2..2
    auto& parameter = *processor.getParameterManagerObject().getParameter (cutoffFollowIndex);
    parameter.setValueNotifyingHost (0.5f); // plain 0

    HVXThreeStateButton button (&processor);
    button.bindToParameter (cutoffFollowIndex);
    // Added after the starting value is set, so that this write is not among the recorded events.
    processor.addListener (&host);

    for (int i = 0; i < 3; ++i)
        press (button);

    processor.removeListener (&host);
    // State n is written as the plain value n, which on -2..2 normalises to (n + 2) / 4: 1 gives
    // 0.750, 2 gives 1.000 and 0 gives 0.500.
    EXPECT_EQ (host.events, juce::StringArray ({ "begin", "0.750", "end", "begin", "1.000", "end", "begin", "0.500", "end" }));
}

TEST (ThreeStateButton, UnboundItKeepsItsStateAndDisabledItDoesNothing)
{
    FakeProcessorInterface processor;
    HVXThreeStateButton button (&processor);
    int changes = 0;
    button.onStateChange = [&] { ++changes; };

    press (button);
    press (button);
    EXPECT_EQ (button.getState(), 2);
    EXPECT_EQ (changes, 2);

    button.setEnabled (false);
    press (button);
    EXPECT_EQ (button.getState(), 2);
    EXPECT_EQ (changes, 2);
    EXPECT_EQ (processor.fadeOutAndWaitCalls, 0);

    // With fades: out before the write, in after it, and only then the callback.
    button.setEnabled (true);
    button.fadeOnChange = true;
    juce::String seen;
    // Each call appends three digits: fade-outs, fade-ins and state. "110" therefore means a
    // single callback, after one fade each way, with state 2 wrapped to 0.
    button.onStateChange = [&] { seen << processor.fadeOutAndWaitCalls << processor.resumeWithFadeInCalls << button.getState(); };
    press (button);
    EXPECT_EQ (seen, "110");
}

TEST (ThreeStateButton, RendersItsThreeStates)
{
    FakeProcessorInterface processor;
    juce::Component strip;
    strip.setSize (3 * 32, 32);
    juce::OwnedArray<HVXThreeStateButton> buttons;

    for (int state = 0; state < 3; ++state)
    {
        auto* button = buttons.add (new HVXThreeStateButton (&processor));
        button->icon.setSvgData (HVXAssets::limiterIcon_svg, (size_t) HVXAssets::limiterIcon_svgSize);
        button->ownState = state;
        button->setTopLeftPosition (4 + 32 * state, 4);
        strip.addAndMakeVisible (button);
    }

    const auto pictures = renderComponentAtBothScales (strip, "ThreeStateButton_states");
    // The disc's fill at its upper left: grey8, blue3 and red1 towards the gradient's start.
    // clang-format off
    EXPECT_TRUE (pixelsMatch (pictures.scale1, 1.0f, { { 4 + 7, 4 + 7, HVXPalette::grey8, 20 },
                                                       { 36 + 7, 4 + 7, HVXPalette::blue3, 30 },
                                                       { 68 + 7, 4 + 7, HVXPalette::red1, 30 } }));
    // clang-format on
}
} // namespace

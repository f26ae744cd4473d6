#include "gui/controls/HVXTextEditor.h"
#include "support/JuceTestEnvironment.h"

#include <gtest/gtest.h>

using namespace varnel::test;

namespace
{
// Presses and releases the left button at a point of the window, as the pointer would.
void clickAt (juce::ComponentPeer& peer, juce::Point<float> where)
{
    const auto mouse = juce::MouseInputSource::InputSourceType::mouse;
    const auto time = (juce::int64) juce::Time::getMillisecondCounter();
    peer.handleMouseEvent (mouse, where, {}, 0.0f, 0.0f, time);
    peer.handleMouseEvent (mouse, where, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 0.0f, 0.0f, time + 1);
    peer.handleMouseEvent (mouse, where, {}, 0.0f, 0.0f, time + 2);
}

// The field takes the keyboard only from a click into it until return, escape, a lost focus or a
// click elsewhere; it watches the rest of the application for that click only while it needs to.
TEST (TextEditor, TakesTheFocusOnlyWhileTheUserWorksInIt)
{
    juce::Component window;
    window.setBounds (100, 100, 300, 100);
    HVXTextEditor field (nullptr);
    field.setBounds (10, 10, 200, 30);
    juce::Component elsewhere;
    elsewhere.setBounds (10, 60, 200, 30);
    window.addAndMakeVisible (field);
    window.addAndMakeVisible (elsewhere);
    window.addToDesktop (0);
    window.setVisible (true);
    auto& peer = *window.getPeer();
    field.editor.setText ("Cutoff", false);

    EXPECT_FALSE (field.editor.getWantsKeyboardFocus()); // tab navigation passes an idle field by

    clickAt (peer, { 50, 25 });
    EXPECT_TRUE (field.editor.getWantsKeyboardFocus());
    EXPECT_TRUE (field.isWatchingOutsideClicks());

    field.editor.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    pumpMessagesUntil ([&field] { return ! field.editor.getWantsKeyboardFocus(); }, 2000);
    EXPECT_FALSE (field.editor.getWantsKeyboardFocus());
    EXPECT_FALSE (field.editor.hasKeyboardFocus (true));
    EXPECT_EQ (field.editor.getText(), "Cutoff");
    EXPECT_TRUE (field.isWatchingOutsideClicks()); // until a click elsewhere

    clickAt (peer, { 50, 75 });
    EXPECT_FALSE (field.isWatchingOutsideClicks());
    EXPECT_FALSE (field.editor.getWantsKeyboardFocus());

    clickAt (peer, { 50, 25 });
    clickAt (peer, { 50, 75 }); // a click elsewhere while editing takes the focus away at once
    EXPECT_FALSE (field.editor.getWantsKeyboardFocus());
    EXPECT_FALSE (field.editor.hasKeyboardFocus (true));

    window.removeFromDesktop();
}
} // namespace

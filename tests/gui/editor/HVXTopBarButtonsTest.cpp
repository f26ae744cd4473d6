/*
 * Drives the editor's top bar buttons with synthetic mouse presses and checks what each press
 * leaves behind: posted messages, toggle state, settings, files on disk and rendered pixels. The
 * fixture supplies the processor, the list of posted messages and the sub-preset helpers that the
 * cases share. Dialogs and the busy condition are replaced by lambdas or an override that answer
 * at once, so results can be checked straight after a press. Message counts add up within a case,
 * so later expectations include what earlier presses posted.
 */
#include "EditorFixture.h"

#include "foundation/HVXGlobalInfo.h"
#include "foundation/HVXIssueNotification.h"
#include "gui/editor/HVXTopBarNotificationButton.h"
#include "gui/editor/HVXTopBarRandomPresetButton.h"
#include "gui/editor/HVXTopBarSaveButton.h"
#include "gui/editor/HVXTopBarTooltipButton.h"
#include "gui/foundation/HVXPalette.h"
#include "support/ComponentRenderer.h"
#include "support/SyntheticMouse.h"

using namespace varnel::test;

namespace
{
class TopBarButtonsTest : public EditorFixture
{
protected:
    TopBarButtonsTest() { recorder.subscribe (MessageNames::showActionableIssuePopup); }

    // Calls mouseDown directly and sends no mouseUp, so these cases hold the buttons to acting on
    // the press itself. The point (12, 12) is the centre of the 24 by 24 bounds that each case
    // sets first.
    static void press (juce::Component& button, juce::ModifierKeys mods)
    {
        button.mouseDown (makeMouseEvent (button, { 12.0f, 12.0f }, mods, { 12.0f, 12.0f }));
    }

    inline static const juce::ModifierKeys left { juce::ModifierKeys::leftButtonModifier };
    inline static const juce::ModifierKeys right { juce::ModifierKeys::rightButtonModifier };
};

// A notification button whose busy condition the test sets.
struct ScriptedBell : HVXTopBarNotificationButton
{
    using HVXTopBarNotificationButton::HVXTopBarNotificationButton;
    // Changing the flag does nothing on its own; the bell takes it over when timerCallback runs,
    // which the test calls by hand instead of waiting for a timer.
    bool isBusy() override { return scriptedBusy; }
    bool scriptedBusy = false;
};

TEST_F (TopBarButtonsTest, BellShowsTheBadgeWhileIssuesAreQueuedAndTheAnimationWhileBusy)
{
    ScriptedBell bell (&processor);
    bell.setBounds (0, 0, 24, 24);
    // The badge spans x 16 to 22 and y 2 to 8, so its centre, the pixel sampled below, is (19, 5).
    const auto dot = bell.getBadgeArea().getCentre();
    EXPECT_EQ (bell.getBadgeArea(), juce::Rectangle<float> (16.0f, 2.0f, 6.0f, 6.0f));

    // Baseline with no issue queued: without it, the red found later could have been there from
    // the start.
    EXPECT_NE (pixelAt (renderComponent (bell, 1.0f), 1.0f, dot.x, dot.y), HVXPalette::red1);

    processor.getActionableIssueManager()->addIssue (
        std::make_shared<HVXIssues::Notification> (&processor, "Title", "Message"), false, true);
    EXPECT_TRUE (pixelsMatch (renderComponent (bell, 1.0f), 1.0f, { { dot.x, dot.y, HVXPalette::red1, 8 } }));

    bell.scriptedBusy = true;
    bell.timerCallback();
    EXPECT_TRUE (bell.busy);
    EXPECT_TRUE (bell.loadingAnimation.isVisible());
    EXPECT_TRUE (bell.loadingAnimation.isCallingVBlankCallback());
    // Centred in the button: (24 - 14) / 2 leaves a margin of 5 on each side.
    EXPECT_EQ (bell.loadingAnimation.getBounds(), juce::Rectangle<int> (5, 5, 14, 14));
    // The issue is still queued here, so the missing red shows that the animation takes the
    // badge's place.
    EXPECT_NE (pixelAt (renderComponent (bell, 1.0f), 1.0f, dot.x, dot.y), HVXPalette::red1);

    bell.scriptedBusy = false;
    bell.timerCallback();
    EXPECT_FALSE (bell.loadingAnimation.isVisible());
    // Hiding alone is not enough: the animation must also give up its per-frame callback, or it
    // would keep working unseen.
    EXPECT_FALSE (bell.loadingAnimation.isCallingVBlankCallback());
}

TEST_F (TopBarButtonsTest, EveryPressOnTheBellAsksForThePopup)
{
    HVXTopBarNotificationButton bell (&processor);
    bell.setBounds (0, 0, 24, 24);
    EXPECT_FALSE (bell.isBusy());

    press (bell, left);
    press (bell, right);

    EXPECT_EQ (posted, juce::StringArray ({ "SHOW_ACTIONABLE_ISSUE_POPUP", "SHOW_ACTIONABLE_ISSUE_POPUP" }));
    EXPECT_FALSE (bell.getToggleState());
}

TEST_F (TopBarButtonsTest, TooltipButtonFlipsTheSettingAndMirrorsIt)
{
    auto& settings = *processor.getGlobalInfo();
    // Removes any stored value so that the button starts from its default, off, which the first
    // expected flip to on depends on.
    settings.getValueTree().removeProperty (GlobalSettingsKeys::tooltipState, nullptr);
    HVXTopBarTooltipButton button (&processor);
    button.setBounds (0, 0, 24, 24);
    EXPECT_FALSE (button.getToggleState());

    for (const bool expected : { true, false, true })
    {
        // Left, right and left presses alternate, so both mouse buttons must flip the setting.
        press (button, expected ? left : right);
        // The fallback is the opposite of the expected value, so a property that was never written
        // fails the check instead of passing by default.
        EXPECT_EQ ((bool) settings.getProperty (GlobalSettingsKeys::tooltipState, ! expected), expected);
        EXPECT_EQ (button.getToggleState(), expected);
    }

    EXPECT_EQ (posted.size(), 3);
    EXPECT_TRUE (posted.contains ("TOOLTIP_STATE_CHANGED"));

    // A change made elsewhere reaches the button through the message.
    settings.setProperty (GlobalSettingsKeys::tooltipState, false);
    processor.getMessageManager()->postMessage (MessageNames::tooltipStateChanged);
    // No message loop runs in between, so the button must have updated by the time postMessage
    // returns.
    EXPECT_FALSE (button.getToggleState());
}

// A hand-edited "TOOLTIP_STATE" is read from its text as juce::var converts it: a non-zero integer,
// "true" or "yes" in any case is on, anything else off.
TEST_F (TopBarButtonsTest, TooltipButtonReadsAnEditedSettingFromItsText)
{
    auto& settings = processor.getGlobalInfoObject();

    const struct
    {
        const char* text;
        bool on;
    } cases[] = { { "YES", true }, { "2", true }, { "True", true }, { "no", false }, { "abc", false }, { "", false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        // Going through the file makes the value arrive as text; setting the property directly
        // would store a typed bool and bypass the conversion.
        ASSERT_TRUE (settings.getSettingsFile().replaceWithText (juce::String ("<GLOBAL_INFO TOOLTIP_STATE=\"") + c.text + "\"/>"));
        settings.load();

        // A fresh button for each case, because its toggle state is checked right after
        // construction, with no press or message to update it.
        HVXTopBarTooltipButton button (&processor);
        EXPECT_EQ (button.readTooltipState(), c.on);
        EXPECT_EQ (button.getToggleState(), c.on);
    }
}

TEST_F (TopBarButtonsTest, SaveButtonHandsTheChosenFileToTheSaveFlow)
{
    HVXTopBarSaveButton button (&processor);
    button.setBounds (0, 0, 24, 24);
    button.setSubPresetTarget (kind, filterNodeId);
    juce::File answer;
    juce::File startedIn;
    // Both files are captured by reference, so assigning answer later changes what the next press
    // receives. While it is still a default-constructed File, it stands for a cancelled dialog.
    button.launchChooser = [&] (const juce::File& start, std::function<void (const juce::File&)> onChosen) {
        startedIn = start;
        onChosen (answer);
    };

    // Cancelled: nothing at all.
    press (button, right);
    EXPECT_EQ (startedIn, hvx::getUserSubPresetFolder (kind));
    EXPECT_TRUE (posted.isEmpty());

    answer = hvx::getUserSubPresetFolder (kind).getChildFile ("Bright.xml");
    press (button, left);
    EXPECT_TRUE (answer.existsAsFile());
    EXPECT_EQ (subPresetName(), "Bright");
    // Exactly one entry, which also confirms that the cancelled press added none.
    EXPECT_EQ (posted, juce::StringArray ("SUB_PRESET_SAVED Varnel Filter"));
    EXPECT_FALSE (button.getToggleState());
}

// A name without the extension whose ".xml" file exists: the dialog asked about another file, so
// the button asks before that one is replaced.
TEST_F (TopBarButtonsTest, SaveButtonAsksBeforeReplacingTheFileWithTheExtension)
{
    HVXTopBarSaveButton button (&processor);
    button.setBounds (0, 0, 24, 24);
    button.setSubPresetTarget (kind, filterNodeId);
    const auto existing = hvx::getUserSubPresetFolder (kind).getChildFile ("Warm.xml");
    // Deliberately not XML, so a successful parse further down proves that the file was really
    // replaced.
    existing.replaceWithText ("existing");

    button.launchChooser = [&] (const juce::File&, std::function<void (const juce::File&)> onChosen) { onChosen (existing.getSiblingFile ("Warm")); };
    juce::Array<juce::File> askedAbout;
    bool answer = false;
    button.askToReplace = [&] (const juce::File& file, std::function<void (bool)> onAnswer) {
        askedAbout.add (file);
        onAnswer (answer);
    };

    press (button, left);
    // The question names Warm.xml, the file that would be overwritten, not the bare Warm that the
    // chooser returned.
    EXPECT_EQ (askedAbout, juce::Array<juce::File> { existing });
    EXPECT_EQ (existing.loadFileAsString(), "existing");
    EXPECT_TRUE (posted.isEmpty());

    answer = true;
    press (button, left);
    EXPECT_EQ (askedAbout.size(), 2);
    EXPECT_NE (juce::parseXML (existing), nullptr);
    EXPECT_EQ (posted, juce::StringArray ("SUB_PRESET_SAVED Varnel Filter"));

    // A new name is saved without a question.
    button.launchChooser = [&] (const juce::File&, std::function<void (const juce::File&)> onChosen) { onChosen (existing.getSiblingFile ("Cold")); };
    press (button, left);
    // Still two, the total from the earlier presses, so saving Cold asked nothing.
    EXPECT_EQ (askedAbout.size(), 2);
    EXPECT_TRUE (existing.getSiblingFile ("Cold.xml").existsAsFile());
}

TEST_F (TopBarButtonsTest, RandomButtonLoadsAnotherSubPreset)
{
    writeSubPreset ("Factory/A.xml");
    writeSubPreset ("Factory/B.xml");
    nodeState().setProperty (CommonNodePropertyIds[1], "A", nullptr);
    HVXTopBarRandomPresetButton button (&processor);
    button.setBounds (0, 0, 24, 24);
    button.setSubPresetTarget (kind, filterNodeId);

    press (button, right);
    // With two presets and A current, B is the only other choice, so the random pick is
    // predictable; the next press must return to A for the same reason.
    EXPECT_EQ (subPresetName(), "B");
    press (button, left);
    EXPECT_EQ (subPresetName(), "A");
    EXPECT_EQ (posted.size(), 2);
}
} // namespace

/*
 * Drives the issue popup view through a test processor's queue and message bus, and checks which
 * card shows, where its parts lie and what closes it. Issues with scripted answers go into the
 * queue, the view holds a card for each, and a test presses a card's buttons by calling their
 * onClick handlers directly. Show and hide messages take effect before postMessage returns, so
 * expectations follow at once with no message loop run.
 */
#include "EditorFixture.h"

#include "foundation/HVXIssueNotification.h"
#include "foundation/HVXIssueYesNo.h"
#include "gui/editor/HVXActionableIssueView.h"
#include "gui/foundation/HVXFonts.h"
#include "online/HVXIssueDownloadNewVersion.h"
#include "support/ComponentRenderer.h"

using namespace varnel::test;
using Panel = HVXActionableIssueView::Panel;

namespace
{
// An issue whose answers, criticality and buttons a test scripts.
struct ScriptedIssue : HVXIssues::IssueBase
{
    ScriptedIssue (HVXProcessorInterface* processor, juce::String issueTitle, bool critical, int numButtons)
        : IssueBase (processor), title (std::move (issueTitle)), criticalIssue (critical), buttons (numButtons) {}

    // The callbacks read answerCloses when pressed, not when the card is built, so a test can
    // change the answer between two presses of the same button. They hold a bare pointer to the
    // issue, which has to live as long as a button that can call them.
    std::vector<ButtonDescription> getButtonDescriptions() override
    {
        std::vector<ButtonDescription> descriptions;
        for (int i = 0; i < buttons; ++i)
            descriptions.push_back ({ "Answer " + juce::String (i + 1), [this] { ++presses; return answerCloses; } });
        return descriptions;
    }

    juce::String getTitle() const override { return title; }
    juce::String getMessage() const override { return "Message of " + title; }
    juce::String getQuestion() const override { return "Question?"; }
    bool isCritical() const override { return criticalIssue; }

    juce::String title;
    bool criticalIssue;
    int buttons;
    bool answerCloses = true;
    int presses = 0;
};

class ActionableIssueViewTest : public EditorFixture
{
protected:
    HVXActionableIssueManagerInterface& queue() { return *processor.getActionableIssueManager(); }

    std::shared_ptr<ScriptedIssue> add (const juce::String& title, bool critical = false, int buttons = 1)
    {
        auto issue = std::make_shared<ScriptedIssue> (&processor, title, critical, buttons);
        queue().addIssue (issue, false, true);
        return issue;
    }

    // The rectangles expected in CardLayouts depend on this size: a card of 332 by 340 is centred
    // at (746 - 332) / 2 = 207 and (431 - 340) / 2 = 45, rounded down.
    std::unique_ptr<HVXActionableIssueView> makeView()
    {
        auto view = std::make_unique<HVXActionableIssueView> (&processor);
        view->setBounds (0, 0, 746, 431);
        return view;
    }

    static juce::String visibleTitle (HVXActionableIssueView& view)
    {
        auto* panel = view.getVisiblePanel();
        return panel == nullptr ? juce::String ("none") : panel->getTitleText();
    }
};

TEST_F (ActionableIssueViewTest, FollowsAScriptedQueue)
{
    const auto view = makeView();
    EXPECT_FALSE (view->isVisible());

    // Opened with nothing queued: the status card.
    processor.getMessageManager()->postMessage (MessageNames::showActionableIssuePopup);
    EXPECT_TRUE (view->isVisible());
    EXPECT_EQ (view->getVisiblePanel(), view->fallbackPanel.get());
    EXPECT_EQ (visibleTitle (*view), "Varnel Filter v1.4.0");
    EXPECT_EQ (view->fallbackPanel->getMessageText(), "You're up to date!");

    const auto first = add ("First");
    EXPECT_EQ (visibleTitle (*view), "First");
    add ("Second");
    add ("Third");
    // The status card is held apart in fallbackPanel and is not counted here.
    EXPECT_EQ (view->panels.size(), 3);

    // Next from the card cycles through the queue, one card showing at a time.
    juce::StringArray seen;
    for (int i = 0; i < 3; ++i)
    {
        view->getVisiblePanel()->navigator->nextButton->onClick();
        seen.add (visibleTitle (*view));
        // Counted over all the cards, since getVisiblePanel alone would not reveal a second one
        // left showing.
        int showing = 0;
        for (auto* panel : view->panels)
            showing += panel->isVisible() ? 1 : 0;
        EXPECT_EQ (showing, 1);
    }
    EXPECT_EQ (seen.size(), 3);
    EXPECT_EQ (seen[2], visibleTitle (*view));

    // Hidden and shown again: the same cards.
    auto* cardBefore = view->findPanel (first.get());
    processor.getMessageManager()->postMessage (MessageNames::hideActionableIssuePopup);
    EXPECT_FALSE (view->isVisible());
    processor.getMessageManager()->postMessage (MessageNames::showActionableIssuePopup);
    EXPECT_TRUE (view->isVisible());
    // Comparing addresses shows that the card was kept, not rebuilt with the same content.
    EXPECT_EQ (view->findPanel (first.get()), cardBefore);

    // The cross hides the view and keeps the issue.
    view->getVisiblePanel()->closeButton->onClick();
    EXPECT_FALSE (view->isVisible());
    EXPECT_EQ (queue().getNumIssues(), 3);
}

TEST_F (ActionableIssueViewTest, AnAnswerThatClosesRemovesTheIssueAndItsCard)
{
    const auto only = add ("Only");
    only->answerCloses = false;
    const auto view = makeView();
    processor.getMessageManager()->postMessage (MessageNames::showActionableIssuePopup);
    auto* card = view->findPanel (only.get());
    ASSERT_NE (card, nullptr);

    // A false answer leaves the card ready for another press: isPerformingAction is back to false
    // once the handler returns.
    card->actionButtons[0]->onClick();
    EXPECT_EQ (only->presses, 1);
    EXPECT_TRUE (view->isVisible());
    EXPECT_FALSE (card->isPerformingAction);

    only->answerCloses = true;
    // The button whose handler is running belongs to the card, so deleting the card during the
    // press would destroy the handler while it runs.
    card->actionButtons[0]->onClick();
    EXPECT_FALSE (view->isVisible());
    EXPECT_FALSE (queue().hasIssues());

    // The card outlives the action that ran in it, hidden, and goes at the next update.
    EXPECT_EQ (view->findPanel (only.get()), card);
    EXPECT_FALSE (card->isVisible());
    // Posted by hand to bring about that next update. The card pointer may not be used afterwards,
    // so the lookup goes by the issue, which this test still holds.
    processor.getMessageManager()->postMessage (MessageNames::actionableIssueQueueChanged);
    EXPECT_EQ (view->findPanel (only.get()), nullptr);
}

TEST_F (ActionableIssueViewTest, CardLayouts)
{
    // Queued first, so the card with two buttons is the second of two; the counter text expected
    // further down depends on this order.
    const auto update = std::make_shared<HVXIssues::DownloadNewVersion> (&processor, "1.5.0", false);
    queue().addIssue (update, false, true);
    const auto twoButtons = add ("Two buttons", false, 2);
    const auto view = makeView();

    auto* updateCard = view->findPanel (update.get());
    ASSERT_NE (updateCard, nullptr);
    ASSERT_TRUE (update->hasChangelog());
    EXPECT_EQ (updateCard->getBounds(), juce::Rectangle<int> (163, 27, 420, 376));
    ASSERT_NE (updateCard->changelogViewport, nullptr);
    EXPECT_EQ (updateCard->changelogViewport->getBounds(), juce::Rectangle<int> (8, 164, 404, 165));
    EXPECT_EQ (updateCard->changelogViewport->getVersionString(), "1.5.0");

    auto* card = view->findPanel (twoButtons.get());
    EXPECT_EQ (card->getBounds(), juce::Rectangle<int> (207, 45, 332, 340));
    // Two buttons share the 332 pixels with one pixel at either edge and two between them: 1 + 164
    // + 2 + 164 + 1. A single button, as on the status card below, takes 330.
    EXPECT_EQ (card->actionButtons[0]->getBounds(), juce::Rectangle<int> (1, 300, 164, 39));
    EXPECT_EQ (card->actionButtons[1]->getBounds(), juce::Rectangle<int> (167, 300, 164, 39));
    EXPECT_EQ (card->closeButton->getBounds(), juce::Rectangle<int> (302, 10, 20, 20));
    EXPECT_EQ (card->navigator->getBounds(), juce::Rectangle<int> (8, 4, 39, 16));
    EXPECT_EQ (view->fallbackPanel->actionButtons[0]->getBounds(), juce::Rectangle<int> (1, 300, 330, 39));
    EXPECT_EQ (view->fallbackPanel->actionButtons[0]->getButtonText(), "Close");

    // A taller view gives update cards more room for the notes.
    view->setBounds (0, 0, 746, 433);
    // Two more pixels of view height turn the card of 376 into one of 440, so its height moves in
    // a step and not along with the view. Of the 64 pixels gained, 49 go to the notes, from 165 to
    // 214.
    EXPECT_EQ (updateCard->getHeight(), 440);
    EXPECT_EQ (updateCard->changelogViewport->getBounds(), juce::Rectangle<int> (8, 170, 404, 214));

    view->setBounds (0, 0, 746, 431);
    // Shown by hand, as this test posts no show message.
    view->setVisible (true);
    queue().showIssue (twoButtons);
    renderComponentAtBothScales (*view, "ActionableIssueView");
    EXPECT_EQ (card->navigator->getCounterText(), "2/2");
    view->fallbackPanel->setBounds (0, 0, 332, 340);
    renderComponentAtBothScales (*view->fallbackPanel, "ActionableIssueFallbackCard");
}

// All three issues are queued together, so a hidden navigator comes from the issue being critical
// and not from a queue with nowhere to go.
TEST_F (ActionableIssueViewTest, CriticalIssuesKeepAWayOut)
{
    const auto critical = add ("Critical", true, 1);
    const auto criticalWithoutButtons = add ("Critical, no buttons", true, 0);
    const auto ordinary = add ("Ordinary", false, 1);
    const auto view = makeView();

    const struct
    {
        std::shared_ptr<ScriptedIssue> issue;
        bool cross, navigator;
    } cases[] = {
        { critical, false, false },
        // Nothing else would close it: its cross stays.
        { criticalWithoutButtons, true, false },
        { ordinary, true, true },
    };

    for (const auto& c : cases)
    {
        auto* card = view->findPanel (c.issue.get());
        renderComponent (*card, 1.0f);
        // isVisible tells a part's own flag whatever its parents do, so these checks hold although
        // the view itself is not shown.
        EXPECT_EQ (card->closeButton->isVisible(), c.cross) << c.issue->title;
        EXPECT_EQ (card->navigator->isVisible(), c.navigator) << c.issue->title;
    }
}

TEST (ActionableIssuePanelFonts, FittingFontDropsBeforeItWraps)
{
    const juce::String text { "A message of middling length for a card" };
    // Rounded up so that the text fits: a width of 210.3 gives 211, where cutting off the fraction
    // would give 210 and already call for the smaller font.
    const auto width12 = (int) std::ceil (HVXFonts::text12().getStringWidthFloat (text));
    const auto width10 = (int) std::ceil (HVXFonts::text10().getStringWidthFloat (text));

    EXPECT_EQ (Panel::getFittingFont (text, width12).getHeight(), HVXFonts::text12().getHeight());
    EXPECT_EQ (Panel::getFittingFont (text, width12 - 1).getHeight(), HVXFonts::text10().getHeight());
    EXPECT_EQ (Panel::getFittingFont (text, width10 - 1).getHeight(), HVXFonts::text8().getHeight());
    // text8 is the last step: however narrow the space, the font shrinks no further.
    EXPECT_EQ (Panel::getFittingFont (text, 1).getHeight(), HVXFonts::text8().getHeight());
}
} // namespace

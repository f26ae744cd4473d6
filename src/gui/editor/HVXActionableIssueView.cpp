/*
 * Keeps a set of cards in step with the issue manager's queue and decides which one shows. Queue
 * and show messages both lead to updatePanels, which adds missing cards, drops those whose issue
 * has left, then selects, focuses and lays out. The status card is built first, lives as long as
 * the view and stands in whenever the current issue has no card. A queue change can close the view
 * but does not open it.
 */
#include "gui/editor/HVXActionableIssueView.h"

#include "foundation/HVXActionableIssueManagerInterface.h"
#include "foundation/HVXProcessorInterface.h"
#include "foundation/HVXSharedVocabulary.h"

HVXActionableIssueView::HVXActionableIssueView (HVXProcessorInterface* processor)
    : HVXFloatingPanelBase (processor)
{
    // Has to exist before updatePanels, which dereferences it unchecked.
    fallbackPanel = std::make_unique<Panel> (processor, nullptr);
    addChildComponent (*fallbackPanel);

    updatePanels();

    if (auto* issues = processorInterface->getActionableIssueManager(); issues != nullptr && issues->shouldShowPopup())
        setVisible (true);

    subscribe (MessageNames::actionableIssueQueueChanged);
    subscribe (MessageNames::showActionableIssuePopup);
    subscribe (MessageNames::hideActionableIssuePopup);
}

HVXActionableIssueView::~HVXActionableIssueView()
{
    if (hasKeyboardFocus (true))
        giveAwayKeyboardFocus();

    fallbackPanel.reset();

    while (! panels.isEmpty())
        panels.removeLast();
}

void HVXActionableIssueView::messageReceived (const HVXMessage* message)
{
    if (message->name == MessageNames::showActionableIssuePopup)
    {
        // The order matters: updatePanels hides the view when no issue is current, so showing it
        // first would close the status card at once.
        updatePanels();
        setVisible (true);
    }
    else if (message->name == MessageNames::hideActionableIssuePopup)
    {
        setVisible (false);
    }
    else if (message->name == MessageNames::actionableIssueQueueChanged)
    {
        updatePanels();
    }
}

HVXActionableIssueView::Panel* HVXActionableIssueView::findPanel (const HVXIssues::IssueBase* issue) const
{
    if (issue == nullptr)
        return nullptr;

    for (auto* panel : panels)
        if (panel->issue.get() == issue)
            return panel;

    return nullptr;
}

HVXActionableIssueView::Panel* HVXActionableIssueView::getVisiblePanel() const
{
    if (fallbackPanel->isVisible())
        return fallbackPanel.get();

    for (auto* panel : panels)
        if (panel->isVisible())
            return panel;

    return nullptr;
}

void HVXActionableIssueView::updatePanels()
{
    auto* issues = processorInterface->getActionableIssueManager();
    const auto queued = issues != nullptr ? issues->getIssues() : HVXActionableIssueManagerInterface::IssueList();

    for (const auto& issue : queued)
    {
        // The search includes cards added earlier in this loop, so an issue listed twice gets one
        // card.
        if (findPanel (issue.get()) == nullptr)
            addChildComponent (panels.add (std::make_unique<Panel> (processorInterface, issue)));
    }

    // Runs backwards so that a removal does not shift the cards still to be checked. Without a
    // manager, cards with an issue go too, unless their action is running.
    for (int i = panels.size(); --i >= 0;)
    {
        auto* panel = panels[i];

        if (panel->issue != nullptr && ! panel->isPerformingAction
            && (issues == nullptr || ! issues->containsIssue (panel->issue)))
        {
            removeChildComponent (panel);
            panels.remove (i);
        }
    }

    const auto current = issues != nullptr ? issues->getCurrentIssue() : nullptr;
    auto* toShow = findPanel (current.get());

    if (toShow == nullptr)
        toShow = fallbackPanel.get();

    // Everything is hidden before one card is shown, so exactly one stays visible. A hidden card
    // loses the keyboard focus, hence the focus call afterwards.
    fallbackPanel->setVisible (false);

    for (auto* panel : panels)
        panel->setVisible (false);

    toShow->setVisible (true);
    focusSelectedPanel();

    if (current == nullptr)
        setVisible (false);

    resized();
    repaint();
}

void HVXActionableIssueView::focusSelectedPanel()
{
    auto* issues = processorInterface->getActionableIssueManager();

    if (issues == nullptr)
        return;

    if (auto* panel = findPanel (issues->getCurrentIssue().get()); panel != nullptr && panel->isShowing())
        panel->grabKeyboardFocus();
}

// When a show message opens the view, updatePanels ran while the card was not yet showing and
// could not focus it; this second attempt does.
void HVXActionableIssueView::visibilityChanged()
{
    focusSelectedPanel();
}

void HVXActionableIssueView::paint (juce::Graphics& g)
{
    paintPanel (g);
}

void HVXActionableIssueView::resized()
{
    const juce::Point<int> centre (getWidth() / 2, getHeight() / 2);

    // The size is set first because centring derives the top left corner from it: in a view of 800
    // by 600, a 332 by 340 card lands at (234, 130).
    const auto place = [centre] (Panel& panel, int width, int height) {
        panel.setSize (width, height);
        panel.setCentrePosition (centre);
    };

    for (auto* panel : panels)
    {
        if (panel->issue != nullptr && panel->issue->hasChangelog())
            place (*panel, changelogWidth, getHeight() < tallViewHeight ? changelogHeight : tallChangelogHeight);
        else
            place (*panel, standardWidth, standardHeight);
    }

    place (*fallbackPanel, standardWidth, standardHeight);
}

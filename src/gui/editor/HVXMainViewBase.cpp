/*
 * Creates the issue popup, lists it as a floating panel and keeps such panels on top and filling
 * the view.
 */
#include "gui/editor/HVXMainViewBase.h"

#include "foundation/HVXActionableIssueManagerInterface.h"
#include "foundation/HVXProcessorInterface.h"
#include "gui/editor/HVXActionableIssueView.h"

HVXMainViewBase::HVXMainViewBase (HVXProcessorInterface* processor)
    : HVXComponent (processor)
{
    issueView = std::make_unique<HVXActionableIssueView> (processor);
    addChildComponent (*issueView);

    // A critical issue must be answered before anything else, so the popup shows at once.
    if (auto* issues = processor != nullptr ? processor->getActionableIssueManager() : nullptr)
        if (issues->hasCriticalIssue())
            issueView->setVisible (true);

    floatingPanels.push_back (issueView.get());
    bringFloatingPanelsToFront();
}

HVXMainViewBase::~HVXMainViewBase()
{
    // The list holds plain pointers, so it is emptied before the popup it points to is destroyed.
    floatingPanels.clear();
    issueView.reset();
}

void HVXMainViewBase::bringFloatingPanelsToFront()
{
    for (auto* panel : floatingPanels)
    {
        const bool wasVisible = panel->isVisible();

        // JUCE ignores adding a child that already has this parent, so it is removed first; adding
        // then puts it on top, and the last in the list ends up frontmost.
        if (panel->getParentComponent() == this)
            removeChildComponent (panel);

        addChildComponent (panel);
        panel->setVisible (wasVisible);
    }
}

void HVXMainViewBase::resized()
{
    for (auto* panel : floatingPanels)
        panel->setBounds (getLocalBounds());
}

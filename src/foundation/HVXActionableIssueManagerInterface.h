#pragma once

#include "foundation/HVXIssueBase.h"

#include <deque>
#include <memory>

// The issue queue of one plug-in instance, as every part reaches it through the processor
// interface. All operations may be called from any thread and none reports a failure.
//
// The queue holds issues in display order, at most one per key, and keeps one of them current:
// the one the issue popup shows. Every change is announced on the message bus with
// "ACTIONABLE_ISSUE_QUEUE_CHANGED"; an issue added with a popup request also posts
// "SHOW_ACTIONABLE_ISSUE_POPUP".
class HVXActionableIssueManagerInterface
{
public:
    using IssuePtr = std::shared_ptr<HVXIssues::IssueBase>;
    using IssueList = std::deque<IssuePtr>;

    virtual ~HVXActionableIssueManagerInterface() = default;

    // Queues the issue right after the current one, unless an issue with the same key is queued
    // already. showPopup asks the editor to show the popup and lets the issue become current;
    // notify false posts nothing for a new issue. A null issue is ignored.
    virtual void addIssue (IssuePtr issue, bool showPopup, bool notify) = 0;
    // Removes the queued issue with the same key hash; nothing happens for an issue not queued.
    virtual void removeIssue (IssuePtr issue) = 0;
    // Makes the queued issue with the same key hash current.
    virtual void showIssue (IssuePtr issue) = 0;
    // Moves the current position one issue forwards or backwards, wrapping round at either end.
    virtual void stepCurrent (bool backwards) = 0;
    // The current issue; null when the queue is empty.
    virtual IssuePtr getCurrentIssue() = 0;
    // Whether this very object is queued (an equal issue of another object does not count).
    virtual bool containsIssue (IssuePtr issue) = 0;
    virtual bool hasIssues() = 0;
    // A copy of the queue in display order.
    virtual IssueList getIssues() = 0;
    virtual int getNumIssues() = 0;
    // The 1-based position of the current issue; 0 when the queue is empty.
    virtual int getCurrentIssueNumber() = 0;
    // Whether some queued issue is still valid or critical.
    virtual bool shouldShowPopup() = 0;
    virtual void removeYesNoIssues() = 0;
    virtual bool hasCriticalIssue() = 0;

    // Removes every queued issue whose dynamic type is T or derives from it, one removal (and one
    // queue-changed message) at a time, in queue order.
    template <typename T>
    void removeIssuesOfType()
    {
        for (const auto& issue : getIssues())
            if (dynamic_cast<const T*> (issue.get()) != nullptr)
                removeIssue (issue);
    }

protected:
    HVXActionableIssueManagerInterface() = default;

    // The queued issues in display order; guarded by the implementation's lock.
    IssueList issues;
};

#pragma once

#include "foundation/HVXActionableIssueManagerInterface.h"
#include "foundation/HVXProcessorAccess.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>
#include <string>

// The issue queue of one plug-in instance. Raisers on any thread add issues; the issue view, its
// navigator, the editor and the notification button read and step it on the message thread.
//
// Issues are told apart by keyHash, the 64-bit FNV-1a hash of their key, which the queue writes
// when it accepts an issue. A new issue goes right after the current one; there is no sorting.
// Which issue is current follows fixed rules: a popup request moves the current position to the
// new issue unless a critical issue is queued and the new one is not, with a queued issue of the
// preferred type (the missing-support-directory issue) taking precedence; after a removal the last
// critical issue becomes current, else the issue after the removed current one.
//
// Every operation holds one recursive lock while it reads or changes the queue, and posts its
// messages only after releasing it. The bus holds its own lock while it delivers on the message
// thread, and the listeners it calls (the issue view, the notification button) call back into the
// queue; posting under the queue's lock would take the two locks in both orders and tie any thread
// that waits for the queue to whatever a listener does. Posts made on the message thread are still
// delivered before the operation returns; posts from other threads reach the listeners later on
// the message thread, and listeners always read the queue's latest state.
class HVXActionableIssueManager : public HVXActionableIssueManagerInterface,
                                  public HVXProcessorAccess
{
public:
    explicit HVXActionableIssueManager (HVXProcessorInterface* processor);
    ~HVXActionableIssueManager() override;

    void addIssue (IssuePtr issue, bool showPopup, bool notify) override;
    void removeIssue (IssuePtr issue) override;
    void showIssue (IssuePtr issue) override;
    void stepCurrent (bool backwards) override;
    IssuePtr getCurrentIssue() override;
    bool containsIssue (IssuePtr issue) override;
    bool hasIssues() override;
    IssueList getIssues() override;
    int getNumIssues() override;
    int getCurrentIssueNumber() override;
    bool shouldShowPopup() override;
    void removeYesNoIssues() override;
    bool hasCriticalIssue() override;

    // Names the issue type that takes the current position whenever an issue is added with a popup
    // request that would move it: the first queued issue whose dynamic type is T (or derives from
    // it). The processor names its missing-support-directory issue right after creating the queue;
    // the queue cannot name that type itself, since it belongs to the processor.
    template <typename T>
    void preferIssuesOfType()
    {
        setPreferredIssueTest ([] (const HVXIssues::IssueBase& issue) { return dynamic_cast<const T*> (&issue) != nullptr; });
    }

    void setPreferredIssueTest (std::function<bool (const HVXIssues::IssueBase&)> isPreferred);

    // The 64-bit FNV-1a hash of the key's bytes; the offset basis for an empty key.
    static std::uint64_t hashKey (const std::string& key) noexcept;

    // Answers whether the folder may be written (see hvx::checkFolderWriteAccess). When it may not,
    // a DiskPermissionsFailed issue for it is added to the processor's queue with a popup. A null
    // processor answers false and queues nothing.
    static bool ensureFolderWritable (HVXProcessorInterface* processor, const juce::File& folder);

private:
    // The messages an operation posts once it has released the lock.
    struct Announcement
    {
        bool queueChanged = false;
        bool showPopup = false;
    };

    // The changes themselves, each under the lock; they answer what to announce.
    Announcement queueIssue (IssuePtr issue, bool showPopup, bool notify);
    bool eraseIssue (const HVXIssues::IssueBase& issue);
    bool makeQueuedIssueCurrent (const HVXIssues::IssueBase& issue);
    void announce (Announcement announcement) const;

    // Callers hold the lock for all of these.
    int indexOfKeyHash (std::uint64_t hash) const noexcept;
    void makeCurrent (std::uint64_t hash) noexcept;
    int indexOfFirstPreferredIssue() const;
    int indexOfLastCriticalIssue() const;

    // The position of the current issue in `issues`; equal to its size (the end) when it is empty.
    std::size_t current = 0;
    std::function<bool (const HVXIssues::IssueBase&)> isPreferredIssue;
    juce::CriticalSection lock;

    JUCE_DECLARE_NON_COPYABLE (HVXActionableIssueManager)
};

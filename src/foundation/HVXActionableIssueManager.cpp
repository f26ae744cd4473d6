/*
 * Keeps a queue of issues with one current position, and tells listeners when either changes.
 * Public operations change the queue under the lock, mostly through private steps that answer what
 * is to be announced, and announce then posts it. Inserting and erasing shift positions, so these
 * steps remember an issue by its key hash and makeCurrent turns the hash back into a position.
 * Between operations the position is a valid index, or 0 for an empty queue.
 */
#include "foundation/HVXActionableIssueManager.h"

#include "foundation/HVXFolderAccess.h"
#include "foundation/HVXIssueDiskPermissionsFailed.h"
#include "foundation/HVXIssueYesNo.h"
#include "foundation/HVXMessageManagerInterface.h"
#include "foundation/HVXSharedVocabulary.h"
#include "foundation/HVXProcessorInterface.h"

#include <algorithm>

HVXActionableIssueManager::HVXActionableIssueManager (HVXProcessorInterface* processor)
    : HVXProcessorAccess (processor)
{
}

HVXActionableIssueManager::~HVXActionableIssueManager()
{
    // The list belongs to the base class, which is destroyed after this class's lock, so it is
    // emptied here while the lock still exists.
    const juce::ScopedLock sl (lock);
    issues.clear();
    current = 0;
}

std::uint64_t HVXActionableIssueManager::hashKey (const std::string& key) noexcept
{
    std::uint64_t hash = 0xcbf29ce484222325ull;

    for (const auto byte : key)
    {
        // The cast through unsigned char stops a negative char from being sign-extended into the
        // upper 56 bits, which would make the hash depend on the platform's char type. The key "a"
        // gives 0xaf63dc4c8601ec8c.
        hash ^= (std::uint64_t) (unsigned char) byte;
        hash *= 0x100000001b3ull;
    }

    return hash;
}

void HVXActionableIssueManager::setPreferredIssueTest (std::function<bool (const HVXIssues::IssueBase&)> isPreferred)
{
    const juce::ScopedLock sl (lock);
    // Takes effect at the next popup request; the current position does not move now.
    isPreferredIssue = std::move (isPreferred);
}

//==============================================================================
void HVXActionableIssueManager::addIssue (IssuePtr issue, bool showPopup, bool notify)
{
    if (issue != nullptr)
        announce (queueIssue (std::move (issue), showPopup, notify));
}

void HVXActionableIssueManager::removeIssue (IssuePtr issue)
{
    if (issue != nullptr && eraseIssue (*issue))
        announce ({ true, false });
}

void HVXActionableIssueManager::showIssue (IssuePtr issue)
{
    if (issue != nullptr && makeQueuedIssueCurrent (*issue))
        announce ({ true, false });
}

void HVXActionableIssueManager::stepCurrent (bool backwards)
{
    {
        const juce::ScopedLock sl (lock);

        // Checked under the lock: another thread may empty the queue at any moment.
        if (issues.empty())
            return;

        const auto size = issues.size();
        // The position is unsigned, so the size is added before 1 is taken away: with three
        // issues, stepping back from 0 gives (0 + 3 - 1) % 3 = 2, and stepping forward from 2
        // gives 0.
        current = backwards ? (current + size - 1) % size : (current + 1) % size;
    }

    announce ({ true, false });
}

HVXActionableIssueManager::IssuePtr HVXActionableIssueManager::getCurrentIssue()
{
    const juce::ScopedLock sl (lock);
    return issues.empty() ? nullptr : issues[current];
}

bool HVXActionableIssueManager::containsIssue (IssuePtr issue)
{
    const juce::ScopedLock sl (lock);
    return std::find (issues.begin(), issues.end(), issue) != issues.end();
}

bool HVXActionableIssueManager::hasIssues()
{
    const juce::ScopedLock sl (lock);
    return ! issues.empty();
}

HVXActionableIssueManager::IssueList HVXActionableIssueManager::getIssues()
{
    const juce::ScopedLock sl (lock);
    return issues;
}

int HVXActionableIssueManager::getNumIssues()
{
    const juce::ScopedLock sl (lock);
    return (int) issues.size();
}

int HVXActionableIssueManager::getCurrentIssueNumber()
{
    const juce::ScopedLock sl (lock);
    return issues.empty() ? 0 : (int) current + 1;
}

bool HVXActionableIssueManager::shouldShowPopup()
{
    const juce::ScopedLock sl (lock);

    // The issues answer with the lock held, so other threads wait for the queue until they have.
    for (const auto& issue : issues)
        if (issue->isStillValid() || issue->isCritical())
            return true;

    return false;
}

void HVXActionableIssueManager::removeYesNoIssues()
{
    // Works on a copy of the queue, so the removals do not disturb the loop. The lock is taken
    // anew for each removal, and an issue added meanwhile is not looked at.
    removeIssuesOfType<HVXIssues::YesNo>();
}

bool HVXActionableIssueManager::hasCriticalIssue()
{
    const juce::ScopedLock sl (lock);

    for (const auto& issue : issues)
        if (issue->isCritical())
            return true;

    return false;
}

//==============================================================================
bool HVXActionableIssueManager::ensureFolderWritable (HVXProcessorInterface* processor, const juce::File& folder)
{
    if (processor == nullptr)
        return false;

    if (hvx::checkFolderWriteAccess (folder))
        return true;

    // A processor without a queue gets no issue, but the answer is still false.
    if (auto* queue = processor->getActionableIssueManager())
        queue->addIssue (std::make_shared<HVXIssues::DiskPermissionsFailed> (processor, folder), true, true);

    return false;
}

//==============================================================================
HVXActionableIssueManager::Announcement HVXActionableIssueManager::queueIssue (IssuePtr issue, bool showPopup, bool notify)
{
    // Read before the issue is moved into the queue, after which this pointer is null.
    const auto critical = issue->isCritical();

    const juce::ScopedLock sl (lock);
    const auto hash = hashKey (issue->getKey());

    // Already queued: the raiser may still want the popup, but nothing in the queue changed.
    if (indexOfKeyHash (hash) >= 0)
        return { false, showPopup };

    issue->keyHash = hash;

    // In an empty queue the new issue stands in for the previous current one, so the makeCurrent
    // calls below find a queued hash in either case.
    const auto previousCurrentHash = issues.empty() ? hash : issues[current]->keyHash;

    // With A, B, C queued and B current, a new D gives A, B, D, C. An empty queue needs push_back,
    // because current + 1 would lie beyond its end.
    if (issues.empty())
        issues.push_back (std::move (issue));
    else
        issues.insert (issues.begin() + (std::ptrdiff_t) current + 1, std::move (issue));

    // The new issue is queued by now, but hasCriticalIssue is asked only when it is not critical
    // itself, so a true answer means another one is. That call enters the lock again, which works
    // because it is recursive. If B is critical, a plain D leaves B current, while a critical D
    // takes over.
    if (! showPopup || (! critical && hasCriticalIssue()))
    {
        makeCurrent (previousCurrentHash);
    }
    else
    {
        const auto preferred = indexOfFirstPreferredIssue();
        makeCurrent (preferred >= 0 ? issues[(std::size_t) preferred]->keyHash : hash);
    }

    // With notify false a new issue is silent even if a popup was requested; the duplicate case
    // above passes the popup request on regardless.
    return { notify, notify && showPopup };
}

bool HVXActionableIssueManager::eraseIssue (const HVXIssues::IssueBase& issue)
{
    const juce::ScopedLock sl (lock);

    // Checked under the lock: another thread may empty the queue at any moment.
    if (issues.empty())
        return false;

    const auto index = indexOfKeyHash (issue.keyHash);

    if (index < 0)
        return false;

    // Removing the current issue hands the current position to the next one, wrapping round.
    const auto fallbackIndex = (std::size_t) index == current ? (current + 1) % issues.size() : current;
    // Taken before the erase, which shifts later positions: with A, B, C queued and B current,
    // removing A moves B from 1 to 0, and its hash still finds it. If the only issue goes, this is
    // its own hash, but the empty branch does not use it.
    const auto fallbackHash = issues[fallbackIndex]->keyHash;

    issues.erase (issues.begin() + index);

    if (issues.empty())
    {
        current = 0;
    }
    else
    {
        // A critical issue takes the position even when the removed issue was not the current one.
        const auto lastCritical = indexOfLastCriticalIssue();
        makeCurrent (lastCritical >= 0 ? issues[(std::size_t) lastCritical]->keyHash : fallbackHash);
    }

    return true;
}

bool HVXActionableIssueManager::makeQueuedIssueCurrent (const HVXIssues::IssueBase& issue)
{
    const juce::ScopedLock sl (lock);
    const auto index = indexOfKeyHash (issue.keyHash);

    if (index < 0)
        return false;

    // Answers true even if the issue was current already, so showIssue announces it again.
    current = (std::size_t) index;
    return true;
}

int HVXActionableIssueManager::indexOfKeyHash (std::uint64_t hash) const noexcept
{
    for (std::size_t i = 0; i < issues.size(); ++i)
        if (issues[i]->keyHash == hash)
            return (int) i;

    return -1;
}

void HVXActionableIssueManager::makeCurrent (std::uint64_t hash) noexcept
{
    const auto index = indexOfKeyHash (hash);
    jassert (index >= 0);
    // A hash that is not queued asserts in debug builds and otherwise falls back to the first
    // position.
    current = index >= 0 ? (std::size_t) index : 0;
}

int HVXActionableIssueManager::indexOfFirstPreferredIssue() const
{
    // Calling an empty std::function would throw; -1 lets the new issue become current instead.
    if (! isPreferredIssue)
        return -1;

    for (std::size_t i = 0; i < issues.size(); ++i)
        if (isPreferredIssue (*issues[i]))
            return (int) i;

    return -1;
}

int HVXActionableIssueManager::indexOfLastCriticalIssue() const
{
    // The index is signed so that the countdown can end at -1; an empty queue ends it at once.
    for (auto i = (int) issues.size(); --i >= 0;)
        if (issues[(std::size_t) i]->isCritical())
            return i;

    return -1;
}

void HVXActionableIssueManager::announce (Announcement announcement) const
{
    // Never called with the lock held: see the class comment.
    if (processorInterface == nullptr)
        return;

    // Without a processor or a bus the change to the queue stands, but nobody is told.
    auto* bus = processorInterface->getMessageManager();

    if (bus == nullptr)
        return;

    if (announcement.queueChanged)
        bus->postMessage (MessageNames::actionableIssueQueueChanged, {}, {}, {}, {});

    if (announcement.showPopup)
        bus->postMessage (MessageNames::showActionableIssuePopup, {}, {}, {}, {});
}

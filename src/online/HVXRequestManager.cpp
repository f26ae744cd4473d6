/*
 * Holds requests in a table from the moment they are added until a timer finds their job gone from
 * the thread pool, and separately turns responses into one online or offline state. addRequest
 * stores a request and passes it to startRequest, which hands it to the pool and starts the timer;
 * timerCallback then removes what has finished and stops the timer once the table is empty.
 * Responses come in through onRequestResponse under a lock of their own, so the connection state
 * can change before the request leaves the table.
 */
#include "online/HVXRequestManager.h"

#include "foundation/HVXActionableIssueManagerInterface.h"
#include "foundation/HVXLogStream.h"
#include "foundation/HVXMessageManagerInterface.h"
#include "foundation/HVXProcessorInterface.h"
#include "foundation/HVXSharedVocabulary.h"
#include "foundation/HVXThreadPoolManagerInterface.h"
#include "online/HVXIssueConnectionFailed.h"
#include "online/HVXIssueMaintenanceMode.h"
#include "online/HVXRequestBase.h"

#include <utility>
#include <vector>

HVXRequestManager::HVXRequestManager (HVXProcessorInterface* processor)
    : HVXProcessorAccess (processor)
{
}

HVXRequestManager::~HVXRequestManager()
{
    // Comes first, so that no later tick works on tables that are being cleared.
    stopTimer();

    const juce::ScopedLock sl (queueLock);
    queue.clear();
    deferred.clear();
}

//==============================================================================
std::shared_ptr<HVXRequestBase> HVXRequestManager::addRequest (std::shared_ptr<HVXRequestBase> request)
{
    if (request == nullptr)
        return nullptr;

    // Held until the job is in the pool. Otherwise the timer could find the entry without a job
    // and remove it as finished.
    const juce::ScopedLock sl (queueLock);
    const auto key = request->describe();

    // An entry stays until the timer removes it, so a request that has finished but is not yet
    // collected still matches here and is returned without a new start.
    if (const auto queued = queue.find (key); queued != queue.end())
    {
        if (processorInterface != nullptr)
            processorInterface->getOrCreateLogger() << LogLevel::debug
                                                    << "request ignored due to matching data string: " << key;
        return queued->second;
    }

    // Must come before startRequest, whose test for a table size of 1 counts this request.
    queue.emplace (key, request);

    if (processorInterface != nullptr)
        processorInterface->getOrCreateLogger() << LogLevel::trace << request->logPrefix() << "added to request manager queue";

    // Called before the job reaches the pool, so it has returned before a worker can perform the
    // request.
    request->onQueued();
    startRequest (request);

    if (processorInterface != nullptr)
        processorInterface->getOrCreateLogger() << LogLevel::trace
                                                << "requests not yet processed: " << juce::String (countPendingRequests());
    return request;
}

void HVXRequestManager::startDeferredRequests()
{
    const juce::ScopedLock sl (queueLock);
    const auto toStart = std::exchange (deferred, {});

    for (const auto& [key, request] : toStart)
        startRequest (request);
}

void HVXRequestManager::startRequest (const std::shared_ptr<HVXRequestBase>& request)
{
    const juce::ScopedLock sl (queueLock);

    // A size of 1 means this request is alone in the table. A second request added before the
    // first is collected finds 2 and posts nothing, even when the first was a background request.
    if (queue.size() == 1 && ! request->isBackgroundRequest())
        postMessage (MessageNames::networkingRequestsStarted);

    if (processorInterface != nullptr)
        if (auto* pools = processorInterface->getThreadPoolManager())
            pools->addJob (request, {}, {});

    // Also restarts a timer that timerCallback has stopped; on a running one it begins the 100 ms
    // anew.
    startTimer (timerIntervalMs);
}

void HVXRequestManager::timerCallback()
{
    const juce::ScopedLock sl (queueLock);
    auto* pools = processorInterface != nullptr ? processorInterface->getThreadPoolManager() : nullptr;

    // Collected first: the listeners of the messages posted below run at once on this thread and
    // may add requests.
    std::vector<std::pair<std::string, std::shared_ptr<HVXRequestBase>>> finished;

    // A request counts as finished when the pool no longer holds its job, whatever its outcome
    // was.
    for (const auto& [key, request] : queue)
        if ((pools == nullptr || ! pools->containsJob (request)) && deferred.count (key) == 0)
            finished.emplace_back (key, request);

    for (const auto& [key, request] : finished)
    {
        // Erased before the message goes out, so that a listener adding the same request again
        // gets a new entry and a new start.
        queue.erase (key);
        postMessage (MessageNames::requestFinished, request->requestId);

        if (processorInterface != nullptr)
            processorInterface->getOrCreateLogger() << LogLevel::trace
                                                    << request->logPrefix() << "removed from request manager queue\n"
                                                    << "requests not yet processed: " << juce::String (countPendingRequests());
    }

    // Tested after the messages, because a listener may have added a request; the timer then keeps
    // running.
    if (queue.empty())
    {
        // Stopped before posting: a listener that adds a request here restarts the timer, and a
        // later stop would leave that request uncollected.
        stopTimer();
        postMessage (MessageNames::allNetworkingRequestsCompleted);
    }
}

int HVXRequestManager::getNumQueuedRequests()
{
    const juce::ScopedLock sl (queueLock);
    return (int) queue.size();
}

// Takes no lock itself; its callers already hold queueLock.
int HVXRequestManager::countPendingRequests() const
{
    return (int) (queue.size() + deferred.size());
}

void HVXRequestManager::postMessage (const juce::String& name, const juce::var& value)
{
    if (processorInterface != nullptr)
        if (auto* bus = processorInterface->getMessageManager())
            bus->postMessage (name, value);
}

//==============================================================================
bool HVXRequestManager::isConnected()
{
    const juce::ScopedLock sl (connectionLock);
    return connected;
}

bool HVXRequestManager::isConnectionKnown()
{
    const juce::ScopedLock sl (connectionLock);
    return connectionKnown;
}

HVXRequestManager::Reachability HVXRequestManager::classify (const HVXRequestResponse& response)
{
    switch (response.status)
    {
        case HVXRequestStatus::Success:
        case HVXRequestStatus::JSONParseFailure:
            return Reachability::online;

        // An error answer still proves that the service was reached: 404 gives online, 503 gives
        // offline.
        case HVXRequestStatus::BadStatus:
            return response.isMaintenance() ? Reachability::offline : Reachability::online;

        case HVXRequestStatus::NetworkFailure:
            return Reachability::offline;

        case HVXRequestStatus::PermissionsFailure:
        case HVXRequestStatus::FileFailure:
        case HVXRequestStatus::EarlyTermination:
        case HVXRequestStatus::Unknown:
            break;
    }

    return response.isMaintenance() ? Reachability::offline : Reachability::unknown;
}

void HVXRequestManager::onRequestResponse (HVXRequestBase& request, const HVXRequestResponse& response)
{
    if (! request.updatesConnectionState)
        return;

    const auto reachability = classify (response);

    // An outcome that tells nothing leaves the last known state as it is.
    if (reachability == Reachability::unknown)
        return;

    const auto online = reachability == Reachability::online;
    const juce::ScopedLock sl (connectionLock);

    // The first telling response passes even if it is offline, as connectionKnown is still false.
    // Later only a flip passes: a 503 after a NetworkFailure is offline again and changes nothing.
    if (connectionKnown && online == connected)
        return;

    // Both flags are set before issues and messages go out, so a listener that asks isConnected
    // sees the new state.
    connectionKnown = true;
    connected = online;

    auto* issues = processorInterface != nullptr ? processorInterface->getActionableIssueManager() : nullptr;

    if (online)
    {
        if (issues != nullptr)
        {
            issues->removeIssuesOfType<HVXIssues::ConnectionFailed>();
            issues->removeIssuesOfType<HVXIssues::MaintenanceMode>();
        }

        postMessage (MessageNames::networkConnectionGained);
        return;
    }

    // Suppression concerns the issue alone; the message below is posted either way.
    if (! request.suppressesConnectionIssue && issues != nullptr)
    {
        if (response.isMaintenance())
            issues->addIssue (std::make_shared<HVXIssues::MaintenanceMode> (processorInterface), true, true);
        else
            issues->addIssue (std::make_shared<HVXIssues::ConnectionFailed> (processorInterface), true, true);
    }

    postMessage (MessageNames::networkConnectionLost);
}

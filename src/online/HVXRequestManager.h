#pragma once

#include "foundation/HVXProcessorAccess.h"
#include "online/HVXRequestManagerInterface.h"

#include <juce_events/juce_events.h>

#include <string>
#include <unordered_map>

// The request manager of one plug-in instance. It queues each request under its describe() key,
// ignores a request that is queued already, starts it in its worker pool, announces when
// networking starts ("NETWORKING_REQUESTS_STARTED", only when a foreground request opens a busy
// period) and when all of it has finished ("ALL_NETWORKING_REQUESTS_COMPLETED"), and drops
// finished requests on a 100 ms timer on the message thread, posting "REQUEST_FINISHED" with the
// request's identifier for each.
//
// From every request's outcome it keeps the connection state: unknown at first, then online or
// offline by the latest response that tells reachability (a 503 means offline for maintenance).
// Going offline queues the "Connection failed" or "Maintenance Mode" issue (unless the request
// suppresses it) and posts "NETWORK_CONNECTION_LOST"; going online removes both issues and posts
// "NETWORK_CONNECTION_GAINED"; a repeated outcome does nothing.
//
// Two recursive locks, never held together: the queue lock guards both tables, starting requests
// and the timer, and is held while the thread-pool manager is called and the queue messages are
// posted; the connection lock guards the two flags and is held while issues are added or removed
// and the connection messages are posted.
class HVXRequestManager : public HVXProcessorAccess,
                          public HVXRequestManagerInterface,
                          private juce::Timer
{
public:
    static constexpr int timerIntervalMs = 100;

    explicit HVXRequestManager (HVXProcessorInterface* processor);
    // Stops the timer and releases every request; the worker pools have been shut down before.
    ~HVXRequestManager() override;

    std::shared_ptr<HVXRequestBase> addRequest (std::shared_ptr<HVXRequestBase> request) override;
    void startDeferredRequests() override;
    bool isConnected() override;
    bool isConnectionKnown() override;
    void onRequestResponse (HVXRequestBase& request, const HVXRequestResponse& response) override;

    // The number of requests queued and not yet found finished.
    int getNumQueuedRequests();

    // What a response says about reachability.
    enum class Reachability
    {
        online,
        offline,
        unknown
    };

    static Reachability classify (const HVXRequestResponse& response);

private:
    using RequestTable = std::unordered_map<std::string, std::shared_ptr<HVXRequestBase>>;

    void startRequest (const std::shared_ptr<HVXRequestBase>& request);
    void timerCallback() override;
    void postMessage (const juce::String& name, const juce::var& value = {});
    int countPendingRequests() const;

    juce::CriticalSection queueLock;
    RequestTable queue;
    RequestTable deferred;

    juce::CriticalSection connectionLock;
    bool connected = false;
    bool connectionKnown = false;

    JUCE_DECLARE_NON_COPYABLE (HVXRequestManager)
};

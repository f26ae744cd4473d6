#pragma once

#include <memory>

class HVXRequestBase;
struct HVXRequestResponse;

// Where requests enter the worker pools, and the plug-in's view of whether the maker's web service
// can be reached. Reached through HVXProcessorInterface::getRequestManager. All operations may be
// called from any thread.
class HVXRequestManagerInterface
{
public:
    virtual ~HVXRequestManagerInterface() = default;

    // Queues the request under its describe() key and starts it in its pool, unless the very
    // request is queued already. Answers the request queued under the key: the given one, or the
    // one that was there.
    virtual std::shared_ptr<HVXRequestBase> addRequest (std::shared_ptr<HVXRequestBase> request) = 0;

    // Starts every request held back in the deferred table and empties it.
    virtual void startDeferredRequests() = 0;

    // The last known reachability of the service (false until a response says otherwise), and
    // whether any response has told it yet.
    virtual bool isConnected() = 0;
    virtual bool isConnectionKnown() = 0;

    // Called by HVXRequestBase::perform on the thread that performed the request: updates the
    // connection state from the response, raising or clearing the connection issues.
    virtual void onRequestResponse (HVXRequestBase& request, const HVXRequestResponse& response) = 0;
};

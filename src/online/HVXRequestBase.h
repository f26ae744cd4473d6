#pragma once

#include "foundation/HVXLogFile.h"
#include "foundation/HVXProcessorAccess.h"
#include "foundation/HVXThreadPoolJobBase.h"
#include "online/HVXRequestResponse.h"

#include <functional>
#include <optional>
#include <string>

// How HVXRequestBase::perform runs a request. A request without a kind runs as Web.
enum class HVXRequestKind : int
{
    Web = 0,      // a text reply through a web input stream
    Download = 1, // the reply body into targetFile
    Custom = 2    // the request's own performCustom
};

// Base class of every HTTP exchange with the maker's web service. A derived class fills in the
// address, query parameters, body, target file and callbacks in its constructor; this class owns
// the rest: the request identifier and the headers every text request carries, the three ways of
// performing a request, the single retry, the callbacks, the log lines that trace the request, the
// failure log and the hand-over of the outcome to the request manager, which keeps the connection
// state.
//
// A request is a job of the thread-pool manager: either the request manager queues it (and the
// pool calls runJob), or a job that needs the answer calls perform on its own worker thread. The
// fields are written only before the request is queued or performed, and afterwards read only by
// the thread that performs it; nothing is ever thrown, every outcome is a status.
//
// Text replies are read whole into memory, up to maxReplyBytes: a larger reply is refused as a
// BadStatus without code, so that a broken or hostile server cannot exhaust the host's memory. A
// text reply that breaks off after the server answered is a NetworkFailure, never a success.
class HVXRequestBase : public HVXProcessorAccess,
                       public HVXThreadPoolJobBase
{
public:
    using Callback = std::function<void (const HVXRequestResponse&)>;

    // Stores the name (also the job's name), draws the request identifier and appends the two
    // header lines every text request sends.
    HVXRequestBase (const juce::String& name, HVXProcessorInterface* processor);
    ~HVXRequestBase() override;

    // The pool's entry point: performs the request and drops the response.
    JobStatus runJob() override;

    // Called at the start of every web attempt, before the header lines are gathered.
    virtual void prepareHeaders();
    // Whether an unsuccessful attempt is made once more.
    virtual bool shouldRetry (const HVXRequestResponse& response);
    // Called by the request manager right after it queued the request.
    virtual void onQueued();
    // Background requests do not announce networking activity.
    virtual bool isBackgroundRequest();
    // The key the request manager queues the request under:
    // "RequestID=" + requestId + "_ThreadPoolType=" + poolIndex.
    virtual std::string describe();
    // The work of a Custom request; Unknown here.
    virtual HVXRequestResponse performCustom();

    // Runs the request on the calling thread (with at most one retry), dispatches the callbacks,
    // writes the failure log when the answer is not a 200, tells the request manager unless the
    // job on this thread is asked to stop, and returns the final response.
    HVXRequestResponse perform();

    // `url` with postBody as POST data and the query parameters in insertion order.
    juce::URL buildURL() const;
    void performWebRequest (HVXRequestResponse& response);
    void performDownload (HVXRequestResponse& response);

    // "[" + name padded with "-" to 22 characters + the first 8 characters of the identifier + "] "
    juce::String logPrefix() const;

    //==============================================================================
    // A version-4 UUID in lower-case text: 8-4-4-4-12 hexadecimal digits, the third group starting
    // with "4", the fourth with 8, 9, a or b; every other digit drawn from `random`.
    static juce::String createRequestId (juce::Random& random);
    static juce::String makeLogPrefix (const juce::String& name, const juce::String& requestId);
    // The first header line every text request sends.
    static juce::String userAgentHeader();
    // Whether the thread-pool job on whose thread this runs has been asked to stop; false off pools.
    static bool isStopRequestedOnThisThread();

    static constexpr int connectionTimeoutMs = 5000;
    static constexpr int maxRedirects = 3;
    static constexpr size_t maxReplyBytes = 1048576;
    static constexpr int logPrefixNameWidth = 22;
    static constexpr int logPrefixIdLength = 8;
    // How often the download wait looks at the job's stop request.
    static constexpr int downloadPollIntervalMs = 10;

    //==============================================================================
    juce::String name;
    Callback onSuccess;
    Callback onFailure;
    std::optional<HVXRequestResponse> lastResponse;
    bool usePost = false;
    juce::String url;                      // base address + endpoint path, without query string
    juce::StringPairArray queryParameters; // keys case-insensitive, sent in insertion order
    juce::String postBody;                 // sent as UTF-8 when not empty
    juce::String contentType;              // sent as "Content-Type: " when not empty
    juce::StringArray headers;             // complete lines: "Name: value"
    juce::File targetFile;                 // a download's destination
    juce::String requestId;
    std::optional<HVXRequestKind> kind;
    bool hasRetried = false; // never cleared: a request makes at most two attempts
    bool updatesConnectionState = true;
    bool suppressesConnectionIssue = false;

protected:
    // Writes one entry to the product log through the processor's log stream (nothing without one).
    void log (LogLevel level, const juce::String& text) const;

private:
    // Runs one attempt of the request's kind into the response; answers whether the kind may retry.
    bool runAttempt (HVXRequestResponse& response);
    bool isFinalAttempt (const HVXRequestResponse& response);
    void dispatchCallbacks();
    void reportToRequestManager (const HVXRequestResponse& response);

    JUCE_DECLARE_NON_COPYABLE (HVXRequestBase)
};

#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace varnel::test
{
// One request as the server received it.
struct RecordedRequest
{
    juce::String method;           // "GET", "POST", ...
    juce::String path;             // without the query string
    juce::String query;            // after "?", still percent-encoded; empty when there is none
    juce::StringArray headerLines; // "Name: value", in the order received
    juce::MemoryBlock body;

    juce::String getBodyText() const;

    // The decoded query parameters, in the order sent.
    juce::StringPairArray getQueryParameters() const;

    // The value of the first header of that name (compared without regard to case), and how many
    // headers carry the name.
    juce::String getHeader (const juce::String& name) const;
    int countHeaders (const juce::String& name) const;

    // The position of the first header of that name in headerLines; -1 when there is none.
    int indexOfHeader (const juce::String& name) const;
};

// What the server answers to one request.
struct ScriptedReply
{
    int status = 200;
    juce::MemoryBlock body;
    juce::StringArray extraHeaderLines; // "Name: value"

    // Waits this long before answering (or until the server stops).
    int delayMs = 0;

    // The Content-Length to claim; the body's size when negative. A larger claim followed by the
    // body and a close makes a reply that breaks off.
    juce::int64 claimedLength = -1;

    // Sends the status line, the headers and this many bytes of the body, then holds the rest back
    // until releaseHeldReplies() or the server stops. Negative: no hold.
    juce::int64 holdAfterBytes = -1;

    // Closes the connection without answering.
    bool closeWithoutReply = false;

    static ScriptedReply withStatus (int status, const juce::String& bodyText = {});
    static ScriptedReply json (const juce::String& jsonText, int status = 200);
    static ScriptedReply bytes (const juce::MemoryBlock& body, int status = 200);
    static ScriptedReply redirect (const juce::String& location, int status = 301);
    static ScriptedReply slow (int delayMs, const juce::String& bodyText = {}, int status = 200);
    static ScriptedReply truncated (const juce::String& bodyText, juce::int64 claimedLength);
    static ScriptedReply oversized (size_t numBytes);
    static ScriptedReply held (const juce::MemoryBlock& body, juce::int64 bytesBeforeHold);
    static ScriptedReply closed();
};

// An HTTP/1.1 server inside the test process, listening on 127.0.0.1 on a port the system picks,
// for tests of code that talks to the web service. It records every request and answers from a
// script: one-shot replies queued for a path are used first, in order; then the standing reply
// set for the path; then the default reply (404 with an empty body unless changed). Each
// connection carries one request and is served on a thread of its own, so a slow or held reply
// does not hold up the others. Every reply closes its connection.
class LocalHttpServer
{
public:
    LocalHttpServer();
    // Stops listening, lets held and delayed replies go and waits for every connection to end.
    ~LocalHttpServer();

    int getPort() const noexcept { return port; }
    // "http://127.0.0.1:<port>"
    juce::String getBaseAddress() const;

    void setReply (const juce::String& path, ScriptedReply reply);
    void queueReply (const juce::String& path, ScriptedReply reply);
    void setDefaultReply (ScriptedReply reply);

    std::vector<RecordedRequest> getRequests() const;
    // Requests received for the path, or for every path when it is empty.
    int getNumRequests (const juce::String& path = {}) const;
    // Waits until `count` requests (for the path, or any) have been received.
    bool waitForRequests (int count, int timeoutMs, const juce::String& path = {}) const;

    // Held replies: whether one is holding now, waiting for one to start, and letting them go.
    int getNumHoldingReplies() const noexcept { return holding.load(); }
    bool waitUntilHolding (int timeoutMs) const;
    void releaseHeldReplies();

    // A port on 127.0.0.1 on which nothing listens, now or later in the run: a low port, which the
    // system never hands to a listener asking for any port, so no server of a test running beside
    // this one can come to listen there and count the requests meant for nowhere.
    static int findClosedPort();

private:
    void acceptConnections();
    void serve (std::unique_ptr<juce::StreamingSocket> socket);
    ScriptedReply chooseReply (const juce::String& path);
    bool readRequest (juce::StreamingSocket& socket, RecordedRequest& request);
    bool sendAll (juce::StreamingSocket& socket, const void* data, size_t size);
    // Waits up to ms for a stop or a release (when releasable); answers whether the server stops.
    bool waitOrStop (int ms, bool releasable);

    juce::StreamingSocket listener;
    int port = 0;

    mutable std::mutex mutex;
    std::vector<RecordedRequest> requests;
    std::map<juce::String, std::deque<ScriptedReply>> queuedReplies;
    std::map<juce::String, ScriptedReply> standingReplies;
    ScriptedReply defaultReply = ScriptedReply::withStatus (404);

    std::atomic<bool> stopping { false };
    std::atomic<int> holding { 0 };
    std::mutex wakeMutex;
    std::condition_variable wakeUp;
    int releaseGeneration = 0; // guarded by wakeMutex

    std::mutex threadsMutex;
    std::vector<std::thread> connectionThreads;
    std::thread acceptThread;

    JUCE_DECLARE_NON_COPYABLE (LocalHttpServer)
};
} // namespace varnel::test

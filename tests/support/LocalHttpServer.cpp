/*
 * Serves scripted HTTP replies to a client in the same process. One thread accepts connections and
 * hands each to a thread of its own, which reads the request, picks a reply by path, records the
 * request and sends the answer. The script and the record share one mutex; stops and releases go
 * through a second mutex and a condition variable, so waiting replies do not block the test's
 * calls. Socket waits are cut into short polls so that each thread soon notices a stop. The
 * destructor ends the accepting thread before it joins the connection threads.
 */
#include "support/LocalHttpServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#if defined(_WIN32)
 #include <winsock2.h>
#else
 #include <cerrno>
 #include <sys/socket.h>
#endif

namespace varnel::test
{
namespace
{
constexpr int pollIntervalMs = 50;
constexpr int requestReadTimeoutMs = 10000;
constexpr size_t maxHeaderBytes = 65536;
constexpr const char* localAddress = "127.0.0.1";

// Differs from -1 so that sendAll can tell a full send buffer, which it waits out, from a broken
// connection, which ends the reply.
constexpr long sendWouldBlock = -2;

// One send on a socket that does not block. A client that has gone away must not raise SIGPIPE in
// the tests (Windows raises none). Answers the bytes sent, sendWouldBlock, or -1 on an error.
long sendSome (int handle, const char* bytes, size_t size)
{
#if defined(_WIN32)
    // Winsock takes the length as an int, so one call is given at most 1 GiB; sendAll loops for
    // the rest.
    const auto sent = ::send ((SOCKET) handle, bytes, (int) std::min<size_t> (size, 1u << 30), 0);

    if (sent == SOCKET_ERROR)
    {
        const auto error = WSAGetLastError();
        return error == WSAEWOULDBLOCK || error == WSAEINTR ? sendWouldBlock : -1;
    }

    return sent;
#else
    // MSG_NOSIGNAL turns a write to a closed connection into an ordinary error for this call,
    // whatever the process does with SIGPIPE.
    const auto sent = ::send (handle, bytes, size, MSG_NOSIGNAL);

    if (sent < 0)
        return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR ? sendWouldBlock : -1;

    return (long) sent;
#endif
}

juce::String reasonPhrase (int status)
{
    switch (status)
    {
        case 100: return "Continue";
        case 200: return "OK";
        case 201: return "Created";
        case 301: return "Moved Permanently";
        case 302: return "Found";
        case 404: return "Not Found";
        case 500: return "Internal Server Error";
        case 503: return "Service Unavailable";
        // A status without an entry still gets a complete status line: 418 is sent as "HTTP/1.1
        // 418 Status".
        default: return "Status";
    }
}

juce::MemoryBlock utf8Block (const juce::String& text)
{
    // The size counts UTF-8 bytes without the terminating zero, so the Content-Length taken from
    // it is right for text outside ASCII too: "é" counts 2.
    return juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8());
}

juce::String headerName (const juce::String& line)
{
    return line.upToFirstOccurrenceOf (":", false, false).trim();
}

juce::String headerValue (const juce::String& line)
{
    return line.fromFirstOccurrenceOf (":", false, false).trim();
}
} // namespace

//==============================================================================
juce::String RecordedRequest::getBodyText() const
{
    return juce::String::fromUTF8 (static_cast<const char*> (body.getData()), (int) body.getSize());
}

juce::StringPairArray RecordedRequest::getQueryParameters() const
{
    juce::StringPairArray parameters;

    for (const auto& pair : juce::StringArray::fromTokens (query, "&", {}))
    {
        if (pair.isEmpty())
            continue;

        // The plus signs must become blanks before the escapes are decoded, or an escaped plus
        // would be lost: "a+b%2Bc" gives "a b+c".
        const auto decode = [] (const juce::String& text) { return juce::URL::removeEscapeChars (text.replaceCharacter ('+', ' ')); };

        // The pair is split before it is decoded, so an escaped "=" stays inside its name or
        // value. A pair without "=" gets an empty value, and a repeated name keeps the last value:
        // "a=1&a=2" gives a = 2.
        parameters.set (decode (pair.upToFirstOccurrenceOf ("=", false, false)),
                        decode (pair.fromFirstOccurrenceOf ("=", false, false)));
    }

    return parameters;
}

juce::String RecordedRequest::getHeader (const juce::String& name) const
{
    const auto index = indexOfHeader (name);
    return index >= 0 ? headerValue (headerLines[index]) : juce::String();
}

int RecordedRequest::countHeaders (const juce::String& name) const
{
    int count = 0;

    for (const auto& line : headerLines)
        if (headerName (line).equalsIgnoreCase (name))
            ++count;

    return count;
}

int RecordedRequest::indexOfHeader (const juce::String& name) const
{
    for (int i = 0; i < headerLines.size(); ++i)
        if (headerName (headerLines[i]).equalsIgnoreCase (name))
            return i;

    return -1;
}

//==============================================================================
ScriptedReply ScriptedReply::withStatus (int status, const juce::String& bodyText)
{
    ScriptedReply reply;
    reply.status = status;
    reply.body = utf8Block (bodyText);
    return reply;
}

ScriptedReply ScriptedReply::json (const juce::String& jsonText, int status)
{
    auto reply = withStatus (status, jsonText);
    reply.extraHeaderLines.add ("Content-Type: application/json");
    return reply;
}

ScriptedReply ScriptedReply::bytes (const juce::MemoryBlock& body, int status)
{
    ScriptedReply reply;
    reply.status = status;
    reply.body = body;
    reply.extraHeaderLines.add ("Content-Type: application/octet-stream");
    return reply;
}

ScriptedReply ScriptedReply::redirect (const juce::String& location, int status)
{
    auto reply = withStatus (status);
    reply.extraHeaderLines.add ("Location: " + location);
    return reply;
}

ScriptedReply ScriptedReply::slow (int delayMs, const juce::String& bodyText, int status)
{
    auto reply = withStatus (status, bodyText);
    reply.delayMs = delayMs;
    return reply;
}

ScriptedReply ScriptedReply::truncated (const juce::String& bodyText, juce::int64 claimedLength)
{
    auto reply = withStatus (200, bodyText);
    reply.claimedLength = claimedLength;
    return reply;
}

ScriptedReply ScriptedReply::oversized (size_t numBytes)
{
    juce::MemoryBlock body (numBytes);
    body.fillWith ('x');
    // The claimed length stays the true size, so the client gets a complete reply that is merely
    // large.
    return bytes (body);
}

ScriptedReply ScriptedReply::held (const juce::MemoryBlock& body, juce::int64 bytesBeforeHold)
{
    auto reply = bytes (body);
    reply.holdAfterBytes = bytesBeforeHold;
    return reply;
}

ScriptedReply ScriptedReply::closed()
{
    ScriptedReply reply;
    reply.closeWithoutReply = true;
    return reply;
}

//==============================================================================
LocalHttpServer::LocalHttpServer()
{
    // Port 0 lets the system choose. On failure the port stays 0 and no thread is started, which
    // is why the destructor tests joinable().
    if (! listener.createListener (0, localAddress))
    {
        ADD_FAILURE() << "the local HTTP server cannot listen on " << localAddress;
        return;
    }

    port = listener.getBoundPort();
    acceptThread = std::thread ([this] { acceptConnections(); });
}

LocalHttpServer::~LocalHttpServer()
{
    {
        // The flag is set under the mutex the waiters hold while they test it; otherwise a stop
        // could fall between a waiter's test and its sleep, and the wake-up would be lost.
        const std::lock_guard<std::mutex> lock (wakeMutex);
        stopping = true;
    }

    wakeUp.notify_all();

    // This join comes first: once the accepting thread has ended, nothing uses the listener or
    // adds to connectionThreads.
    if (acceptThread.joinable())
        acceptThread.join();

    listener.close();

    std::vector<std::thread> threads;

    {
        const std::lock_guard<std::mutex> lock (threadsMutex);
        threads.swap (connectionThreads);
    }

    for (auto& thread : threads)
        thread.join();
}

juce::String LocalHttpServer::getBaseAddress() const
{
    return juce::String ("http://") + localAddress + ":" + juce::String (port);
}

void LocalHttpServer::setReply (const juce::String& path, ScriptedReply reply)
{
    const std::lock_guard<std::mutex> lock (mutex);
    standingReplies[path] = std::move (reply);
}

void LocalHttpServer::queueReply (const juce::String& path, ScriptedReply reply)
{
    const std::lock_guard<std::mutex> lock (mutex);
    queuedReplies[path].push_back (std::move (reply));
}

void LocalHttpServer::setDefaultReply (ScriptedReply reply)
{
    const std::lock_guard<std::mutex> lock (mutex);
    defaultReply = std::move (reply);
}

std::vector<RecordedRequest> LocalHttpServer::getRequests() const
{
    const std::lock_guard<std::mutex> lock (mutex);
    return requests;
}

int LocalHttpServer::getNumRequests (const juce::String& path) const
{
    const std::lock_guard<std::mutex> lock (mutex);

    if (path.isEmpty())
        return (int) requests.size();

    int count = 0;

    for (const auto& request : requests)
        if (request.path == path)
            ++count;

    return count;
}

bool LocalHttpServer::waitForRequests (int count, int timeoutMs, const juce::String& path) const
{
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    // The count is tested before the deadline, so requests already received satisfy even a timeout
    // of 0.
    while (getNumRequests (path) < count)
    {
        if (juce::Time::getMillisecondCounter() >= deadline)
            return false;

        juce::Thread::sleep (2);
    }

    return true;
}

bool LocalHttpServer::waitUntilHolding (int timeoutMs) const
{
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    while (holding.load() == 0)
    {
        if (juce::Time::getMillisecondCounter() >= deadline)
            return false;

        juce::Thread::sleep (2);
    }

    return true;
}

void LocalHttpServer::releaseHeldReplies()
{
    {
        const std::lock_guard<std::mutex> lock (wakeMutex);
        // Each waiting reply compares this number with the one it read when its wait began. A
        // reply that began at 0 goes on when it turns 1; one that begins after that waits for 2.
        ++releaseGeneration;
    }

    wakeUp.notify_all();
}

int LocalHttpServer::findClosedPort()
{
    // Services a test machine does not run: discard, systat, daytime and the quote of the day.
    constexpr std::array<int, 4> candidates { 9, 11, 13, 17 };
    constexpr int refusalTimeoutMs = 200;

    for (const auto port : candidates)
    {
        juce::StreamingSocket probe;

        // A refused or timed-out connection counts as closed, and the first such candidate is
        // answered.
        if (! probe.connect (localAddress, port, refusalTimeoutMs))
            return port;
    }

    ADD_FAILURE() << "every low port probed on " << localAddress << " accepts connections";
    return candidates.front();
}

//==============================================================================
void LocalHttpServer::acceptConnections()
{
    while (! stopping.load())
    {
        // Waiting in steps of 50 ms, rather than blocking in the accept call, lets the loop see
        // the stop flag.
        if (listener.waitUntilReady (true, pollIntervalMs) != 1)
            continue;

        std::unique_ptr<juce::StreamingSocket> socket (listener.waitForNextConnection());

        if (socket == nullptr)
            continue;

        const std::lock_guard<std::mutex> lock (threadsMutex);
        // The lambda is mutable because serve takes the socket out of the capture. The thread then
        // owns the connection, which closes when serve returns.
        connectionThreads.emplace_back ([this, s = std::move (socket)]() mutable { serve (std::move (s)); });
    }
}

bool LocalHttpServer::waitOrStop (int ms, bool releasable)
{
    std::unique_lock<std::mutex> lock (wakeMutex);
    const auto generation = releaseGeneration;
    // A scripted delay passes releasable as false, so releasing held replies does not cut it
    // short; a stop ends both kinds of wait.
    const auto woken = [&] { return stopping.load() || (releasable && releaseGeneration != generation); };

    if (ms < 0)
        wakeUp.wait (lock, woken);
    else
        wakeUp.wait_for (lock, std::chrono::milliseconds (ms), woken);

    // Running out of time and being released both answer false, which tells serve to carry on;
    // true means give up the reply.
    return stopping.load();
}

bool LocalHttpServer::sendAll (juce::StreamingSocket& socket, const void* data, size_t size)
{
    // The socket does not block, so a full send buffer is waited out.
    auto* bytes = static_cast<const char*> (data);

    while (size > 0)
    {
        const auto sent = sendSome (socket.getRawSocketHandle(), bytes, size);

        if (sent == sendWouldBlock)
        {
            // A wait that merely times out goes round again, so a slow reader is waited for as
            // long as the server runs.
            if (stopping.load() || socket.waitUntilReady (false, pollIntervalMs) < 0)
                return false;

            continue;
        }

        if (sent <= 0)
            return false;

        // A send may take only part of the data, so the rest goes out from where it ended.
        bytes += sent;
        size -= (size_t) sent;
    }

    return true;
}

bool LocalHttpServer::readRequest (juce::StreamingSocket& socket, RecordedRequest& request)
{
    juce::MemoryBlock received;
    // One deadline covers the whole request, head and body, so a client that trickles bytes cannot
    // extend it.
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) requestReadTimeoutMs;
    char buffer[8192];

    const auto readMore = [&] {
        while (! stopping.load() && juce::Time::getMillisecondCounter() < deadline)
        {
            const auto ready = socket.waitUntilReady (true, pollIntervalMs);

            if (ready < 0)
                return false;

            if (ready == 0)
                continue;

            // With false, read returns what has arrived instead of waiting for a full buffer,
            // which a short request would not fill.
            const auto numRead = socket.read (buffer, (int) sizeof (buffer), false);

            if (numRead <= 0)
                return false;

            received.append (buffer, (size_t) numRead);
            return true;
        }

        return false;
    };

    // The head: request line and headers, up to the blank line.
    int headEnd = -1;

    while (headEnd < 0)
    {
        // The size is tested before each read, so the last one may pass the limit by up to one
        // buffer of 8192 bytes.
        if (received.getSize() > maxHeaderBytes || ! readMore())
            return false;

        const juce::String soFar (static_cast<const char*> (received.getData()), received.getSize());
        // Everything received is searched again, since the blank line may be split between two
        // reads.
        headEnd = soFar.indexOf ("\r\n\r\n");
    }

    const juce::String head (static_cast<const char*> (received.getData()), (size_t) headEnd);
    auto lines = juce::StringArray::fromLines (head);

    const auto requestLine = juce::StringArray::fromTokens (lines[0], " ", {});
    lines.remove (0);

    // "GET /a?b=1 HTTP/1.1" gives method "GET", path "/a" and query "b=1".
    request.method = requestLine[0];
    request.path = requestLine[1].upToFirstOccurrenceOf ("?", false, false);
    request.query = requestLine[1].fromFirstOccurrenceOf ("?", false, false);
    request.headerLines = lines;

    // Such a client holds its body back until it sees this interim answer, so it must go out
    // before the body is awaited.
    if (request.getHeader ("Expect").equalsIgnoreCase ("100-continue"))
    {
        const juce::String interim ("HTTP/1.1 100 Continue\r\n\r\n");
        sendAll (socket, interim.toRawUTF8(), interim.getNumBytesAsUTF8());
    }

    // The 4 skips the blank line's "\r\n\r\n". Body bytes may have arrived with the head: with
    // headEnd 120, 200 bytes received and a length of 100, 76 are here and 24 are still awaited.
    // Without a Content-Length the body is empty.
    const auto bodyStart = (size_t) headEnd + 4;
    const auto contentLength = (size_t) request.getHeader ("Content-Length").getLargeIntValue();

    while (received.getSize() - bodyStart < contentLength)
        if (! readMore())
            return false;

    request.body.replaceAll (static_cast<const char*> (received.getData()) + bodyStart, contentLength);
    return true;
}

ScriptedReply LocalHttpServer::chooseReply (const juce::String& path)
{
    const std::lock_guard<std::mutex> lock (mutex);

    if (auto queued = queuedReplies.find (path); queued != queuedReplies.end() && ! queued->second.empty())
    {
        // A queued reply is moved out and used up, while a standing one is copied and stays. An
        // emptied queue falls through to the standing reply.
        auto reply = std::move (queued->second.front());
        queued->second.pop_front();
        return reply;
    }

    if (auto standing = standingReplies.find (path); standing != standingReplies.end())
        return standing->second;

    return defaultReply;
}

void LocalHttpServer::serve (std::unique_ptr<juce::StreamingSocket> socket)
{
    RecordedRequest request;

    // A request that breaks off is not recorded and uses up no queued reply.
    if (! readRequest (*socket, request))
        return;

    const auto reply = chooseReply (request.path);

    {
        const std::lock_guard<std::mutex> lock (mutex);
        // The request is recorded after its reply is chosen and before anything is sent. A test
        // that sees the request can therefore queue a reply for the next one, and a client that
        // has its answer finds its request in the record.
        requests.push_back (request);
    }

    if (reply.closeWithoutReply)
        return;

    if (reply.delayMs > 0 && waitOrStop (reply.delayMs, false))
        return;

    const auto bodySize = (juce::int64) reply.body.getSize();

    juce::String head;
    head << "HTTP/1.1 " << reply.status << " " << reasonPhrase (reply.status) << "\r\n"
         << "Content-Length: " << (reply.claimedLength >= 0 ? reply.claimedLength : bodySize) << "\r\n"
         << "Connection: close\r\n";

    for (const auto& line : reply.extraHeaderLines)
        head << line << "\r\n";

    head << "\r\n";

    if (! sendAll (*socket, head.toRawUTF8(), head.getNumBytesAsUTF8()))
        return;

    auto* body = static_cast<const char*> (reply.body.getData());
    auto sentBeforeHold = bodySize;

    if (reply.holdAfterBytes >= 0)
    {
        // A hold beyond the end is cut to the body's size: the whole body goes out, but the
        // connection stays open until the release. With 0, only the head precedes the hold.
        sentBeforeHold = juce::jmin (reply.holdAfterBytes, bodySize);

        if (! sendAll (*socket, body, (size_t) sentBeforeHold))
            return;

        // Counted only after the first part has been sent, so waitUntilHolding does not answer
        // while those bytes are still being written.
        ++holding;
        const auto stopped = waitOrStop (-1, true);
        --holding;

        if (stopped)
            return;

        sendAll (*socket, body + sentBeforeHold, (size_t) (bodySize - sentBeforeHold));
        return;
    }

    sendAll (*socket, body, (size_t) bodySize);
}
} // namespace varnel::test

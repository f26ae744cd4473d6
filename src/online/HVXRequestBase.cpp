/*
 * Carries a request from its stored fields to one final response. perform is the centre: it runs
 * an attempt of the request's kind, may repeat it once, stores the outcome in lastResponse, and
 * then, if the processor can still be used, runs the callbacks, the failure log and the report to
 * the request manager in that order. Web attempts collect the reply in memory, while downloads go
 * through a temporary file that replaces the target only after a complete transfer. A stop request
 * on the pool job ends a download wait, prevents a retry and suppresses the report.
 */
#include "online/HVXRequestBase.h"

#include "foundation/HVXFolderAccess.h"
#include "foundation/HVXLogStream.h"
#include "foundation/HVXProcessorInterface.h"
#include "online/HVXRequestFailureLog.h"
#include "online/HVXRequestManagerInterface.h"

namespace
{
constexpr const char* hexDigits = "0123456789abcdef";
constexpr const char* variantDigits = "89ab";
constexpr int readChunkBytes = 16384;

enum class ReplyReading
{
    // Means only that reading ended: a failed read lands here too, so performWebRequest checks for
    // a broken reply afterwards.
    complete,
    tooLarge
};

// Reads the rest of the reply body into `body`, refusing more than the request engine's cap.
ReplyReading readReplyBody (juce::WebInputStream& stream, juce::MemoryBlock& body)
{
    juce::HeapBlock<char> chunk (readChunkBytes);

    for (;;)
    {
        const auto numRead = stream.read (chunk.get(), readChunkBytes);

        if (numRead <= 0)
            return ReplyReading::complete;

        // Tested before appending, so the body never grows past the cap. With full chunks, 64
        // reads of 16384 bytes make exactly 1048576 and still pass; one more byte is refused.
        if (body.getSize() + (size_t) numRead > HVXRequestBase::maxReplyBytes)
            return ReplyReading::tooLarge;

        body.append (chunk.get(), (size_t) numRead);
    }
}

// Signals an event when a download finishes, so that the wait for it needs no busy loop.
class DownloadFinishSignal final : public juce::URL::DownloadTaskListener
{
public:
    void finished (juce::URL::DownloadTask*, bool) override { event.signal(); }

    // The event stays signalled until a wait consumes it, so a download that finishes before the
    // first wait is not missed.
    juce::WaitableEvent event;
};

bool canWriteFile (const juce::File& file)
{
    // Opening the stream may create the file, so its earlier absence is noted first and the trial
    // file is removed again. The stream is a temporary that closes at the end of its statement,
    // before the deletion.
    const auto existedBefore = file.exists();
    const auto writable = file.createOutputStream() != nullptr;

    if (! existedBefore)
        file.deleteFile();

    return writable;
}
} // namespace

// The job base receives the parameter and not the member, because bases are constructed before
// members. The identifier is drawn before the header line that quotes it, and it stays the same
// for a retry.
HVXRequestBase::HVXRequestBase (const juce::String& nameToUse, HVXProcessorInterface* processor)
    : HVXProcessorAccess (processor),
      HVXThreadPoolJobBase (nameToUse),
      name (nameToUse)
{
    juce::Random random;
    requestId = createRequestId (random);

    headers.add (userAgentHeader());
    headers.add ("X-Request-ID: " + requestId);
}

HVXRequestBase::~HVXRequestBase() = default;

juce::ThreadPoolJob::JobStatus HVXRequestBase::runJob()
{
    perform();
    return jobHasFinished;
}

// Runs once for each web attempt on the same headers member, so an override that merely adds a
// line would send it twice on the retry. Downloads do not call it.
void HVXRequestBase::prepareHeaders() {}

bool HVXRequestBase::shouldRetry (const HVXRequestResponse&)
{
    return false;
}

void HVXRequestBase::onQueued() {}

bool HVXRequestBase::isBackgroundRequest()
{
    return false;
}

std::string HVXRequestBase::describe()
{
    return ("RequestID=" + requestId + "_ThreadPoolType=" + juce::String (poolIndex)).toStdString();
}

HVXRequestResponse HVXRequestBase::performCustom()
{
    return {};
}

//==============================================================================
juce::String HVXRequestBase::createRequestId (juce::Random& random)
{
    // nextInt excludes its limit, so the index stays within 0 to 15.
    const auto randomDigit = [&random] { return hexDigits[random.nextInt (16)]; };

    juce::String id;
    // The finished text has 36 characters: 32 digits and 4 dashes.
    id.preallocateBytes (40);

    for (int i = 0; i < 8; ++i)
        id += randomDigit();

    id += "-";

    for (int i = 0; i < 4; ++i)
        id += randomDigit();

    id += "-4";

    for (int i = 0; i < 3; ++i)
        id += randomDigit();

    id += "-";
    // The two top bits of this digit must be binary 10 in a version-4 UUID, which leaves just
    // these four digits.
    id += variantDigits[random.nextInt (4)];

    for (int i = 0; i < 3; ++i)
        id += randomDigit();

    id += "-";

    for (int i = 0; i < 12; ++i)
        id += randomDigit();

    return id;
}

juce::String HVXRequestBase::makeLogPrefix (const juce::String& requestName, const juce::String& id)
{
    auto paddedName = requestName;

    // "Ping Test" has 9 characters and gets 13 dashes. A name longer than the width is kept whole,
    // so its prefix is wider than the others.
    while (paddedName.length() < logPrefixNameWidth)
        paddedName += "-";

    return "[" + paddedName + id.substring (0, logPrefixIdLength) + "] ";
}

juce::String HVXRequestBase::userAgentHeader()
{
    return juce::String ("User-Agent: Halvane Audio Client/") + JucePlugin_Name + "/" + JucePlugin_VersionString;
}

bool HVXRequestBase::isStopRequestedOnThisThread()
{
    // JUCE returns null on a thread that runs no pool job, so perform called there cannot be
    // stopped this way.
    auto* job = juce::ThreadPoolJob::getCurrentThreadPoolJob();
    return job != nullptr && job->shouldExit();
}

juce::String HVXRequestBase::logPrefix() const
{
    return makeLogPrefix (name, requestId);
}

void HVXRequestBase::log (LogLevel level, const juce::String& text) const
{
    // Takes its own use of the processor even when perform already holds one, so useProcessor has
    // to allow nesting on one thread. Without a processor the text is dropped.
    if (const auto use = useProcessor(); use && processorInterface != nullptr)
        processorInterface->getOrCreateLogger() << level << text;
}

//==============================================================================
juce::URL HVXRequestBase::buildURL() const
{
    // Works on a copy, and each with-call returns a new URL. The url member therefore stays free
    // of parameters, and every attempt builds its address afresh.
    juce::URL address (url);

    if (postBody.isNotEmpty())
        address = address.withPOSTData (postBody);

    const auto& keys = queryParameters.getAllKeys();
    const auto& values = queryParameters.getAllValues();

    for (int i = 0; i < keys.size(); ++i)
        address = address.withParameter (keys[i], values[i]);

    return address;
}

void HVXRequestBase::performWebRequest (HVXRequestResponse& response)
{
    prepareHeaders();
    const auto address = buildURL();

    // A copy, so that the content type is not added to the headers member again on a retry.
    auto lines = headers;

    if (contentType.isNotEmpty())
        lines.add ("Content-Type: " + contentType);

    // The false keeps the query parameters in the address and out of the request body.
    juce::WebInputStream stream (address, false);
    stream.withExtraHeaders (lines.joinIntoString ("\r\n"))
        .withConnectionTimeout (connectionTimeoutMs)
        .withNumRedirectsToFollow (maxRedirects)
        .withCustomRequestCommand (usePost ? "POST" : "GET");

    // The HTTP client may report a connection even when none was made; it then has no status.
    if (! stream.connect (nullptr) || stream.getStatusCode() <= 0)
    {
        response = { HVXRequestStatus::NetworkFailure, std::nullopt, std::nullopt };
        return;
    }

    juce::MemoryBlock body;

    if (readReplyBody (stream, body) == ReplyReading::tooLarge)
    {
        log (LogLevel::warn, logPrefix() + "reply refused: larger than " + juce::String ((juce::int64) maxReplyBytes) + " bytes");
        response = { HVXRequestStatus::BadStatus, std::nullopt, std::nullopt };
        return;
    }

    // A reply that broke off must not pass for a complete one. Not every HTTP client reports the
    // break as an error (Windows' WinINet ends the body quietly), so a body shorter than the length
    // that its headers declared counts as broken off too.
    const auto declaredLength = stream.getTotalLength();

    // With 5000 bytes declared and 3000 received, the reply counts as broken off. A negative
    // length means that none was declared, and then only the stream's error state decides.
    if (stream.isError() || (declaredLength >= 0 && (juce::int64) body.getSize() < declaredLength))
    {
        response = { HVXRequestStatus::NetworkFailure, std::nullopt, std::nullopt };
        return;
    }

    const auto code = stream.getStatusCode();
    const auto text = juce::String::fromUTF8 (static_cast<const char*> (body.getData()), (int) body.getSize());

    // Only httpOk is a success; a 204, for example, becomes BadStatus but keeps its code and text
    // for the callbacks and the failure log.
    response = { code == HVXRequestResponse::httpOk ? HVXRequestStatus::Success : HVXRequestStatus::BadStatus,
                 code, text };
}

void HVXRequestBase::performDownload (HVXRequestResponse& response)
{
    // Checked before the disk is touched, so a job stopped in time leaves an existing target
    // alone.
    if (isStopRequestedOnThisThread())
    {
        response = { HVXRequestStatus::EarlyTermination, std::nullopt, std::nullopt };
        return;
    }

    const auto folder = targetFile.getParentDirectory();

    if (! folder.isDirectory())
        folder.createDirectory();

    if (! hvx::checkFolderWriteAccess (targetFile))
    {
        response = { HVXRequestStatus::PermissionsFailure, std::nullopt, std::nullopt };
        return;
    }

    // The old copy goes before the transfer starts, so callers cannot count on it surviving a
    // failed or stopped download.
    if (targetFile.existsAsFile())
        targetFile.deleteFile();

    // Declared in this order so that the download (which writes the temporary file on its own
    // thread and signals the listener) is stopped and gone before either of them.
    juce::TemporaryFile temporary (targetFile);
    DownloadFinishSignal finishSignal;

    auto address = buildURL();
    auto task = address.downloadToFile (temporary.getFile(),
                                        juce::URL::DownloadTaskOptions().withUsePost (usePost).withListener (&finishSignal));

    // No task means that the download could not start. The cause is narrowed down step by step: an
    // unwritable temporary file gives FileFailure, an address that does not answer gives
    // NetworkFailure, and anything else stays Unknown.
    if (task == nullptr)
    {
        if (! canWriteFile (temporary.getFile()))
        {
            response = { HVXRequestStatus::FileFailure, std::nullopt, std::nullopt };
            return;
        }

        juce::WebInputStream probe (address, usePost);
        const auto connected = probe.connect (nullptr) && probe.getStatusCode() > 0;
        response = { connected ? HVXRequestStatus::Unknown : HVXRequestStatus::NetworkFailure, std::nullopt, std::nullopt };
        return;
    }

    // The wait looks at the job's stop request between short waits for the finish signal, so it
    // neither keeps a processor busy nor misses a stop for long.
    auto stopped = false;

    // wait returns false when the interval passes without a signal, so the stop request is looked
    // at about every 10 ms. If the finish signal comes first, the loop ends without that check.
    while (! finishSignal.event.wait (downloadPollIntervalMs))
    {
        if (isStopRequestedOnThisThread())
        {
            stopped = true;
            break;
        }
    }

    // The stop is tested first because a task that has not finished has no final error state or
    // status to judge.
    if (stopped)
        response = { HVXRequestStatus::EarlyTermination, std::nullopt, std::nullopt };
    else if (task->hadError())
        response = { HVXRequestStatus::NetworkFailure, std::nullopt, std::nullopt };
    else if (task->statusCode() == HVXRequestResponse::httpOk)
    {
        // The task has to be gone before the move, so that nothing of the download still uses the
        // temporary file.
        task.reset();
        response = temporary.overwriteTargetFileWithTemporary()
                       ? HVXRequestResponse { HVXRequestStatus::Success, HVXRequestResponse::httpOk, std::nullopt }
                       : HVXRequestResponse { HVXRequestStatus::FileFailure, std::nullopt, std::nullopt };
    }
    else
        response = { HVXRequestStatus::BadStatus, task->statusCode(), std::nullopt };

    // Ends a stopped transfer while the signal and the temporary file still exist. After a success
    // the task is already null and this does nothing.
    task.reset();
}

//==============================================================================
bool HVXRequestBase::runAttempt (HVXRequestResponse& response)
{
    switch (kind.value_or (HVXRequestKind::Web))
    {
        case HVXRequestKind::Web:
            performWebRequest (response);
            return true;

        case HVXRequestKind::Download:
            performDownload (response);
            return true;

        // Answering false ends the loop in perform after one call, so shouldRetry is not asked for
        // a custom request.
        case HVXRequestKind::Custom:
            response = performCustom();
            return false;
    }

    // A kind outside the three leaves the response as it was.
    return false;
}

bool HVXRequestBase::isFinalAttempt (const HVXRequestResponse& response)
{
    // The order matters to overrides: shouldRetry is not asked after a success or a stop, but it
    // is asked again after a failed second attempt, because hasRetried is tested last.
    return response.isSuccessful()
           || isStopRequestedOnThisThread()
           || ! shouldRetry (response)
           || hasRetried;
}

HVXRequestResponse HVXRequestBase::perform()
{
    log (LogLevel::info, logPrefix() + "starting");

    HVXRequestResponse response;
    const auto startMs = juce::Time::getMillisecondCounterHiRes();

    // If the first attempt returns 503 and shouldRetry agrees, hasRetried is set and a second
    // attempt runs; whatever that one returns is final. The second response replaces the first
    // completely.
    while (runAttempt (response) && ! isFinalAttempt (response))
    {
        auto line = logPrefix() + "retrying after response status " + getRequestStatusName (response.status);

        if (response.code.has_value())
            line << " code=" << *response.code;

        log (LogLevel::warn, line);
        hasRetried = true;
    }

    const auto elapsedMs = juce::Time::getMillisecondCounterHiRes() - startMs;
    log (LogLevel::debug, logPrefix() + "processed in " + juce::String (elapsedMs, 1) + "ms");

    // Stored before the callbacks and the failure log, which both read the outcome from this
    // member and not from the local variable.
    lastResponse = response;

    // Everything from here reaches the processor: a request abandoned while it waited on the
    // network (its processor is gone) ends here.
    const auto use = useProcessor();

    // The caller still gets the response, but callbacks, failure log and report are left out. The
    // use stays in scope until perform returns and so covers all three.
    if (! use)
        return response;

    log (LogLevel::trace, logPrefix() + "completed with status " + getRequestStatusName (response.status)
                              + "; dispatching callbacks");

    dispatchCallbacks();

    if (! response.isSuccessful())
        HVXRequestFailureLog::write (*this);

    // A stopped job has still had its callbacks and failure entry by now; only the manager is not
    // told, so the outcome of a stopped job does not reach the connection state.
    if (! isStopRequestedOnThisThread())
        reportToRequestManager (response);

    log (LogLevel::info, logPrefix() + "finished");
    return response;
}

void HVXRequestBase::dispatchCallbacks()
{
    // Only a request that set both callbacks gets either.
    if (onSuccess == nullptr || onFailure == nullptr)
        return;

    // Needs lastResponse to hold a value, which perform ensures just before the call.
    if (lastResponse->isSuccessful())
        onSuccess (*lastResponse);
    else
        onFailure (*lastResponse);
}

void HVXRequestBase::reportToRequestManager (const HVXRequestResponse& response)
{
    if (processorInterface == nullptr)
        return;

    if (auto* requestManager = processorInterface->getRequestManager())
        requestManager->onRequestResponse (*this, response);
}

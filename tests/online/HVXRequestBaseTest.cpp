/*
 * Checks the life of an HTTP request, from its id and headers through its attempts to the response
 * and callbacks. The first tests need neither a processor nor a server. The others share a fixture
 * in which a scripted request is pointed at a local server with prepared replies, is run directly
 * with perform(), and is then judged by its response, the callback counts, what the server
 * received and the product log. Downloads are also judged by the files left in their folder. The
 * last test runs its request on a thread pool instead, so that it can be stopped half way.
 */
#include "foundation/HVXThreadPoolManager.h"
#include "online/HVXRequestBase.h"
#include "online/HVXRequestManager.h"
#include "OnlineTestSupport.h"
#include "support/JuceTestEnvironment.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>

namespace
{
using namespace varnel::test;

// The expected value of the User-Agent header, without the header's name. Web requests must send
// exactly this, and downloads must send something else.
const juce::String productUserAgent = juce::String ("Halvane Audio Client/") + JucePlugin_Name + "/" + JucePlugin_VersionString;

// Copies the UTF-8 bytes without the terminating zero, so the block can be compared byte for byte
// with a downloaded file.
juce::MemoryBlock blockOf (const juce::String& text)
{
    return { text.toRawUTF8(), text.getNumBytesAsUTF8() };
}

int countOccurrences (const juce::String& text, const juce::String& part)
{
    int count = 0;

    // The search resumes one character after the start of the last match, so overlapping matches
    // count too: "aa" is found twice in "aaa".
    for (auto index = text.indexOf (part); index >= 0; index = text.indexOf (index + 1, part))
        ++count;

    return count;
}

TEST (RequestIdentity, IdentifiersHeadersKeysAndLogPrefixes)
{
    // A fixed seed makes the 500 ids the same on each run, so a failure can be repeated.
    juce::Random random (1234);
    // Besides the grouping and the lower-case digits, this fixes the version digit 4 and limits
    // the variant digit to 8, 9, a or b, as a random UUID requires.
    const std::regex uuidV4 ("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");
    std::set<std::string> seen;

    for (int i = 0; i < 500; ++i)
    {
        const auto id = HVXRequestBase::createRequestId (random).toStdString();
        EXPECT_TRUE (std::regex_match (id, uuidV4)) << id;
        seen.insert (id);
    }

    // The set drops duplicates, so a size of 500 means that no id came up twice.
    EXPECT_EQ (seen.size(), 500u);

    ScriptedRequest request (nullptr, "Ping Test");
    EXPECT_TRUE (std::regex_match (request.requestId.toStdString(), uuidV4));
    ASSERT_EQ (request.headers.size(), 2);
    EXPECT_EQ (request.headers[0], "User-Agent: " + productUserAgent);
    EXPECT_EQ (request.headers[1], "X-Request-ID: " + request.requestId);
    EXPECT_EQ (request.getJobName(), "Ping Test");
    EXPECT_EQ (request.describe(), ("RequestID=" + request.requestId + "_ThreadPoolType=0").toStdString());
    request.poolIndex = 2;
    EXPECT_EQ (request.describe(), ("RequestID=" + request.requestId + "_ThreadPoolType=2").toStdString());

    const juce::String id ("0123abcd-ef01-4234-8567-89abcdef0123");
    // The name is filled up with dashes to 22 characters and followed by the first 8 characters of
    // the id: "Ping Test" has 9, so 13 dashes follow. A name of exactly 22 gets none, a longer one
    // is kept whole, and an empty one becomes 22 dashes.
    const struct
    {
        juce::String name, expected;
    } prefixes[] = {
        { "Ping Test", "[Ping Test-------------0123abcd] " },
        { "Exactly twenty-two ch.", "[Exactly twenty-two ch.0123abcd] " },
        { "A name well beyond twenty-two characters", "[A name well beyond twenty-two characters0123abcd] " },
        { "", "[----------------------0123abcd] " },
    };

    for (const auto& c : prefixes)
        EXPECT_EQ (HVXRequestBase::makeLogPrefix (c.name, id), c.expected);

    // An id with fewer than 8 characters is used as it is, without padding.
    EXPECT_EQ (HVXRequestBase::makeLogPrefix ("Short id", "abc"), "[Short id--------------abc] ");
}

// The constructor settles contradictions between status and code. Success turns a missing or
// different code into 200, a network failure drops the code it was given, and Unknown with a code
// such as 503 becomes BadStatus. A file failure without a code stays as it is.
TEST (RequestResponse, PartsAreKeptConsistent)
{
    const struct
    {
        HVXRequestStatus status;
        std::optional<int> code;
        HVXRequestStatus expectedStatus;
        std::optional<int> expectedCode;
    } cases[] = {
        { HVXRequestStatus::Success, std::nullopt, HVXRequestStatus::Success, 200 },
        { HVXRequestStatus::Success, 404, HVXRequestStatus::Success, 200 },
        { HVXRequestStatus::NetworkFailure, 200, HVXRequestStatus::NetworkFailure, std::nullopt },
        { HVXRequestStatus::Unknown, 503, HVXRequestStatus::BadStatus, 503 },
        { HVXRequestStatus::FileFailure, std::nullopt, HVXRequestStatus::FileFailure, std::nullopt },
    };

    for (const auto& c : cases)
    {
        const HVXRequestResponse response (c.status, c.code, std::nullopt);
        EXPECT_EQ (response.status, c.expectedStatus);
        EXPECT_EQ (response.code, c.expectedCode);
    }

    EXPECT_EQ (getRequestStatusName (HVXRequestStatus::JSONParseFailure), "JSONParseFailure");
    // A value outside the enumeration must still give a printable name, because the status ends up
    // in log lines.
    EXPECT_EQ (getRequestStatusName (static_cast<HVXRequestStatus> (42)), "UNKNOWN REASON");
}

//==============================================================================
class RequestEngineTest : public ::testing::Test
{
protected:
    // The request is bound to the fixture's processor and server but not started. The caller can
    // still change its fields before perform().
    std::shared_ptr<ScriptedRequest> makeRequest (const juce::String& path, const juce::String& requestName = "Scripted Request")
    {
        auto request = std::make_shared<ScriptedRequest> (&processor, requestName);
        request->url = server.getBaseAddress() + path;
        return request;
    }

    // Turns retries on, unlike makeRequest(), so a download that fails in these tests is normally
    // attempted twice.
    std::shared_ptr<ScriptedRequest> makeDownload (const juce::String& path, const juce::File& target)
    {
        auto request = makeRequest (path, "Download Request");
        request->kind = HVXRequestKind::Download;
        request->targetFile = target;
        request->retries = true;
        return request;
    }

    juce::File downloadFolder() const
    {
        return processor.getTempDataRoot().getRoot().getChildFile ("downloads");
    }

    // Lists plain files directly in the folder and does not look into subfolders. A partial or
    // temporary file left by a download would show up here beside the target.
    juce::StringArray filesIn (const juce::File& folder) const
    {
        juce::StringArray names;

        for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFiles))
            names.add (entry.getFile().getFileName());

        return names;
    }

    // Members are destroyed in reverse order, so the server goes first and the processor outlives
    // it.
    TestProcessor processor;
    LocalHttpServer server;
};

TEST_F (RequestEngineTest, WebRequestsSendTheirHeadersInOrderAndTheirParametersInTheQuery)
{
    const struct
    {
        bool usePost;
        juce::String body, contentType;
    } cases[] = {
        { false, {}, {} },
        { true, "{\"event_name\":\"x\"}", "application/json" },
    };

    server.setReply ("/api/thing", ScriptedReply::json ("{\"ok\":true}"));

    for (const auto& c : cases)
    {
        // The server keeps its count over both rounds, so each round compares with the number
        // before it.
        const auto before = server.getNumRequests();
        auto request = makeRequest ("/api/thing");
        request->usePost = c.usePost;
        request->postBody = c.body;
        request->contentType = c.contentType;
        request->queryParameters.set ("product_version", "1.4.0");
        // The space and the ampersand need escaping. Sent raw, the ampersand would end the value
        // after "a b" and start another parameter.
        request->queryParameters.set ("note", "a b&c");

        const auto response = request->perform();

        EXPECT_EQ (response.status, HVXRequestStatus::Success);
        EXPECT_EQ (response.code, 200);
        EXPECT_EQ (response.text, juce::String ("{\"ok\":true}"));
        EXPECT_EQ (request->successCalls.load(), 1);
        EXPECT_EQ (request->failureCalls.load(), 0);
        ASSERT_TRUE (request->lastResponse.has_value());
        EXPECT_EQ (request->lastResponse->text, response.text);

        ASSERT_EQ (server.getNumRequests(), before + 1);
        const auto received = server.getRequests().back();
        EXPECT_EQ (received.method, c.usePost ? "POST" : "GET");
        EXPECT_EQ (received.path, "/api/thing");
        const auto parameters = received.getQueryParameters();
        EXPECT_EQ (parameters.getAllKeys(), juce::StringArray ({ "product_version", "note" }));
        EXPECT_EQ (parameters["product_version"], "1.4.0");
        EXPECT_EQ (parameters["note"], "a b&c");
        EXPECT_EQ (received.getBodyText(), c.body);

        // Counting the header as well as reading it catches one that is sent twice, for instance
        // by the HTTP layer adding its own.
        EXPECT_EQ (received.countHeaders ("User-Agent"), 1);
        EXPECT_EQ (received.getHeader ("User-Agent"), productUserAgent);
        EXPECT_EQ (received.countHeaders ("X-Request-ID"), 1);
        EXPECT_EQ (received.getHeader ("X-Request-ID"), request->requestId);
        EXPECT_LT (received.indexOfHeader ("User-Agent"), received.indexOfHeader ("X-Request-ID"));

        if (c.contentType.isNotEmpty())
        {
            EXPECT_EQ (received.countHeaders ("Content-Type"), 1);
            EXPECT_EQ (received.getHeader ("Content-Type"), c.contentType);
            EXPECT_LT (received.indexOfHeader ("X-Request-ID"), received.indexOfHeader ("Content-Type"));
        }
    }

    // A request performed directly still tells the request manager.
    EXPECT_TRUE (processor.getRequestManager()->isConnectionKnown());
    EXPECT_TRUE (processor.getRequestManager()->isConnected());

    const auto log = readProductLog();
    EXPECT_TRUE (log.contains ("starting"));
    EXPECT_TRUE (log.contains ("finished"));
}

// Even another 2xx answer counts as a failure. The code and the text of the 201 reply are still
// handed on, and the single server request shows that nothing was retried.
TEST_F (RequestEngineTest, AnAnswerOtherThan200IsABadStatusWithTheFailureLog)
{
    server.setReply ("/created", ScriptedReply::withStatus (201, "made it"));
    auto request = makeRequest ("/created");

    const auto response = request->perform();

    EXPECT_EQ (response.status, HVXRequestStatus::BadStatus);
    EXPECT_EQ (response.code, 201);
    EXPECT_EQ (response.text, juce::String ("made it"));
    EXPECT_EQ (request->successCalls.load(), 0);
    EXPECT_EQ (request->failureCalls.load(), 1);
    EXPECT_EQ (server.getNumRequests ("/created"), 1);
    EXPECT_TRUE (readProductLog().contains (request->logPrefix() + "request failed. status=BadStatus code=201"));
}

TEST_F (RequestEngineTest, AFailedAttemptIsMadeOnceMoreOnlyWhenTheRequestAsksForIt)
{
    server.setReply ("/broken", ScriptedReply::withStatus (500, "oops"));
    const auto closedAddress = "http://127.0.0.1:" + juce::String (LocalHttpServer::findClosedPort()) + "/x";

    // Crosses two kinds of failure with and without a retry. With the closed port no request
    // reaches the server, so there the retry shows up in the log and not in the server's count.
    const struct
    {
        bool closedPort, retries;
        HVXRequestStatus status;
        int serverRequests, retryLines;
    } cases[] = {
        { false, false, HVXRequestStatus::BadStatus, 1, 0 },
        { false, true, HVXRequestStatus::BadStatus, 2, 1 },
        { true, false, HVXRequestStatus::NetworkFailure, 0, 0 },
        { true, true, HVXRequestStatus::NetworkFailure, 0, 1 },
    };

    for (const auto& c : cases)
    {
        const auto before = server.getNumRequests ("/broken");
        auto request = makeRequest ("/broken");
        request->retries = c.retries;

        if (c.closedPort)
            request->url = closedAddress;

        const auto response = request->perform();

        EXPECT_EQ (response.status, c.status);
        EXPECT_EQ (response.code.has_value(), ! c.closedPort);
        EXPECT_EQ (response.text.has_value(), ! c.closedPort);
        // The failure callback comes once for the whole request, after the last attempt, and not
        // once for each attempt.
        EXPECT_EQ (request->failureCalls.load(), 1);
        EXPECT_EQ (request->hasRetried, c.retries);
        EXPECT_EQ (server.getNumRequests ("/broken") - before, c.serverRequests);
        // The log is shared by all rows, so the request's own prefix, which contains part of its
        // id, keeps the lines of the other rows out of the count.
        EXPECT_EQ (countOccurrences (readProductLog(), request->logPrefix() + "retrying after response status "), c.retryLines);
    }

    EXPECT_TRUE (readProductLog().contains ("retrying after response status BadStatus code=500"));
    // The line break directly after the status shows that no code is written when there was no
    // answer to take one from.
    EXPECT_TRUE (readProductLog().contains ("retrying after response status NetworkFailure\n"));
}

// The limit is inclusive: a reply of 1048576 bytes is taken whole, and one byte more is refused.
// The refusal is a BadStatus without code or text, although the server did answer. A reply that
// breaks off is a NetworkFailure, and the part that did arrive is not handed on.
TEST_F (RequestEngineTest, RepliesThatBreakOffOrExceedTheCapAreNotTaken)
{
    const auto cap = HVXRequestBase::maxReplyBytes;
    server.setReply ("/at-cap", ScriptedReply::oversized (cap));
    server.setReply ("/over-cap", ScriptedReply::oversized (cap + 1));
    server.setReply ("/cut", ScriptedReply::truncated ("{\"version\":", 200));

    auto atCap = makeRequest ("/at-cap");
    const auto atCapResponse = atCap->perform();
    EXPECT_EQ (atCapResponse.status, HVXRequestStatus::Success);
    ASSERT_TRUE (atCapResponse.text.has_value());
    EXPECT_EQ ((size_t) atCapResponse.text->length(), cap);

    auto overCap = makeRequest ("/over-cap");
    const auto overCapResponse = overCap->perform();
    EXPECT_EQ (overCapResponse.status, HVXRequestStatus::BadStatus);
    EXPECT_FALSE (overCapResponse.code.has_value());
    EXPECT_FALSE (overCapResponse.text.has_value());
    EXPECT_EQ (overCap->failureCalls.load(), 1);
    EXPECT_TRUE (readProductLog().contains (overCap->logPrefix() + "reply refused: larger than 1048576 bytes"));

    auto cut = makeRequest ("/cut");
    const auto cutResponse = cut->perform();
    EXPECT_EQ (cutResponse.status, HVXRequestStatus::NetworkFailure);
    EXPECT_FALSE (cutResponse.text.has_value());
}

// Starting at /r1 takes three redirects to reach /final, and starting at /r0 takes four.
TEST_F (RequestEngineTest, AtMostThreeRedirectsAreFollowed)
{
    server.setReply ("/r0", ScriptedReply::redirect ("/r1"));
    server.setReply ("/r1", ScriptedReply::redirect ("/r2"));
    server.setReply ("/r2", ScriptedReply::redirect ("/r3"));
    server.setReply ("/r3", ScriptedReply::redirect ("/final"));
    server.setReply ("/final", ScriptedReply::withStatus (200, "arrived"));

    auto threeHops = makeRequest ("/r1");
    const auto response = threeHops->perform();
    EXPECT_EQ (response.status, HVXRequestStatus::Success);
    EXPECT_EQ (response.text, juce::String ("arrived"));

    auto fourHops = makeRequest ("/r0");
    EXPECT_FALSE (fourHops->perform().isSuccessful());
    // The one request comes from the three-hop run, so the other run stopped before it reached
    // /final.
    EXPECT_EQ (server.getNumRequests ("/final"), 1);
}

TEST_F (RequestEngineTest, CustomKindsAndCallbacks)
{
    // A custom request answers what its own operation answers.
    auto custom = makeRequest ("/never");
    custom->kind = HVXRequestKind::Custom;
    // No code is given here, yet perform() answers 200, because a successful response is completed
    // with that code when it is built.
    custom->customResponse = { HVXRequestStatus::Success, std::nullopt, std::nullopt };
    EXPECT_EQ (custom->perform().code, 200);
    EXPECT_EQ (custom->successCalls.load(), 1);

    // A kind outside the three leaves the response Unknown, which takes the failure path.
    auto strange = makeRequest ("/never");
    strange->kind = static_cast<HVXRequestKind> (7);
    EXPECT_EQ (strange->perform().status, HVXRequestStatus::Unknown);
    EXPECT_EQ (strange->failureCalls.load(), 1);
    EXPECT_TRUE (readProductLog().contains (strange->logPrefix() + "request failed. status=Unknown"));
    // Neither the custom request nor the one with the odd kind went to the network, although both
    // had a URL.
    EXPECT_EQ (server.getNumRequests(), 0);

    // With one callback missing, neither is called.
    server.setReply ("/ok", ScriptedReply::withStatus (200));
    int calls = 0;
    auto halfSet = makeRequest ("/ok");
    // The request itself succeeds, so the count stays at 0 because onFailure is missing and not
    // because of the outcome.
    halfSet->onSuccess = [&calls] (const HVXRequestResponse&) { ++calls; };
    halfSet->onFailure = nullptr;
    EXPECT_TRUE (halfSet->perform().isSuccessful());
    EXPECT_EQ (calls, 0);
}

//==============================================================================
TEST_F (RequestEngineTest, DownloadsReplaceTheTargetAndSendNoExtraHeaders)
{
    // The space after \x02 is needed: a letter a to f directly behind it would be read as another
    // digit of the escape.
    const auto installer = blockOf ("installer bytes \x01\x02 and more");
    server.setReply ("/file.exe", ScriptedReply::bytes (installer));

    const auto target = downloadFolder().getChildFile ("nested").getChildFile ("Varnel Filter v1.5.0.exe");
    ASSERT_TRUE (target.getParentDirectory().createDirectory());
    // An existing file with other content shows that the download replaces it and neither appends
    // to it nor fails because of it.
    ASSERT_TRUE (target.replaceWithText ("old installer"));

    auto request = makeDownload ("/file.exe", target);
    request->queryParameters.set ("channel", "stable");
    const auto response = request->perform();

    EXPECT_EQ (response.status, HVXRequestStatus::Success);
    EXPECT_EQ (response.code, 200);
    EXPECT_FALSE (response.text.has_value());
    EXPECT_EQ (request->successCalls.load(), 1);

    juce::MemoryBlock written;
    ASSERT_TRUE (target.loadFileAsData (written));
    EXPECT_EQ (written, installer);
    // The target must be the only file in its folder, so nothing temporary may stay behind after a
    // success.
    EXPECT_EQ (filesIn (target.getParentDirectory()), juce::StringArray ({ target.getFileName() }));

    const auto received = server.getRequests().back();
    EXPECT_EQ (received.method, "GET");
    EXPECT_EQ (received.query, "channel=stable");
    // The headers prepared in the request are left out for a download, so neither its id nor the
    // product's User-Agent reaches the server.
    EXPECT_EQ (received.countHeaders ("X-Request-ID"), 0);
    EXPECT_NE (received.getHeader ("User-Agent"), productUserAgent);

    // A missing folder is created.
    auto intoNewFolder = makeDownload ("/file.exe", downloadFolder().getChildFile ("fresh").getChildFile ("a.exe"));
    EXPECT_TRUE (intoNewFolder->perform().isSuccessful());
    EXPECT_TRUE (intoNewFolder->targetFile.existsAsFile());
}

TEST_F (RequestEngineTest, AFailedDownloadIsTriedOnceMoreAndLeavesNoFileBehind)
{
    const auto payload = blockOf ("payload");
    // The queued reply is used up first, and the standing one set on the next line answers after
    // it. The first attempt therefore gets a 500 and the second the payload, which makes the
    // download succeed with two requests.
    server.queueReply ("/flaky", ScriptedReply::withStatus (500));
    server.setReply ("/flaky", ScriptedReply::bytes (payload));
    server.setReply ("/missing", ScriptedReply::withStatus (404, "not here"));
    server.setReply ("/cut", ScriptedReply::truncated ("part", 1000));
    const auto closedAddress = "http://127.0.0.1:" + juce::String (LocalHttpServer::findClosedPort()) + "/x";

    const struct
    {
        juce::String path;
        bool closedPort;
        HVXRequestStatus status;
        std::optional<int> code;
        int serverRequests;
    } cases[] = {
        { "/flaky", false, HVXRequestStatus::Success, 200, 2 },
        { "/missing", false, HVXRequestStatus::BadStatus, 404, 2 },
        { "/cut", false, HVXRequestStatus::NetworkFailure, std::nullopt, 2 },
        { "/none", true, HVXRequestStatus::NetworkFailure, std::nullopt, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.path.toStdString());
        // Dropping the leading slash gives each case a folder of its own, such as "flaky", so
        // files left by one case cannot hide in the list of another.
        const auto folder = downloadFolder().getChildFile (c.path.substring (1));
        const auto target = folder.getChildFile ("installer.exe");
        auto request = makeDownload (c.path, target);

        if (c.closedPort)
            request->url = closedAddress;

        const auto response = request->perform();

        EXPECT_EQ (response.status, c.status);
        EXPECT_EQ (response.code, c.code);
        EXPECT_TRUE (request->hasRetried);
        EXPECT_EQ (server.getNumRequests (c.path), c.serverRequests);
        EXPECT_EQ (countOccurrences (readProductLog(), request->logPrefix() + "retrying after response status "), 1);
        // A failed download must leave its folder without files, even after part of the body
        // arrived, as with /cut.
        EXPECT_EQ (filesIn (folder), response.isSuccessful() ? juce::StringArray ({ "installer.exe" }) : juce::StringArray());
    }
}

// The folder is checked before anything is sent, so the server sees no request. The request
// manager must not draw a conclusion about the connection from a failure that happened on the
// local disk.
TEST_F (RequestEngineTest, ADownloadWhoseFolderCannotBeMadeIsAPermissionsFailure)
{
    server.setReply ("/file.exe", ScriptedReply::bytes (blockOf ("x")));

    // A file stands where the target's folder should be.
    const auto blocker = downloadFolder().getChildFile ("blocker");
    ASSERT_TRUE (blocker.create().wasOk());

    auto request = makeDownload ("/file.exe", blocker.getChildFile ("installer.exe"));
    const auto response = request->perform();

    EXPECT_EQ (response.status, HVXRequestStatus::PermissionsFailure);
    EXPECT_FALSE (response.code.has_value());
    EXPECT_EQ (server.getNumRequests(), 0);
    EXPECT_TRUE (readProductLog().contains ("PARENT DOES NOT EXIST OR IS NOT DIRECTORY: " + blocker.getFullPathName()));
    EXPECT_FALSE (processor.getRequestManager()->isConnectionKnown());
}

TEST_F (RequestEngineTest, ADownloadStoppedWhileComingInEndsEarlyAndLeavesNothing)
{
    juce::MemoryBlock body (256 * 1024);
    // JUCE does not clear a MemoryBlock created with a size, so filling it gives the body defined
    // content.
    body.fillWith ('z');
    server.setReply ("/slow.exe", ScriptedReply::held (body, 1000));

    const auto folder = downloadFolder().getChildFile ("stopped");
    auto request = makeDownload ("/slow.exe", folder.getChildFile ("installer.exe"));

    auto& pools = processor.getThreadPoolManagerObject();
    pools.addJob (request, {}, {});
    // Waits until the server is in the middle of its reply. Stopping earlier could catch the job
    // before the transfer began and would not test an interrupted download.
    ASSERT_TRUE (server.waitUntilHolding (10000));

    // Asks the running job to stop and waits for it.
    pools.removeJobs (request->poolIndex, { request }, 10000);

    ASSERT_TRUE (request->lastResponse.has_value());
    EXPECT_EQ (request->lastResponse->status, HVXRequestStatus::EarlyTermination);
    // Being stopped is not treated as a failed attempt: makeDownload() turned retries on, and
    // still no second attempt is made. The stop also says nothing about the connection, which
    // stays unknown.
    EXPECT_FALSE (request->hasRetried);
    EXPECT_EQ (filesIn (folder), juce::StringArray());
    EXPECT_FALSE (processor.getRequestManager()->isConnectionKnown());
}
} // namespace

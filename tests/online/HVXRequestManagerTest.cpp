/*
 * Exercises HVXRequestManager in two ways. Some tests queue real requests against a
 * LocalHttpServer and pump the message loop until the expected messages arrive, which covers
 * duplicates, the start and end of a busy period and the ping request. Others skip the network and
 * hand responses straight to onRequestResponse, then compare the connection state, the queued
 * issues and the posted messages. A recorder must exist before the request or response it watches,
 * because a message posted earlier would be missed.
 */
#include "foundation/HVXActionableIssueManager.h"
#include "foundation/HVXLogger.h"
#include "online/HVXIssueConnectionFailed.h"
#include "online/HVXIssueMaintenanceMode.h"
#include "online/HVXPingTestRequest.h"
#include "online/HVXRequestManager.h"
#include "OnlineTestSupport.h"
#include "support/JuceTestEnvironment.h"

#include <gtest/gtest.h>

namespace
{
using namespace varnel::test;

const juce::StringArray queueMessages { MessageNames::networkingRequestsStarted, MessageNames::requestFinished,
                                        MessageNames::allNetworkingRequestsCompleted };
const juce::StringArray connectionMessages { MessageNames::networkConnectionGained, MessageNames::networkConnectionLost };

// Each test gets a fresh processor, and with it a manager whose connection state is still unknown.
// processor has to stay declared before manager, because the reference is bound to an object that
// processor hands out.
class RequestManagerTest : public ::testing::Test
{
protected:
    std::shared_ptr<ScriptedRequest> makeRequest (const juce::String& path, bool background = false)
    {
        auto request = std::make_shared<ScriptedRequest> (&processor);
        request->url = server.getBaseAddress() + path;
        request->background = background;
        return request;
    }

    // Waits for the recorder to hold an end message. A recorder that already saw an earlier busy
    // period would end the wait at once, so use a new one for each period.
    bool pumpUntilIdle (MessageRecorder& recorder)
    {
        return pumpMessagesUntil ([&] { return recorder.count (MessageNames::allNetworkingRequestsCompleted) > 0; }, 10000);
    }

    juce::StringArray queuedIssueTitles()
    {
        juce::StringArray titles;

        for (const auto& issue : processor.getActionableIssueManager()->getIssues())
            titles.add (issue->getTitle());

        return titles;
    }

    TestProcessor processor;
    LocalHttpServer server;
    HVXRequestManager& manager = processor.getRequestManagerObject();
};

TEST_F (RequestManagerTest, TheSameRequestAddedTwiceIsQueuedAndStartedOnce)
{
    // The notice about the duplicate is looked up in the log at the end, so the threshold is set
    // to debug first.
    processor.getLogger()->setLogLevel ((int) LogLevel::debug);
    server.setReply ("/ping", ScriptedReply::withStatus (200));
    MessageRecorder recorder (processor, queueMessages);

    auto request = makeRequest ("/ping");
    // Adding a duplicate is not an error: addRequest hands back the same pointer both times. The
    // queue length is checked before pumping, while the request is still counted.
    EXPECT_EQ (manager.addRequest (request), request);
    EXPECT_EQ (manager.addRequest (request), request);
    EXPECT_EQ (manager.getNumQueuedRequests(), 1);

    ASSERT_TRUE (pumpUntilIdle (recorder));
    EXPECT_EQ (server.getNumRequests ("/ping"), 1);
    EXPECT_EQ (manager.getNumQueuedRequests(), 0);
    // The match is made on the request id and thread pool type, not on the address, so two
    // separate requests to one path both run, as the next test relies on.
    EXPECT_TRUE (readProductLog().contains ("request ignored due to matching data string: RequestID="
                                            + request->requestId + "_ThreadPoolType=0"));
}

TEST_F (RequestManagerTest, BusyPeriodsAreBracketedByTheirMessages)
{
    server.setReply ("/a", ScriptedReply::withStatus (200));

    const struct
    {
        bool firstBackground;
        int numRequests;
        int expectedStarted;
    } cases[] = {
        { false, 2, 1 }, // two foreground requests: one start, one end
        { true, 1, 0 },  // a usage event alone announces no start, but still the end
    };

    for (const auto& c : cases)
    {
        MessageRecorder recorder (processor, queueMessages);
        juce::StringArray ids;

        for (int i = 0; i < c.numRequests; ++i)
        {
            // Only the first request can be a background one, and the row that asks for this has
            // no other request, so its busy period consists of background work alone.
            auto request = makeRequest ("/a", i == 0 && c.firstBackground);
            ids.add (request->requestId);
            manager.addRequest (request);
        }

        ASSERT_TRUE (pumpUntilIdle (recorder));
        pumpMessages (250); // nothing more arrives once the queue is empty

        const auto names = recorder.names();
        EXPECT_EQ (recorder.count (MessageNames::networkingRequestsStarted), c.expectedStarted);
        EXPECT_EQ (recorder.count (MessageNames::requestFinished), c.numRequests);
        EXPECT_EQ (recorder.count (MessageNames::allNetworkingRequestsCompleted), 1);
        EXPECT_EQ (names[names.size() - 1], MessageNames::allNetworkingRequestsCompleted);

        if (c.expectedStarted > 0)
        {
            EXPECT_EQ (names[0], MessageNames::networkingRequestsStarted);
        }

        juce::StringArray finishedIds;

        for (const auto& message : recorder.received)
            if (message.name == MessageNames::requestFinished)
                finishedIds.add (message.args[0].toString());

        // Requests may finish in another order than they were added, so both lists are sorted
        // before they are compared.
        finishedIds.sort (false);
        ids.sort (false);
        EXPECT_EQ (finishedIds, ids);
    }
}

TEST_F (RequestManagerTest, TheConnectionStateFollowsTheResponsesThatTellReachability)
{
    enum Sender
    {
        usageEvent, // does not count
        ping,       // counts, suppresses the issue
        download    // counts, raises the issue
    };

    const auto response = [] (HVXRequestStatus status, std::optional<int> code) {
        HVXRequestResponse r;
        r.status = status;
        r.code = code;
        return r;
    };

    // The rows share one manager and run in order, each starting from the state the row before
    // left, so moving or removing a row changes what later ones should expect. issues lists the
    // whole queue after the step, messages only what that step posted. An issue comes with the
    // change to offline, not with each failure: once the ping has taken the state offline
    // silently, a failing download adds nothing, and after a 503 a plain network failure leaves
    // Maintenance Mode in place.
    const struct
    {
        const char* what;
        Sender sender;
        HVXRequestResponse response;
        bool known, connected;
        juce::StringArray issues, messages;
    } steps[] = {
        { "a usage event changes nothing", usageEvent, response (HVXRequestStatus::NetworkFailure, {}), false, false, {}, {} },
        { "a stopped download changes nothing", download, response (HVXRequestStatus::EarlyTermination, {}), false, false, {}, {} },
        // clang-format off
        { "the first offline response is posted, the ping raises no issue", ping, response (HVXRequestStatus::NetworkFailure, {}),
          true, false, {}, { MessageNames::networkConnectionLost } },
        // clang-format on
        { "a repeated outcome does nothing", download, response (HVXRequestStatus::NetworkFailure, {}), true, false, {}, {} },
        { "online again", ping, response (HVXRequestStatus::Success, 200), true, true, {}, { MessageNames::networkConnectionGained } },
        // clang-format off
        { "a 503 means maintenance", download, response (HVXRequestStatus::BadStatus, 503),
          true, false, { "Maintenance Mode" }, { MessageNames::networkConnectionLost } },
        // clang-format on
        { "offline stays offline", download, response (HVXRequestStatus::NetworkFailure, {}), true, false, { "Maintenance Mode" }, {} },
        // clang-format off
        { "an unreadable reply still proves the connection; recovery clears the issues", download,
          response (HVXRequestStatus::JSONParseFailure, {}), true, true, {}, { MessageNames::networkConnectionGained } },
        // clang-format on
        { "a server error proves the connection too", download, response (HVXRequestStatus::BadStatus, 404), true, true, {}, {} },
        // clang-format off
        { "any other status with 503 is maintenance", download, response (HVXRequestStatus::FileFailure, 503),
          true, false, { "Maintenance Mode" }, { MessageNames::networkConnectionLost } },
        { "a file failure without 503 says nothing", download, response (HVXRequestStatus::FileFailure, {}),
          true, false, { "Maintenance Mode" }, {} },
        // clang-format on
        { "back online", download, response (HVXRequestStatus::Success, 200), true, true, {}, { MessageNames::networkConnectionGained } },
        // clang-format off
        { "a lost connection seen by a download raises its issue", download, response (HVXRequestStatus::NetworkFailure, {}),
          true, false, { "Connection failed" }, { MessageNames::networkConnectionLost } },
        // clang-format on
    };

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.what);
        MessageRecorder recorder (processor, connectionMessages);

        ScriptedRequest request (&processor);
        // For these two flags a usage event gets false and false, a ping true and true, and a
        // download true and false.
        request.updatesConnectionState = step.sender != usageEvent;
        request.suppressesConnectionIssue = step.sender == ping;

        // On the message thread the messages arrive at once.
        manager.onRequestResponse (request, step.response);

        EXPECT_EQ (manager.isConnectionKnown(), step.known);
        EXPECT_EQ (manager.isConnected(), step.connected);
        EXPECT_EQ (queuedIssueTitles(), step.issues);
        EXPECT_EQ (recorder.names(), step.messages);
    }

    // The connection issues: texts and their one button.
    const auto issue = processor.getActionableIssueManager()->getIssues().front();
    // The issue read here is the one left by the last row, so that row must end with Connection
    // failed in the queue; with an empty queue the call to front() would be invalid.
    EXPECT_EQ (issue->getMessage(), "Please check your internet connection.");
    EXPECT_EQ (issue->getQuestion(), "");
    EXPECT_FALSE (issue->isCritical());
    ASSERT_EQ (issue->getButtonDescriptions().size(), 1u);
    EXPECT_EQ (issue->getButtonDescriptions()[0].text, "Dismiss");
    // True means that the issue is settled and may leave the queue.
    EXPECT_TRUE (issue->getButtonDescriptions()[0].onClick());
    EXPECT_EQ (HVXIssues::MaintenanceMode (nullptr).getMessage(), "We're in maintenance mode, please try again later.");
}

TEST_F (RequestManagerTest, TwoFailingDownloadsFromAnUnknownStateRaiseOneIssue)
{
    MessageRecorder recorder (processor, connectionMessages);

    for (int i = 0; i < 2; ++i)
    {
        // Relies on the flags ScriptedRequest starts with: the download counts for the state and
        // does not suppress the issue. The first failure turns unknown into offline, raising the
        // issue and posting the message; the second finds the state unchanged.
        ScriptedRequest download (&processor);
        manager.onRequestResponse (download, HVXRequestResponse (HVXRequestStatus::NetworkFailure, std::nullopt, std::nullopt));
    }

    EXPECT_EQ (queuedIssueTitles(), juce::StringArray ({ "Connection failed" }));
    EXPECT_EQ (recorder.names(), stringList ({ MessageNames::networkConnectionLost }));
}

TEST_F (RequestManagerTest, ThePingSetsTheFirstStateAgainstTheChosenServer)
{
    LocalHttpServer staging;
    server.setReply ("/api/v1/health", ScriptedReply::withStatus (200, "{}"));
    staging.setReply ("/api/v1/health", ScriptedReply::withStatus (200, "{}"));
    // The address must be set before a ping is made, since the ping's url is already filled in on
    // construction. The staging address ends in a slash, yet the url expected for it below has a
    // single slash before api.
    pointServiceAt (processor, server);
    processor.getGlobalInfoObject().setProperty (GlobalSettingsKeys::stagingServiceAddress, staging.getBaseAddress() + "/");

    MessageRecorder recorder (processor, connectionMessages);

    auto ping = std::make_shared<HVXPingTestRequest> (&processor);
    EXPECT_EQ (ping->url, server.getBaseAddress() + "/api/v1/health");
    EXPECT_TRUE (ping->suppressesConnectionIssue);
    manager.addRequest (ping);

    ASSERT_TRUE (pumpMessagesUntil ([&] { return recorder.count (MessageNames::networkConnectionGained) == 1; }, 10000));
    EXPECT_TRUE (manager.isConnected());
    ASSERT_EQ (server.getNumRequests ("/api/v1/health"), 1);
    EXPECT_EQ (server.getRequests()[0].method, "GET");

    // "POINT_TO_STAGING" chooses the other server.
    processor.getGlobalInfoObject().setProperty (GlobalSettingsKeys::pointToStaging, true);
    EXPECT_EQ (HVXPingTestRequest (&processor).url, staging.getBaseAddress() + "/api/v1/health");

    // Without a network the ping turns the state offline and raises no issue.
    processor.getGlobalInfoObject().setProperty (GlobalSettingsKeys::stagingServiceAddress,
                                                 "http://127.0.0.1:" + juce::String (LocalHttpServer::findClosedPort()));
    // The staging switch is still on, so this ping goes to the closed port, where the refused
    // connection takes the place of a missing network.
    manager.addRequest (std::make_shared<HVXPingTestRequest> (&processor));

    ASSERT_TRUE (pumpMessagesUntil ([&] { return recorder.count (MessageNames::networkConnectionLost) == 1; }, 10000));
    EXPECT_FALSE (manager.isConnected());
    EXPECT_EQ (queuedIssueTitles(), juce::StringArray());
}
} // namespace

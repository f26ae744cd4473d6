#include "foundation/HVXActionableIssueManager.h"
#include "foundation/HVXThreadPoolManager.h"
#include "online/HVXDownloadRequest.h"
#include "online/HVXDownloadUpdateJob.h"
#include "online/HVXInstallerFile.h"
#include "online/HVXIssueDownloadNewVersion.h"
#include "online/HVXIssueForcedVersionDownloadNotification.h"
#include "online/HVXIssueInstallNewVersion.h"
#include "online/HVXVersionRecords.h"
#include "OnlineTestSupport.h"
#include "support/JuceTestEnvironment.h"

#include <gtest/gtest.h>

namespace
{
using namespace varnel::test;

const juce::String latestPath ("/api/v2/products/varnel-filter/versions/latest");
const juce::String filePath ("/files/setup.exe");

// Runs in pool 0 until released, to keep the pool's threads busy.
class BlockingJob : public HVXThreadPoolJobBase
{
public:
    BlockingJob() : HVXThreadPoolJobBase ("Blocker") {}

    JobStatus runJob() override
    {
        started = true;

        while (! released.load() && ! shouldExit())
            gate.wait (5);

        return jobHasFinished;
    }

    std::atomic<bool> started { false }, released { false };
    juce::WaitableEvent gate;
};

TEST (DownloadAddress, OnlyHttpsOrTheServicesOwnAddressIsAccepted)
{
    const juce::String base ("http://127.0.0.1:5123");

    const struct
    {
        const char* address;
        bool accepted;
    } cases[] = {
        { "https://downloads.example.com/Varnel%20Filter.exe", true },
        { "HTTPS://downloads.example.com/x.exe", true },
        { "http://127.0.0.1:5123/files/setup.exe", true },
        { "http://127.0.0.1:5123", true },
        { "http://127.0.0.1:5124/files/setup.exe", false },
        { "http://127.0.0.1/files/setup.exe", false },
        { "http://downloads.example.com/x.exe", false },
        { "file:///etc/passwd", false },
        { "ftp://127.0.0.1:5123/x.exe", false },
        { "http://127.0.0.1:5123@evil.example/x.exe", false },
        { "https://user:secret@downloads.example.com/x.exe", false },
        { "//downloads.example.com/x.exe", false },
        { "", false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (HVXDownloadRequest::isAcceptableAddress (c.address, base), c.accepted) << c.address;

    HVXDownloadRequest request (nullptr);
    request.initialize ("https://x.example/a.exe", juce::File ("/tmp/a.exe"));
    EXPECT_EQ (request.name, "Download Request");
    EXPECT_EQ (request.kind.value_or (HVXRequestKind::Web), HVXRequestKind::Download);
    EXPECT_TRUE (request.shouldRetry ({}));
    EXPECT_FALSE (request.suppressesConnectionIssue);
}

class DownloadUpdateJobTest : public ::testing::Test
{
protected:
    DownloadUpdateJobTest()
    {
        pointServiceAt (processor, server);
        server.setReply (filePath, ScriptedReply::withStatus (200, installerBytes));
    }

    void replyWith (const juce::String& version, const juce::String& forced, const juce::String& address)
    {
        juce::String json ("{\"version\":\"" + version + "\",\"download_url_win\":\"" + address + "\"");

        if (forced.isNotEmpty())
            json << ",\"last_forced_update_version\":\"" << forced << "\"";

        server.setReply (latestPath, ScriptedReply::json (json + "}"));
    }

    juce::String fileAddress() const { return server.getBaseAddress() + filePath; }

    // Runs the job on this thread, as the pool would.
    void runJob()
    {
        HVXDownloadUpdateJob job (&processor);
        EXPECT_EQ (job.runJob(), juce::ThreadPoolJob::jobHasFinished);
    }

    void startForcedFlow()
    {
        queue().addIssue (std::make_shared<HVXIssues::ForcedVersionDownloadNotification> (&processor), false, false);
    }

    HVXActionableIssueManager& queue() { return processor.getActionableIssueManagerObject(); }

    template <typename T>
    std::vector<std::shared_ptr<T>> queuedOfType()
    {
        std::vector<std::shared_ptr<T>> found;

        for (const auto& issue : queue().getIssues())
            if (auto typed = std::dynamic_pointer_cast<T> (issue))
                found.push_back (typed);

        return found;
    }

    const juce::String installerBytes { "installer bytes" };
    TestProcessor processor;
    LocalHttpServer server;
    MessageRecorder messages { processor, { MessageNames::installerDownloadStarted, MessageNames::installerDownloadFinished, MessageNames::showActionableIssuePopup } };
};

TEST_F (DownloadUpdateJobTest, DownloadsTheNamedVersionAndOffersToInstallIt)
{
    // The service may name a version other than the one offered; that one is downloaded.
    replyWith ("1.7.0", {}, fileAddress());
    runJob();

    const auto installer = hvx::getInstallerFile ("1.7.0");
    EXPECT_EQ (installer.loadFileAsString(), installerBytes);
    EXPECT_EQ (server.getNumRequests (filePath), 1);
    EXPECT_EQ (messages.names(), stringList ({ MessageNames::installerDownloadStarted, MessageNames::installerDownloadFinished,
                                               MessageNames::showActionableIssuePopup }));

    const auto offers = queuedOfType<HVXIssues::InstallNewVersion>();
    ASSERT_EQ (offers.size(), 1u);
    EXPECT_EQ (offers[0]->getVersion(), "1.7.0");
    EXPECT_EQ (offers[0]->getInstaller(), installer);
    EXPECT_FALSE (offers[0]->isForced());

    // Nothing of the version records but the forced version is touched.
    EXPECT_EQ (hvx::getLastKnownVersion (&processor), "0.0.0");
    EXPECT_EQ (hvx::getLastForcedVersion (&processor), "0.0.0");

    // With the installer on disk a second run downloads nothing and offers it at once.
    messages.clear();
    for (const auto& issue : queue().getIssues())
        queue().removeIssue (issue);

    runJob();
    EXPECT_EQ (server.getNumRequests (filePath), 1);
    EXPECT_EQ (messages.names(), stringList ({ MessageNames::installerDownloadFinished, MessageNames::showActionableIssuePopup }));
    EXPECT_EQ (queuedOfType<HVXIssues::InstallNewVersion>().size(), 1u);
}

TEST_F (DownloadUpdateJobTest, AFolderWithTheInstallersNameDoesNotCount)
{
    replyWith ("1.5.0", {}, fileAddress());
    ASSERT_TRUE (hvx::getInstallerFile ("1.5.0").createDirectory());

    runJob();

    EXPECT_EQ (server.getNumRequests (filePath), 1);
    EXPECT_EQ (messages.count (MessageNames::installerDownloadStarted), 1);
}

TEST_F (DownloadUpdateJobTest, AddressesAndVersionsThatCannotBeTrustedDownloadNothing)
{
    const auto otherServer = "http://127.0.0.1:" + juce::String (LocalHttpServer::findClosedPort()) + filePath;

    const struct
    {
        const char* what;
        juce::String version, address;
    } cases[] = {
        { "a file address", "1.5.0", "file:///etc/hostname" },
        { "plain http elsewhere", "1.5.0", otherServer },
        { "a version leading out of the folder", "1.5.0/../../..", fileAddress() },
        { "a version with empty parts", "2..", fileAddress() },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        messages.clear();
        replyWith (c.version, "1.4.5", c.address);

        runJob();

        // The forced version is still recorded; nothing else happens.
        EXPECT_EQ (hvx::getLastForcedVersion (&processor), "1.4.5");
        EXPECT_EQ (server.getNumRequests (filePath), 0);
        EXPECT_TRUE (messages.names().isEmpty());
        EXPECT_TRUE (queue().getIssues().empty());
    }

    EXPECT_FALSE (processor.getTempDataRoot().getRoot().getChildFile ("Varnel Filter v1.5.0.exe").exists());
    EXPECT_TRUE (readProductLog().contains ("download address refused, it is neither https nor the service's own: \"file:///etc/hostname\""));
}

TEST_F (DownloadUpdateJobTest, AFailedForcedDownloadOffersTheDownloadAgain)
{
    server.setReply (filePath, ScriptedReply::withStatus (500));

    const struct
    {
        const char* what;
        juce::String address;
    } cases[] = {
        { "the download fails twice", fileAddress() },
        { "the address is refused", "ftp://example.invalid/x.exe" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        for (const auto& issue : queue().getIssues())
            queue().removeIssue (issue);

        messages.clear();
        replyWith ("1.6.0", "1.5.0", c.address);
        startForcedFlow();

        runJob();

        EXPECT_TRUE (queuedOfType<HVXIssues::ForcedVersionDownloadNotification>().empty());
        EXPECT_TRUE (queuedOfType<HVXIssues::InstallNewVersion>().empty());
        const auto offers = queuedOfType<HVXIssues::DownloadNewVersion>();
        ASSERT_EQ (offers.size(), 1u);
        EXPECT_TRUE (offers[0]->isForced());
        EXPECT_EQ (offers[0]->getVersion(), "1.6.0");
        EXPECT_EQ (messages.count (MessageNames::showActionableIssuePopup), 1);
        EXPECT_EQ (messages.count (MessageNames::installerDownloadFinished), 0);
        EXPECT_FALSE (hvx::getInstallerFile ("1.6.0").exists());
    }

    EXPECT_EQ (server.getNumRequests (filePath), 2);

    // An optional download that fails leaves nothing behind to mend.
    for (const auto& issue : queue().getIssues())
        queue().removeIssue (issue);

    replyWith ("1.6.0", {}, fileAddress());
    runJob();
    EXPECT_TRUE (queue().getIssues().empty());
}

TEST_F (DownloadUpdateJobTest, AnInstallOfferThatIsNoLongerForcedStillEndsTheProgressNotification)
{
    // The repeated check no longer names a lowest supported version.
    hvx::setGlobalString (&processor, GlobalSettingsKeys::lastForcedVersion, "1.5.0");
    replyWith ("1.6.0", {}, fileAddress());
    startForcedFlow();

    runJob();

    EXPECT_EQ (hvx::getLastForcedVersion (&processor), "0.0.0");
    EXPECT_TRUE (queuedOfType<HVXIssues::ForcedVersionDownloadNotification>().empty());
    const auto offers = queuedOfType<HVXIssues::InstallNewVersion>();
    ASSERT_EQ (offers.size(), 1u);
    EXPECT_FALSE (offers[0]->isForced());
}

TEST_F (DownloadUpdateJobTest, RunningIsTrueOnlyWhileTheJobRuns)
{
    // The check is held back by the server, so the job stays running until released.
    const juce::String reply ("{\"version\":\"1.5.0\",\"download_url_win\":\"" + fileAddress() + "\"}");
    server.setReply (latestPath, ScriptedReply::held (juce::MemoryBlock (reply.toRawUTF8(), reply.getNumBytesAsUTF8()), 0));

    auto& pools = processor.getThreadPoolManagerObject();
    const auto numThreads = HVXThreadPoolManager::threadCountForPool (0, juce::SystemStats::getNumCpus());
    std::vector<std::shared_ptr<BlockingJob>> blockers;

    for (int i = 0; i < numThreads; ++i)
    {
        blockers.push_back (std::make_shared<BlockingJob>());
        pools.addJob (blockers.back(), {}, {});
    }

    ASSERT_TRUE (pumpMessagesUntil ([&] { return std::all_of (blockers.begin(), blockers.end(), [] (auto& b) { return b->started.load(); }); },
                                    10000));

    auto job = std::make_shared<HVXDownloadUpdateJob> (&processor);
    pools.addJob (job, {}, {});
    EXPECT_TRUE (pools.containsJob (job));
    EXPECT_FALSE (HVXDownloadUpdateJob::isDownloadUpdateJobRunning (&processor));

    blockers[0]->released = true;
    blockers[0]->gate.signal();
    ASSERT_TRUE (server.waitUntilHolding (10000));
    EXPECT_TRUE (HVXDownloadUpdateJob::isDownloadUpdateJobRunning (&processor));

    server.releaseHeldReplies();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! pools.containsJob (job); }, 10000));
    EXPECT_FALSE (HVXDownloadUpdateJob::isDownloadUpdateJobRunning (&processor));

    for (auto& blocker : blockers)
    {
        blocker->released = true;
        blocker->gate.signal();
    }
}
} // namespace

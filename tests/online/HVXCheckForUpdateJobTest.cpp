#include "foundation/HVXActionableIssueManager.h"
#include "foundation/HVXDataFolders.h"
#include "foundation/HVXIssueDiskPermissionsFailed.h"
#include "foundation/HVXThreadPoolManager.h"
#include "online/HVXCheckForUpdateJob.h"
#include "online/HVXInstallerFile.h"
#include "online/HVXIssueDownloadNewVersion.h"
#include "online/HVXIssueInstallNewVersion.h"
#include "online/HVXRequestManagerInterface.h"
#include "online/HVXVersionRecords.h"
#include "OnlineTestSupport.h"
#include "support/JuceTestEnvironment.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
using namespace varnel::test;

const juce::String latestPath ("/api/v2/products/varnel-filter/versions/latest");

juce::String replyJson (const juce::String& version, const juce::String& forced = {}, const juce::String& changelog = "Notes")
{
    juce::String json ("{\"version\":\"" + version + "\",\"changelog\":\"" + changelog + "\"");

    if (forced.isNotEmpty())
        json << ",\"last_forced_update_version\":" << forced;

    return json + "}";
}

// A file that the process cannot delete for as long as the object lives: immutable when the tests
// run as root (who may delete anything else), else kept by a folder without write permission.
class UndeletableFile
{
public:
    explicit UndeletableFile (const juce::File& f) : file (f)
    {
        if (geteuid() == 0)
        {
            immutable = setImmutable (true);
            return;
        }

        folderLocked = ::chmod (file.getParentDirectory().getFullPathName().toRawUTF8(), 0555) == 0;
    }

    ~UndeletableFile()
    {
        if (immutable)
            setImmutable (false);

        if (folderLocked)
            ::chmod (file.getParentDirectory().getFullPathName().toRawUTF8(), 0755);
    }

    bool works() const { return immutable || folderLocked; }

private:
    bool setImmutable (bool on)
    {
        const auto fd = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY);

        if (fd < 0)
            return false;

        int flags = 0;
        auto done = ::ioctl (fd, FS_IOC_GETFLAGS, &flags) == 0;
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        done = done && ::ioctl (fd, FS_IOC_SETFLAGS, &flags) == 0;
        ::close (fd);
        return done;
    }

    juce::File file;
    bool immutable = false, folderLocked = false;
};

int countEntries (const juce::File& folder)
{
    int count = 0;

    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
    {
        juce::ignoreUnused (entry);
        ++count;
    }

    return count;
}

class UpdateCheckTest : public ::testing::Test
{
protected:
    UpdateCheckTest()
    {
        pointServiceAt (processor, server);
    }

    void runCheck()
    {
        HVXCheckForUpdateJob job (&processor);
        EXPECT_EQ (job.runJob(), juce::ThreadPoolJob::jobHasFinished);
    }

    juce::String setting (const juce::Identifier& key)
    {
        return processor.getGlobalInfo()->getProperty (key, "<missing>").toString();
    }

    std::vector<std::shared_ptr<HVXIssues::IssueBase>> issues()
    {
        const auto queued = processor.getActionableIssueManager()->getIssues();
        return { queued.begin(), queued.end() };
    }

    juce::File updatesFolder() const
    {
        return processor.getTempDataRoot().getRoot().getChildFile (JucePlugin_Manufacturer).getChildFile (JucePlugin_Name).getChildFile ("Updates");
    }

    TestProcessor processor;
    LocalHttpServer server;
    MessageRecorder popups { processor, { MessageNames::showActionableIssuePopup, MessageNames::actionableIssueQueueChanged } };
};

TEST_F (UpdateCheckTest, TheRequestAsksForTheLatestVersionOfThisProduct)
{
    server.setReply (latestPath, ScriptedReply::json (replyJson ("1.4.0")));
    runCheck();

    ASSERT_EQ (server.getNumRequests(), 1);
    const auto request = server.getRequests()[0];
    EXPECT_EQ (request.method, "GET");
    EXPECT_EQ (request.path, latestPath);
    EXPECT_EQ (request.query, "product_version=1.4.0");

    // Not newer: both settings written, nothing else.
    EXPECT_EQ (setting (GlobalSettingsKeys::lastKnownVersion), "1.4.0");
    EXPECT_EQ (setting (GlobalSettingsKeys::lastForcedVersion), "0.0.0");
    EXPECT_TRUE (issues().empty());
    EXPECT_EQ (countEntries (updatesFolder()), 0);
}

// Each case on a processor (and data root) of its own.
TEST (UpdateCheck, DecisionTable)
{
    LocalHttpServer server;

    struct Case
    {
        const char* what;
        juce::String knownBefore; // empty: not stored yet
        juce::String reply;
        bool installerPresent;
        juce::String known, forced;  // the settings afterwards
        juce::String title, message; // the queued offer; empty: none
        bool popup;
    };

    const Case cases[] = {
        { "a lower version than the one stored", "1.5.0", replyJson ("1.3.0"), false, "1.3.0", "0.0.0", {}, {}, false },
        { "newer, seen for the first time", {}, replyJson ("1.5.0"), false, "1.5.0", "0.0.0", "New update available", "Version 1.5.0 is ready to download.", true },
        { "newer, seen before: badge only", "1.5.0", replyJson ("1.5.0"), false, "1.5.0", "0.0.0",
          "New update available", "Version 1.5.0 is ready to download.", false },
        { "newer with the installer present", {}, replyJson ("1.5.0"), true, "1.5.0", "0.0.0", "New update available", "Version 1.5.0 is ready to install.", true },
        { "forced pops up every time", "1.6.0", replyJson ("1.6.0", "\"1.5.0\""), false, "1.6.0", "1.5.0",
          "Version 1.4.0 is unsupported.", "Please download and install the new version.", true },
        { "forced with the installer present", "1.6.0", replyJson ("1.6.0", "\"1.5.0\""), true, "1.6.0", "1.5.0",
          "Update required", "Please install the new version.", true },
        // clang-format off
        { "a forced version above a latest that is not newer", {}, replyJson ("1.4.0", "\"1.5.0\""), false, "1.4.0", "1.5.0",
          {}, {}, false },
        { "a forced member that is null", {}, replyJson ("1.5.0", "null"), false, "1.5.0", "0.0.0",
          "New update available", "Version 1.5.0 is ready to download.", true },
        { "a forced member that is a number", {}, replyJson ("1.5.0", "2"), false, "1.5.0", "0.0.0",
          "New update available", "Version 1.5.0 is ready to download.", true },
        // clang-format on
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        TestProcessor fresh;
        pointServiceAt (fresh, server);
        MessageRecorder recorder (fresh, { MessageNames::showActionableIssuePopup });
        server.setReply (latestPath, ScriptedReply::json (c.reply));

        if (c.knownBefore.isNotEmpty())
            hvx::setGlobalString (&fresh, GlobalSettingsKeys::lastKnownVersion, c.knownBefore);

        const auto version = c.known;
        const auto installer = hvx::getInstallerFile (version);

        if (c.installerPresent)
        {
            ASSERT_TRUE (installer.getParentDirectory().createDirectory());
            ASSERT_TRUE (installer.replaceWithText ("installer"));
        }

        HVXCheckForUpdateJob (&fresh).runJob();

        EXPECT_EQ (hvx::getLastKnownVersion (&fresh), c.known);
        EXPECT_EQ (hvx::getLastForcedVersion (&fresh), c.forced);

        const auto queued = fresh.getActionableIssueManager()->getIssues();

        if (c.title.isEmpty())
        {
            EXPECT_TRUE (queued.empty());
            EXPECT_FALSE (hvx::getVersionFolder (version).exists());
            continue;
        }

        ASSERT_EQ (queued.size(), 1u);
        EXPECT_EQ (queued[0]->getTitle(), c.title);
        EXPECT_EQ (queued[0]->getMessage(), c.message);
        EXPECT_EQ (recorder.count (MessageNames::showActionableIssuePopup), c.popup ? 1 : 0);
        EXPECT_EQ (hvx::getChangelogFile (version).loadFileAsString(), "Notes");

        if (auto* install = dynamic_cast<HVXIssues::InstallNewVersion*> (queued[0].get()))
        {
            EXPECT_EQ (install->getInstaller(), installer);
            EXPECT_EQ (installer.loadFileAsString(), "installer");
        }
    }
}

TEST_F (UpdateCheckTest, TheVersionFolderIsCleanedAndGetsFreshReleaseNotes)
{
    const auto folder = updatesFolder().getChildFile ("1.5.0");
    ASSERT_TRUE (folder.getChildFile ("keep").createDirectory());
    ASSERT_TRUE (folder.getChildFile ("keep").getChildFile ("inside.txt").replaceWithText ("x"));
    ASSERT_TRUE (folder.getChildFile ("Changelog.txt").replaceWithText ("old notes"));
    ASSERT_TRUE (folder.getChildFile ("Varnel Filter v1.5.0_temp1234.exe").replaceWithText ("partial"));
    ASSERT_TRUE (folder.getChildFile (".hidden").replaceWithText ("h"));
    ASSERT_TRUE (updatesFolder().getChildFile ("1.3.0").getChildFile ("other.txt").create().wasOk());

    // JSON escapes: a line feed, a CR LF pair, U+00DC and U+2713.
    server.setReply (latestPath, ScriptedReply::json ("{\"version\":\"1.5.0\",\"changelog\":\"Line 1\\nLine 2\\r\\n\\u00dcber \\u2713\"}"));
    runCheck();

    juce::StringArray left;

    for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFilesAndDirectories))
        left.add (entry.getFile().getRelativePathFrom (folder));

    left.sort (false);
    EXPECT_EQ (left, juce::StringArray ({ "Changelog.txt", "keep", "keep/inside.txt" }));
    EXPECT_TRUE (updatesFolder().getChildFile ("1.3.0").getChildFile ("other.txt").existsAsFile());

    juce::MemoryBlock bytes;
    ASSERT_TRUE (folder.getChildFile ("Changelog.txt").loadFileAsData (bytes));
    const char expected[] = "Line 1\r\nLine 2\r\n\xC3\x9C"
                            "ber \xE2\x9C\x93";
    EXPECT_EQ (bytes, juce::MemoryBlock (expected, sizeof (expected) - 1));
}

TEST_F (UpdateCheckTest, AFileThatCannotBeDeletedRaisesTheFolderIssueInstead)
{
    const auto folder = updatesFolder().getChildFile ("1.5.0");
    const auto stale = folder.getChildFile ("stale.bin");
    ASSERT_TRUE (folder.createDirectory());
    ASSERT_TRUE (stale.replaceWithText ("stale"));

    UndeletableFile guard (stale);

    if (! guard.works())
        GTEST_SKIP() << "this file system cannot keep a file from being deleted";

    server.setReply (latestPath, ScriptedReply::json (replyJson ("1.5.0")));
    runCheck();

    EXPECT_EQ (setting (GlobalSettingsKeys::lastKnownVersion), "1.5.0");
    const auto queued = issues();
    ASSERT_EQ (queued.size(), 1u);
    auto* diskIssue = dynamic_cast<HVXIssues::DiskPermissionsFailed*> (queued[0].get());
    ASSERT_NE (diskIssue, nullptr);
    EXPECT_EQ (diskIssue->getLocation(), folder);
    EXPECT_EQ (popups.count (MessageNames::showActionableIssuePopup), 1);
    EXPECT_FALSE (folder.getChildFile ("Changelog.txt").exists());
}

TEST_F (UpdateCheckTest, UnreadableRepliesAndUnsafeVersionsEndQuietly)
{
    const struct
    {
        const char* what;
        ScriptedReply reply;
        juce::String known; // afterwards; "<missing>" when untouched
    } cases[] = {
        { "a failed request", ScriptedReply::withStatus (503, "{\"version\":\"9.0.0\"}"), "<missing>" },
        { "not JSON", ScriptedReply::withStatus (200, "<html>oops</html>"), "<missing>" },
        { "a JSON array", ScriptedReply::json ("[\"1.5.0\"]"), "<missing>" },
        { "no version", ScriptedReply::json ("{\"changelog\":\"x\"}"), "<missing>" },
        { "a version that is a number", ScriptedReply::json ("{\"version\":2,\"changelog\":\"x\"}"), "<missing>" },
        { "newer but no release notes", ScriptedReply::json ("{\"version\":\"1.5.0\"}"), "1.5.0" },
        // A version not of its form is stored as it came, but it never names a folder; one longer
        // than any version is not stored at all.
        { "a version leading out of the folder", ScriptedReply::json (replyJson ("../../../9.9.9")), "../../../9.9.9" },
        { "a newer version with empty parts", ScriptedReply::json (replyJson ("2..")), "2.." },
        { "a version of 900,000 characters", ScriptedReply::json (replyJson (juce::String::repeatedString ("9", 900000) + ".0.0")), "<missing>" },
        { "a version of 33 characters", ScriptedReply::json (replyJson (juce::String::repeatedString ("9", 29) + ".0.0")), "<missing>" },
        { "a version with a part of ten digits", ScriptedReply::json (replyJson ("1.2.3456789012")), "1.2.3456789012" },
        { "a release candidate", ScriptedReply::json (replyJson ("2.1.0-rc1")), "2.1.0-rc1" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        processor.getGlobalInfoObject().getValueTree().removeProperty (GlobalSettingsKeys::lastKnownVersion, nullptr);
        server.setReply (latestPath, c.reply);

        runCheck();

        EXPECT_EQ (setting (GlobalSettingsKeys::lastKnownVersion), c.known);
        EXPECT_TRUE (issues().empty());
        EXPECT_EQ (countEntries (updatesFolder()), 0);
    }

    // Nothing was written anywhere above the updates folder either.
    EXPECT_FALSE (updatesFolder().getSiblingFile ("9.9.9").exists());
    EXPECT_FALSE (processor.getTempDataRoot().getRoot().getChildFile ("9.9.9").exists());
}

TEST_F (UpdateCheckTest, TheLaunchedCheckRunsOnAWorkerAndQueuesItsOffer)
{
    server.setReply (latestPath, ScriptedReply::json (replyJson ("1.5.0")));

    processor.getThreadPoolManager()->addJob (HVXCheckForUpdateJob::create (&processor), {}, {});

    ASSERT_TRUE (pumpMessagesUntil ([&] { return popups.count (MessageNames::showActionableIssuePopup) == 1; }, 10000));
    const auto queued = issues();
    ASSERT_EQ (queued.size(), 1u);
    auto* offer = dynamic_cast<HVXIssues::DownloadNewVersion*> (queued[0].get());
    ASSERT_NE (offer, nullptr);
    EXPECT_EQ (offer->getVersion(), "1.5.0");
    EXPECT_FALSE (offer->isForced());

    // The check suppresses the connection issue but still sets the state.
    EXPECT_TRUE (processor.getRequestManager()->isConnected());
}
} // namespace

/*
 * Checks checkFolderWriteAccess against real files with chosen owners and modes, looking at its
 * answer, at the log lines it writes and at the modes it leaves behind. The fixture prepares a log
 * file and a work folder that belong to the test user. Each check empties the log, runs the call
 * in a child process without root rights, and turns the exit code and the log into a CheckResult.
 */
#include "foundation/HVXFolderAccess.h"
#include "foundation/HVXLogFile.h"
#include "support/ChildProcess.h"
#include "support/TempDataRoot.h"

#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Access rights are the operating system's, and root passes every check: the checks run in a
// child process that has given up root for the "nobody" user. Without root the tests run as the
// present user, and the cases that need an item of another owner are skipped.
constexpr uid_t nobody = 65534;

bool runningAsRoot() { return geteuid() == 0; }

// Items meant to be accessible must belong to the user the child process runs as, and that depends
// on how the tests were started.
uid_t testUser() { return runningAsRoot() ? nobody : getuid(); }

void setOwnerAndMode (const juce::File& file, uid_t owner, mode_t mode)
{
    // The owner's number also serves as the group number, matching the child process, which takes
    // the same number for both. The mode is set after the owner, because changing the owner can
    // clear some mode bits.
    ASSERT_EQ (::chown (file.getFullPathName().toRawUTF8(), owner, owner), 0) << file.getFullPathName();
    ASSERT_EQ (::chmod (file.getFullPathName().toRawUTF8(), mode), 0) << file.getFullPathName();
}

mode_t modeOf (const juce::File& file)
{
    struct stat info
    {
    };
    ::stat (file.getFullPathName().toRawUTF8(), &info);
    // The mask drops the file type bits, so the result compares directly with modes such as 0755.
    return info.st_mode & 07777;
}

struct CheckResult
{
    // True only if the child ended by itself with one of the two answers; a signal or a failure to
    // give up root leaves it false.
    bool ended = false;
    bool writable = false;
    juce::StringArray logLines; // each line without its time stamp
};

class FolderAccessTest : public varnel::test::TempDataRootTest
{
protected:
    void SetUp() override
    {
        // The log file must be writable for the test user.
        logFile = HVXLogFile::getLogFile();
        ASSERT_TRUE (logFile.create().wasOk());

        // Walks from the log file up to and including the data root. Each folder on the way needs
        // the execute bit for the test user, or the child could not reach the log at all.
        for (auto folder = logFile; folder != dataRoot().getParentDirectory(); folder = folder.getParentDirectory())
            setOwnerAndMode (folder, testUser(), folder.isDirectory() ? 0755 : 0644);

        work = dataRoot().getChildFile ("work");
        ASSERT_TRUE (work.createDirectory());
        setOwnerAndMode (work, testUser(), 0755);
    }

    void TearDown() override
    {
        // Give every folder back its owner's rights, so that the temporary root can be removed.
        for (const auto& entry : juce::RangedDirectoryIterator (dataRoot(), true, "*", juce::File::findFilesAndDirectories))
            ::chmod (entry.getFile().getFullPathName().toRawUTF8(), entry.isDirectory() ? 0755 : 0644);
    }

    juce::File makeItem (const juce::String& relativePath, bool isFolder, uid_t owner, mode_t mode)
    {
        const auto item = work.getChildFile (relativePath);
        // EXPECT is used because ASSERT needs a function that returns nothing.
        EXPECT_TRUE (isFolder ? item.createDirectory().wasOk() : item.create().wasOk());
        // Rights are set last, after the item exists. For nested items the parent has to be made
        // first, with its own call, to get its own owner and mode.
        setOwnerAndMode (item, owner, mode);
        return item;
    }

    CheckResult check (const juce::File& item)
    {
        {
            // Emptied in place, so that the file keeps its owner.
            juce::FileOutputStream stream (logFile);
            // The stream opens at the end of an existing file, so it has to go back to the start
            // before truncate can empty it.
            stream.setPosition (0);
            stream.truncate();
        }

        // The order of the calls matters: once setuid has given up root, the process may no longer
        // change its groups. Exit code 3 lies outside the two answers 0 and 1, so a failed switch
        // is not mistaken for a result.
        const auto outcome = varnel::test::runInChildProcess ([&item] {
            if (runningAsRoot() && (setgroups (0, nullptr) != 0 || setgid (nobody) != 0 || setuid (nobody) != 0))
                return 3;

            return hvx::checkFolderWriteAccess (item) ? 0 : 1;
        });

        CheckResult result;
        result.ended = outcome.ended && ! outcome.signalled && outcome.exitCode <= 1;
        result.writable = outcome.exitCode == 0;

        juce::StringArray lines;
        logFile.readLines (lines);
        lines.removeEmptyStrings();

        // Cuts each line after the end of its time stamp, so the expected texts can start at the
        // level, such as "[ERROR]".
        for (const auto& line : lines)
            result.logLines.add (line.fromFirstOccurrenceOf ("Z]", false, false));

        return result;
    }

    juce::File logFile, work;
};
} // namespace

TEST_F (FolderAccessTest, AnswersAndLogsEachProblemInOrder)
{
    const auto user = testUser();
    const auto writable = makeItem ("writable", true, user, 0755);
    const auto file = makeItem ("writable/file.txt", false, user, 0644);
    // Mode 0333 grants write and execute but no read, so only the read check can fail for items in
    // this folder.
    const auto unreadable = makeItem ("unreadable", true, user, 0333);
    const auto unreadableFile = makeItem ("writable/secret.txt", false, user, 0222);
    const auto plainFile = makeItem ("plain.txt", false, user, 0644);
    const auto path = [] (const juce::File& f) { return f.getFullPathName(); };

    // The cases cover the parent first and then the item. An item that does not exist yet is fine
    // while its parent is, and a plain file in the parent's place gets the same message as a
    // missing one.
    const struct
    {
        juce::File item;
        bool writable;
        juce::StringArray lines;
    } cases[] = {
        { file, true, {} },
        { writable.getChildFile ("not-yet.txt"), true, {} },
        { work.getChildFile ("missing/item"), false, { "[ERROR] PARENT DOES NOT EXIST OR IS NOT DIRECTORY: " + path (work.getChildFile ("missing")) } },
        { plainFile.getChildFile ("item"), false, { "[ERROR] PARENT DOES NOT EXIST OR IS NOT DIRECTORY: " + path (plainFile) } },
        { unreadable.getChildFile ("item"), false, { "[ERROR] PARENT MISSING READ ACCESS: " + path (unreadable) } },
        { unreadableFile, false, { "[ERROR] MISSING READ ACCESS: " + path (unreadableFile) } },
    };

    for (const auto& c : cases)
    {
        const auto result = check (c.item);
        ASSERT_TRUE (result.ended) << c.item.getFullPathName();
        EXPECT_EQ (result.writable, c.writable) << c.item.getFullPathName();
        EXPECT_EQ (result.logLines, c.lines) << c.item.getFullPathName();
    }
}

TEST_F (FolderAccessTest, MendsMissingWriteAccessWithTheOwnersBitOnly)
{
    const auto readOnlyFolder = makeItem ("read-only", true, testUser(), 0555);
    const auto readOnlyFile = makeItem ("read-only-file.txt", false, testUser(), 0444);

    auto result = check (readOnlyFolder.getChildFile ("new.txt"));
    EXPECT_TRUE (result.writable);
    EXPECT_EQ (result.logLines, juce::StringArray ("[WARN ] PARENT MISSING WRITE ACCESS: " + readOnlyFolder.getFullPathName()));
    // Only the owner's write bit 0200 is added: 0555 becomes 0755 here, and 0444 becomes 0644 for
    // the file below.
    EXPECT_EQ (modeOf (readOnlyFolder), (mode_t) 0755); // never writable for group or others

    result = check (readOnlyFile);
    EXPECT_TRUE (result.writable);
    EXPECT_EQ (result.logLines, juce::StringArray ("[WARN ] MISSING WRITE ACCESS: " + readOnlyFile.getFullPathName()));
    EXPECT_EQ (modeOf (readOnlyFile), (mode_t) 0644);
}

TEST_F (FolderAccessTest, ReportsWhenWriteAccessCannotBeAdded)
{
    if (! runningAsRoot())
        GTEST_SKIP() << "needs items of another owner";

    // Both items belong to root and can be read by others, so the read check passes and the child,
    // running as another user, fails only when it tries to change the mode.
    const auto foreignFolder = makeItem ("foreign", true, 0, 0555);
    const auto foreignFile = makeItem ("foreign-file.txt", false, 0, 0444);

    auto result = check (foreignFolder.getChildFile ("new.txt"));
    EXPECT_FALSE (result.writable);
    EXPECT_EQ (result.logLines, juce::StringArray ("[WARN ] PARENT MISSING WRITE ACCESS: " + foreignFolder.getFullPathName(),
                                                   "[ERROR] PARENT FAILED TO ADD WRITE ACCESS: " + foreignFolder.getFullPathName()));
    // The failed attempt must leave the mode as it was.
    EXPECT_EQ (modeOf (foreignFolder), (mode_t) 0555);

    // The file lies in the work folder, which the test user can write to, so the parent passes and
    // the messages name the item itself.
    result = check (foreignFile);
    EXPECT_FALSE (result.writable);
    EXPECT_EQ (result.logLines, juce::StringArray ("[WARN ] MISSING WRITE ACCESS: " + foreignFile.getFullPathName(),
                                                   "[ERROR] FAILED TO ADD WRITE ACCESS: " + foreignFile.getFullPathName()));
}

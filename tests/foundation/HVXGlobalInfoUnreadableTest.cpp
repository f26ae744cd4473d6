#include "foundation/HVXDataFolders.h"
#include "foundation/HVXGlobalInfo.h"
#include "foundation/HVXLogFile.h"
#include "support/ChildProcess.h"
#include "support/FakeProcessorInterface.h"
#include "support/TempDataRoot.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Access rights are the operating system's and root passes every check, so the store runs in a
// child process that has given up root for the "nobody" user; without root, as the test's user.
struct Account
{
    uid_t user;
    gid_t group;
};

// Whoever runs the test, who owns what it makes and gets it back at the end.
Account ownAccount() { return { geteuid(), getegid() }; }

Account testAccount()
{
    if (geteuid() != 0)
        return ownAccount();

    const auto* nobody = ::getpwnam ("nobody");
    return nobody != nullptr ? Account { nobody->pw_uid, nobody->pw_gid } : Account { 65534, 65534 };
}

void setOwnerAndMode (const juce::File& file, Account owner, mode_t mode)
{
    ASSERT_EQ (::chown (file.getFullPathName().toRawUTF8(), owner.user, owner.group), 0) << file.getFullPathName();
    ASSERT_EQ (::chmod (file.getFullPathName().toRawUTF8(), mode), 0) << file.getFullPathName();
}

mode_t modeOf (const juce::File& file)
{
    struct stat info
    {
    };
    ::stat (file.getFullPathName().toRawUTF8(), &info);
    return info.st_mode & 07777;
}
} // namespace

TEST (GlobalInfoUnreadable, ASettingsFileWithoutReadPermissionIsNeitherReplacedNorLost)
{
    const varnel::test::TempDataRoot root;
    const auto settingsFile = hvx::getProductDataFolder().getChildFile ("global.settings");
    const auto logFile = HVXLogFile::getLogFile();
    const juce::String saved = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<GLOBAL_INFO TOOLTIP_STATE=\"0\" LOG_LEVEL=\"1\"/>\r\n";

    ASSERT_TRUE (settingsFile.replaceWithText (saved));
    ASSERT_TRUE (logFile.create().wasOk());

    // The store's user may write every folder on the way and the log, but not read the settings.
    const auto user = testAccount();

    for (auto folder = settingsFile.getParentDirectory(); folder != root.getRoot().getParentDirectory(); folder = folder.getParentDirectory())
        setOwnerAndMode (folder, user, 0755);

    setOwnerAndMode (logFile.getParentDirectory(), user, 0755);
    setOwnerAndMode (logFile, user, 0644);
    setOwnerAndMode (settingsFile, user, 0);

    const auto outcome = varnel::test::runInChildProcess ([user] {
        if (geteuid() == 0 && (::setgid (user.group) != 0 || ::setuid (user.user) != 0))
            return 10;

        varnel::test::FakeProcessorInterface processor;
        HVXGlobalInfo store (&processor);
        processor.globalInfo = &store;

        // The session runs on the start-up values, and a change stays in memory.
        store.setProperty (GlobalSettingsKeys::logLevel, 4);

        if (! (bool) store.getProperty (GlobalSettingsKeys::tooltipState, false))
            return 11;

        return (int) store.getProperty (GlobalSettingsKeys::logLevel, 0) == 4 ? 0 : 12;
    });

    ASSERT_TRUE (outcome.ended);
    EXPECT_EQ (outcome.exitCode, 0);

    // The file is as it was, rights included, and no backup was made of it.
    EXPECT_EQ (modeOf (settingsFile), (mode_t) 0);
    setOwnerAndMode (settingsFile, ownAccount(), 0644);
    EXPECT_EQ (settingsFile.loadFileAsString(), saved);
    EXPECT_FALSE (settingsFile.getSiblingFile ("global.settings.bak").exists());
    EXPECT_TRUE (logFile.loadFileAsString().contains ("[ERROR] Could not read global.settings file; this session runs on "
                                                      "default settings and leaves the file as it is. path="
                                                      + settingsFile.getFullPathName()));

    for (auto folder = settingsFile.getParentDirectory(); folder != root.getRoot().getParentDirectory(); folder = folder.getParentDirectory())
        setOwnerAndMode (folder, ownAccount(), 0755);
}

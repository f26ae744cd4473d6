/*
 * Checks that revealing a path opens an existing folder itself, or the parent of anything else,
 * and that the path reaches the opener as one argument. The choice of folder is compared through
 * fileBrowserArguments without starting anything; revealInFileBrowser is run against a fake opener
 * on Linux and BSD.
 */
#include "foundation/platform/HVXPlatformFileBrowser.h"
#include "support/FakeDesktopOpener.h"
#include "support/TempDataRoot.h"

#include <gtest/gtest.h>

namespace
{
using hvx::platform::fileBrowserArguments;
using hvx::platform::revealInFileBrowser;

class PlatformFileBrowserTest : public varnel::test::TempDataRootTest
{
};

TEST_F (PlatformFileBrowserTest, OpensAFolderItselfAndOtherwiseItsParent)
{
    const auto folder = dataRoot().getChildFile ("Folder");
    ASSERT_TRUE (folder.createDirectory().wasOk());
    const auto file = folder.getChildFile ("file.txt");
    ASSERT_TRUE (file.create().wasOk());

    EXPECT_EQ (fileBrowserArguments (folder), juce::StringArray ("xdg-open", folder.getFullPathName()));
    EXPECT_EQ (fileBrowserArguments (file), juce::StringArray ("xdg-open", folder.getFullPathName()));
    // The item need not exist as long as its parent does.
    EXPECT_EQ (fileBrowserArguments (folder.getChildFile ("missing")),
               juce::StringArray ("xdg-open", folder.getFullPathName()));

    // Nothing to open: neither the item nor its parent exists, or there is no path at all.
    EXPECT_TRUE (fileBrowserArguments (folder.getChildFile ("a/b")).isEmpty());
    EXPECT_TRUE (fileBrowserArguments (juce::File()).isEmpty());
    EXPECT_FALSE (revealInFileBrowser (folder.getChildFile ("a/b")));
}

#if JUCE_LINUX || JUCE_BSD
TEST_F (PlatformFileBrowserTest, PathReachesTheOpenerAsOneUntouchedArgument)
{
    // Set up before the reveal, so that the call finds it and not the desktop's own opener.
    varnel::test::FakeDesktopOpener opener (dataRoot());

    // Every character here would change a shell command line.
    const auto folder = dataRoot().getChildFile ("it's \"quoted\" $(touch injected) `touch injected` ; | & *");
    ASSERT_TRUE (folder.createDirectory().wasOk());

    ASSERT_TRUE (revealInFileBrowser (folder));

    EXPECT_EQ (opener.waitForArguments(), juce::StringArray ("1", folder.getFullPathName()));
    // A shell that ran the embedded touch would leave this file in its working directory, so both
    // likely places are checked.
    EXPECT_FALSE (dataRoot().getChildFile ("injected").exists());
    EXPECT_FALSE (juce::File::getCurrentWorkingDirectory().getChildFile ("injected").exists());
}
#endif
} // namespace

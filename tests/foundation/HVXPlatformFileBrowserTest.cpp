#include "foundation/platform/HVXPlatformFileBrowser.h"
#include "support/TempDataRoot.h"

#include <gtest/gtest.h>

#include <cstdlib>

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
    EXPECT_EQ (fileBrowserArguments (folder.getChildFile ("missing")),
               juce::StringArray ("xdg-open", folder.getFullPathName()));

    // Nothing to open: neither the item nor its parent exists, or there is no path at all.
    EXPECT_TRUE (fileBrowserArguments (folder.getChildFile ("a/b")).isEmpty());
    EXPECT_TRUE (fileBrowserArguments (juce::File()).isEmpty());
    EXPECT_FALSE (revealInFileBrowser (folder.getChildFile ("a/b")));
}

#if JUCE_LINUX || JUCE_BSD
// Puts a stand-in for xdg-open first on the PATH for the test's duration. It writes each argument
// it receives on a line of its own into a file.
class FakeOpener
{
public:
    explicit FakeOpener (const juce::File& folder)
        : binFolder (folder.getChildFile ("bin")), output (folder.getChildFile ("opener-arguments.txt"))
    {
        binFolder.createDirectory();
        const auto script = binFolder.getChildFile ("xdg-open");
        script.replaceWithText ("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" + output.getFullPathName() + ".part'\n"
                                "mv '" + output.getFullPathName() + ".part' '" + output.getFullPathName() + "'\n",
                                false, false, "\n");
        script.setExecutePermission (true);

        if (const auto* path = std::getenv ("PATH"))
            previousPath = path;

        ::setenv ("PATH", (binFolder.getFullPathName() + ":" + previousPath).toRawUTF8(), 1);
    }

    ~FakeOpener() { ::setenv ("PATH", previousPath.toRawUTF8(), 1); }

    // The lines the opener wrote: the argument count, then the arguments.
    juce::StringArray waitForArguments() const
    {
        for (int i = 0; i < 500 && ! output.existsAsFile(); ++i)
            juce::Thread::sleep (10);

        juce::StringArray lines;
        output.readLines (lines);
        lines.removeEmptyStrings (false);
        return lines;
    }

private:
    juce::File binFolder, output;
    juce::String previousPath;
};

TEST_F (PlatformFileBrowserTest, PathReachesTheOpenerAsOneUntouchedArgument)
{
    FakeOpener opener (dataRoot());

    // Every character here would change a shell command line.
    const auto folder = dataRoot().getChildFile ("it's \"quoted\" $(touch injected) `touch injected` ; | & *");
    ASSERT_TRUE (folder.createDirectory().wasOk());

    ASSERT_TRUE (revealInFileBrowser (folder));

    EXPECT_EQ (opener.waitForArguments(), juce::StringArray ("1", folder.getFullPathName()));
    EXPECT_FALSE (dataRoot().getChildFile ("injected").exists());
    EXPECT_FALSE (juce::File::getCurrentWorkingDirectory().getChildFile ("injected").exists());
}
#endif
} // namespace

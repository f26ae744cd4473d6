#include "foundation/HVXCrashReport.h"
#include "foundation/HVXDataFolders.h"
#include "foundation/HVXLogFile.h"
#include "foundation/platform/HVXPlatformCrashHandler.h"
#include "support/TempDataRoot.h"

#include <gtest/gtest.h>

#if JUCE_WINDOWS
 #include <cstdlib>
 #include <windows.h>

namespace
{
// A crash ends the process, so it happens in a second run of this executable, which finds the data
// root to write into in this variable.
constexpr const char* childDataRootVariable = "VARNEL_CRASH_CHILD_DATA_ROOT";
constexpr int childTimeoutMilliseconds = 60000;

void reportCrash (void*)
{
    HVXCrashReport::write();
}

// Runs only as the child of the test below; a run of the whole suite skips it.
TEST (WindowsCrashChild, DISABLED_CrashesWithTheHandlerInstalled)
{
    const auto* root = std::getenv (childDataRootVariable);

    if (root == nullptr)
        GTEST_SKIP();

    hvx::setDataRootForTesting (juce::File (juce::String::fromUTF8 (root)));
    HVXCrashReport::prepare();
    hvx::platform::installCrashHandler (reportCrash);

    volatile int* nowhere = nullptr;
    *nowhere = 1;
}

class WindowsCrashHandlerTest : public varnel::test::TempDataRootTest
{
};

TEST_F (WindowsCrashHandlerTest, AnAccessViolationWritesTheReportWithItsStackAndEndsTheProcess)
{
    const auto executable = juce::File::getSpecialLocation (juce::File::currentExecutableFile);
    const auto variable = juce::String (childDataRootVariable);

    SetEnvironmentVariableW (variable.toWideCharPointer(), dataRoot().getFullPathName().toWideCharPointer());
    juce::ChildProcess child;
    const auto started = child.start (juce::StringArray { executable.getFullPathName(),
                                                          "--gtest_also_run_disabled_tests",
                                                          "--gtest_filter=WindowsCrashChild.*" });
    SetEnvironmentVariableW (variable.toWideCharPointer(), nullptr);
    ASSERT_TRUE (started);

    // Reading the output keeps the child from blocking on a full pipe.
    const auto output = child.readAllProcessOutput();
    ASSERT_TRUE (child.waitForProcessToFinish (childTimeoutMilliseconds)) << output;
    EXPECT_EQ (child.getExitCode(), (juce::uint32) EXCEPTION_ACCESS_VIOLATION) << output;

    juce::StringArray lines;
    HVXLogFile::getLogFile().readLines (lines);
    lines.removeEmptyStrings();

    ASSERT_GE (lines.size(), 2) << output;
    EXPECT_TRUE (lines[0].contains ("[ERROR] Crash: ")) << lines[0];
    // Frames, one a line, numbered from 0; the crashing code lies in this executable.
    EXPECT_TRUE (lines[1].contains ("[ERROR] 0: ")) << lines[1];
    EXPECT_TRUE (lines.joinIntoString ("\n").contains (executable.getFileName())) << lines.joinIntoString ("\n");
}
} // namespace
#endif

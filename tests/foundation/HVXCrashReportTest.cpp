/*
 * Compares the crash report's time text with JUCE's own, and proves that a crash is still reported
 * while another thread owns the log lock. The crash happens in a child process, so the test
 * process lives on to read the signal and the log the child left behind.
 */
#include "foundation/HVXCrashReport.h"
#include "foundation/HVXLogFile.h"
#include "foundation/platform/HVXPlatformCrashHandler.h"
#include "support/ChildProcess.h"
#include "support/TempDataRoot.h"

#include <gtest/gtest.h>

#include <csignal>
#include <thread>

namespace
{
void reportCrash (void*)
{
    HVXCrashReport::write();
}

class CrashReportTest : public varnel::test::TempDataRootTest
{
protected:
    juce::StringArray logLines() const
    {
        juce::StringArray lines;
        HVXLogFile::getLogFile().readLines (lines);
        lines.removeEmptyStrings();
        return lines;
    }
};
} // namespace

TEST (CrashReportTime, MatchesJuceLocalDateAndTimeText)
{
    const juce::int64 instants[] = { 0, 1709651229250, 1709596800000, 1709640000000, 1709643599000,
                                     1735689599999, 951782400000, juce::Time::currentTimeMillis() };

    for (auto instant : instants)
    {
        const juce::Time time (instant);
        char text[HVXCrashReport::timeCapacity];
        // The formatter takes milliseconds already shifted to local time, so the offset in seconds
        // is multiplied by 1000: at UTC+1, instant 0 goes in as 3600000 and must read as one
        // o'clock.
        HVXCrashReport::formatLocalTime (instant + (juce::int64) time.getUTCOffsetSeconds() * 1000, text);

        EXPECT_EQ (juce::String (text), time.toString (true, true)) << instant;
    }
}

TEST_F (CrashReportTest, ACrashWhileAnotherThreadHoldsTheLogLockStillEnds)
{
    const auto outcome = varnel::test::runInChildProcess ([] {
        HVXCrashReport::prepare();
        hvx::platform::installCrashHandler (reportCrash);

        std::atomic<bool> holding { false };
        std::thread holder ([&holding] {
            HVXLogFile::getLock().enter();
            holding = true;

            for (;;)
                std::this_thread::sleep_for (std::chrono::seconds (1));
        });

        // Without this wait the signal could come before the lock is taken, and the test would
        // pass without testing anything.
        while (! holding)
            std::this_thread::yield();

        std::raise (SIGABRT);
        // Reached only if raise returns; the normal exit then fails the signalled check.
        holder.detach();
        return 0;
    },
                                                          10000);

    ASSERT_TRUE (outcome.ended) << "the crashing process hung";
    EXPECT_TRUE (outcome.signalled);
    EXPECT_EQ (outcome.signal, SIGABRT);
    ASSERT_FALSE (logLines().isEmpty());
    EXPECT_TRUE (logLines()[0].contains ("[ERROR] Crash: "));
}

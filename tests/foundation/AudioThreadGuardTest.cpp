#include "foundation/HVXAudioThreadScope.h"
#include "support/AudioThreadGuard.h"

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <thread>
#include <unistd.h>
#include <vector>

using varnel::test::GuardedCall;
using varnel::test::ScopedAudioThreadGuard;

namespace
{
// Runs `work` on a thread of its own, marked as an audio thread while it runs.
void runOnAudioThread (const std::function<void()>& work)
{
    std::thread audio ([&] {
        const HVXAudioThreadScope scope;
        work();
    });
    audio.join();
}

// Kept out of the optimiser's sight, so that the calls below really happen.
std::vector<int>* volatile growingVector = nullptr;
std::mutex sharedMutex;
} // namespace

// The guard must be able to fail: each of these, made inside a marked scope, is caught.
TEST (AudioThreadGuard, CatchesForbiddenCallsInsideAnAudioThreadScope)
{
    const struct Case
    {
        const char* name;
        std::function<void()> forbidden;
        GuardedCall expected;
    } cases[] = {
        { "vector growth", [] { growingVector->push_back (1); }, GuardedCall::operatorNew },
        { "std::mutex lock", [] { const std::scoped_lock lock (sharedMutex); }, GuardedCall::mutexLock },
        { "write", [] { [[maybe_unused]] const auto written = ::write (-1, "x", 1); }, GuardedCall::write },
        { "sleep", [] { std::this_thread::sleep_for (std::chrono::microseconds (1)); }, GuardedCall::sleep },
        { "work the code reports as forbidden", [] { HVXAudioThreadScope::noteForbiddenWork(); }, GuardedCall::forbiddenWork },
    };

    for (const auto& c : cases)
    {
        std::vector<int> vector;
        growingVector = &vector;

        const ScopedAudioThreadGuard guard;
        runOnAudioThread (c.forbidden);

        EXPECT_GE (guard.getCount (c.expected), 1u) << c.name << ": " << guard.describe();
        EXPECT_GE (guard.getTotal(), guard.getCount (c.expected)) << c.name;
    }
}

TEST (AudioThreadGuard, IgnoresUnmarkedThreadsAndCallsBeforeItWasCreated)
{
    runOnAudioThread ([] {
        const std::scoped_lock lock (sharedMutex);
        HVXAudioThreadScope::noteForbiddenWork();
    });

    const ScopedAudioThreadGuard guard;

    // The same calls on threads that are not audio threads, or after the scope ended, are allowed.
    std::thread worker ([] {
        std::vector<int> vector (100);
        const std::scoped_lock lock (sharedMutex);
        HVXAudioThreadScope::noteForbiddenWork();
    });
    worker.join();

    std::thread leaves ([] {
        {
            const HVXAudioThreadScope scope;
        }
        const std::scoped_lock lock (sharedMutex);
    });
    leaves.join();

    EXPECT_EQ (guard.getTotal(), 0u) << guard.describe();
    EXPECT_EQ (guard.describe(), "none");
}

TEST (AudioThreadGuard, CountsCAllocationOutsideSanitizerBuilds)
{
    if (! ScopedAudioThreadGuard::countsCAllocation())
        GTEST_SKIP() << "the sanitizer owns malloc";

    const ScopedAudioThreadGuard guard;
    runOnAudioThread ([] {
        void* volatile block = std::malloc (64);
        std::free (block);
    });

    EXPECT_EQ (guard.getCount (GuardedCall::malloc), 1u) << guard.describe();
    EXPECT_EQ (guard.getCount (GuardedCall::free), 1u) << guard.describe();
}

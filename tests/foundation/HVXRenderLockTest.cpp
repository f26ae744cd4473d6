#include "foundation/HVXRenderLock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
bool triedOnOtherThread (const HVXRenderLock& lock)
{
    bool taken = false;
    std::thread ([&] {
        taken = lock.tryEnter();

        if (taken)
            lock.exit();
    }).join();
    return taken;
}
} // namespace

TEST (HVXRenderLock, OtherThreadsCannotTryItWhileHeldAndTheHolderMayNest)
{
    HVXRenderLock lock;
    EXPECT_TRUE (triedOnOtherThread (lock));

    {
        const HVXRenderLock::ScopedLockType outer (lock);
        const HVXRenderLock::ScopedLockType nested (lock);
        EXPECT_TRUE (lock.isHeldByCurrentThread());
        EXPECT_FALSE (triedOnOtherThread (lock));
    }

    // Only the outermost exit lets go.
    EXPECT_FALSE (lock.isHeldByCurrentThread());
    EXPECT_TRUE (triedOnOtherThread (lock));
}

TEST (HVXRenderLock, EnterWaitsUntilTheHolderLetsGo)
{
    HVXRenderLock lock;
    std::atomic<bool> holderReleased { false };
    std::atomic<bool> entered { false };

    lock.enter();

    std::thread waiter ([&] {
        const HVXRenderLock::ScopedLockType held (lock);
        // The holder marks its release before it lets go: seeing it unmarked here means
        // the waiter got in while the lock was still held.
        entered = holderReleased.load();
    });

    std::this_thread::sleep_for (std::chrono::milliseconds (5));
    holderReleased = true;
    lock.exit();
    waiter.join();

    EXPECT_TRUE (entered.load());
}

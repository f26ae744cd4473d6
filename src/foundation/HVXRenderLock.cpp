/*
 * Holds the owner's thread id in one atomic, the default id meaning free, and counts nested
 * entries in depth, so each successful entry needs its own exit().
 */
#include "foundation/HVXRenderLock.h"

static_assert (std::atomic<std::thread::id>::is_always_lock_free, "the audio side must not fall back to a hidden mutex");

void HVXRenderLock::enter() const noexcept
{
    for (int spin = 0; ! tryEnter(); ++spin)
        if (spin >= spinsBeforeYielding)
            std::this_thread::yield();
}

bool HVXRenderLock::tryEnter() const noexcept
{
    const auto self = std::this_thread::get_id();

    // Relaxed is enough: only this thread stores its own id, so a match cannot be stale.
    if (owner.load (std::memory_order_relaxed) == self)
    {
        ++depth;
        return true;
    }

    auto expected = std::thread::id {};

    if (! owner.compare_exchange_strong (expected, self, std::memory_order_acquire, std::memory_order_relaxed))
        return false;

    depth = 1;
    return true;
}

void HVXRenderLock::exit() const noexcept
{
    jassert (isHeldByCurrentThread());

    // Only the outermost exit frees the lock; its release hands the writes made under it to the
    // next owner's acquire.
    if (--depth == 0)
        owner.store (std::thread::id {}, std::memory_order_release);
}

bool HVXRenderLock::isHeldByCurrentThread() const noexcept
{
    return owner.load (std::memory_order_relaxed) == std::this_thread::get_id();
}

#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <thread>

// A lock between the audio thread and the threads that change what it renders, made of one atomic.
// The audio thread only ever tries it (tryEnter) and renders its "not ready" answer when it is
// taken, so it never waits and never enters the kernel. Other threads take it with enter(): a short
// spin, then yielding until the audio side lets go, which is at most one block.
//
// Re-entrant on the thread that holds it, because the message thread's changes nest (switching a
// node prepares it, preparing may ask for a rebuild, which swaps the sequence under the same lock).
class HVXRenderLock
{
public:
    HVXRenderLock() noexcept = default;

    void enter() const noexcept;
    bool tryEnter() const noexcept;
    void exit() const noexcept;

    bool isHeldByCurrentThread() const noexcept;

    using ScopedLockType = juce::GenericScopedLock<HVXRenderLock>;
    using ScopedTryLockType = juce::GenericScopedTryLock<HVXRenderLock>;

    HVXRenderLock (const HVXRenderLock&) = delete;
    HVXRenderLock& operator= (const HVXRenderLock&) = delete;

private:
    static constexpr int spinsBeforeYielding = 40;

    mutable std::atomic<std::thread::id> owner {};
    // Touched only by the owner.
    mutable int depth = 0;
};

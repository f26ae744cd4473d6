#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace varnel::test
{
// The calls an audio thread must never make: each either takes memory from the heap, can wait for
// another thread, or enters the kernel; and the work that the code itself reports as never to be
// done inside a block (HVXAudioThreadScope::noteForbiddenWork: a node's release).
enum class GuardedCall
{
    malloc,
    calloc,
    realloc,
    free,
    operatorNew,
    operatorDelete,
    mutexLock,
    mutexTryLock,
    conditionSignal,
    conditionWait,
    write,
    read,
    poll,
    sleep,
    forbiddenWork,
    numCalls
};

const char* getGuardedCallName (GuardedCall call) noexcept;

// Counts, while an instance lives, every guarded call made on any thread that is inside an
// HVXAudioThreadScope at the time. The test executables replace the allocation functions and the
// lock, wait and I/O entry points of the C library by forwarders that report here first; the
// deliverables keep the library's own.
//
//     ScopedAudioThreadGuard guard;
//     std::thread audio ([&] { HVXAudioThreadScope scope; processor.processBlock (buffer, midi); });
//     audio.join();
//     EXPECT_EQ (guard.getTotal(), 0u) << guard.describe();
//
// Sanitizer builds own malloc, calloc, realloc and free: those four are not counted there (see
// countsCAllocation), everything else is.
class ScopedAudioThreadGuard
{
public:
    ScopedAudioThreadGuard() noexcept;
    ~ScopedAudioThreadGuard() noexcept;

    std::uint64_t getCount (GuardedCall call) const noexcept;
    std::uint64_t getTotal() const noexcept;

    // The calls counted so far, such as "malloc 2, pthread_mutex_lock 1", or "none".
    std::string describe() const;

    static bool countsCAllocation() noexcept;

    ScopedAudioThreadGuard (const ScopedAudioThreadGuard&) = delete;
    ScopedAudioThreadGuard& operator= (const ScopedAudioThreadGuard&) = delete;

private:
    std::uint64_t startCounts[(std::size_t) GuardedCall::numCalls] {};
};

namespace detail
{
// Called by the replaced functions; counts only while a guard lives and the calling thread is
// marked as an audio thread. Safe inside malloc: it touches only atomics and a thread-local.
void noteGuardedCall (GuardedCall call) noexcept;
} // namespace detail
} // namespace varnel::test

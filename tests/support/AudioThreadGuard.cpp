#include "support/AudioThreadGuard.h"

#include "foundation/HVXAudioThreadScope.h"
#include "support/SanitizerBuild.h"

#include <atomic>
#include <cstring>
#include <ctime>

// The C library's entry points are replaced only where the library is glibc; on Windows the
// guard counts the allocations that the test support's operator new and delete report.
#if ! defined(_WIN32)
 #include <dlfcn.h>
 #include <poll.h>
 #include <pthread.h>
 #include <unistd.h>
#endif

namespace varnel::test
{
namespace
{
constexpr auto numGuardedCalls = (std::size_t) GuardedCall::numCalls;

// Plain atomics of static storage: touching them never allocates or locks, so the replaced
// functions below can use them whatever the library is doing.
std::atomic<int> activeGuards { 0 };
std::atomic<std::uint64_t> callCounts[numGuardedCalls] {};

constexpr const char* callNames[numGuardedCalls] = {
    "malloc", "calloc", "realloc", "free", "operator new", "operator delete", "pthread_mutex_lock",
    "pthread_mutex_trylock", "condition signal", "condition wait", "write", "read", "poll", "sleep",
    "work forbidden in a block"
};

// The forbidden work is counted by the code that does it, in a count of its own.
std::uint64_t currentCount (std::size_t index) noexcept
{
    if (index == (std::size_t) GuardedCall::forbiddenWork)
        return HVXAudioThreadScope::getForbiddenWorkCount();

    return callCounts[index].load (std::memory_order_relaxed);
}
} // namespace

const char* getGuardedCallName (GuardedCall call) noexcept
{
    return callNames[(std::size_t) call];
}

namespace detail
{
void noteGuardedCall (GuardedCall call) noexcept
{
    if (activeGuards.load (std::memory_order_relaxed) > 0 && HVXAudioThreadScope::isActiveOnThisThread())
        callCounts[(std::size_t) call].fetch_add (1, std::memory_order_relaxed);
}
} // namespace detail

ScopedAudioThreadGuard::ScopedAudioThreadGuard() noexcept
{
    for (std::size_t i = 0; i < numGuardedCalls; ++i)
        startCounts[i] = currentCount (i);

    activeGuards.fetch_add (1, std::memory_order_seq_cst);
}

ScopedAudioThreadGuard::~ScopedAudioThreadGuard() noexcept
{
    activeGuards.fetch_sub (1, std::memory_order_seq_cst);
}

std::uint64_t ScopedAudioThreadGuard::getCount (GuardedCall call) const noexcept
{
    const auto index = (std::size_t) call;
    return currentCount (index) - startCounts[index];
}

std::uint64_t ScopedAudioThreadGuard::getTotal() const noexcept
{
    std::uint64_t total = 0;

    for (std::size_t i = 0; i < numGuardedCalls; ++i)
        total += getCount ((GuardedCall) i);

    return total;
}

std::string ScopedAudioThreadGuard::describe() const
{
    std::string text;

    for (std::size_t i = 0; i < numGuardedCalls; ++i)
        if (const auto count = getCount ((GuardedCall) i); count > 0)
            text += (text.empty() ? "" : ", ") + std::string (callNames[i]) + " " + std::to_string (count);

    return text.empty() ? "none" : text;
}

bool ScopedAudioThreadGuard::countsCAllocation() noexcept
{
#if defined(VARNEL_ADDRESS_SANITIZER) || defined(VARNEL_THREAD_SANITIZER) || defined(_WIN32)
    return false;
#else
    return true;
#endif
}
} // namespace varnel::test

#if ! defined(_WIN32)
//==============================================================================
// The replaced entry points. Each reports itself, then forwards to the next definition in the
// lookup order: the C library's, or a sanitizer's interceptor in front of it. The next definition
// is looked up on first use and kept in a plain atomic (a function-local static would take a lock
// of its own on first use, inside pthread_mutex_lock).
namespace
{
using varnel::test::GuardedCall;
using varnel::test::detail::noteGuardedCall;

// Clang links a sanitizer's runtime into the executable itself, where these replacements take the
// place of its interceptors: the next definition in the lookup order would then be the C library's,
// and the sanitizer would never see the call (ThreadSanitizer would see a mutex unlocked that it
// never saw locked). Its interceptor is still there under its own name, which the runtime exports.
void* sanitizerInterceptor (const char* name) noexcept
{
    static constexpr char prefix[] = "__interceptor_";
    char interceptorName[64] = {};
    const auto nameLength = std::strlen (name);

    if (sizeof (prefix) + nameLength > sizeof (interceptorName))
        return nullptr;

    std::memcpy (interceptorName, prefix, sizeof (prefix) - 1);
    std::memcpy (interceptorName + sizeof (prefix) - 1, name, nameLength);
    return dlsym (RTLD_DEFAULT, interceptorName);
}

template <typename Function>
Function* nextDefinition (std::atomic<Function*>& cache, const char* name, const char* version = nullptr) noexcept
{
    auto* function = cache.load (std::memory_order_acquire);

    if (function == nullptr)
    {
        void* symbol = sanitizerInterceptor (name);

        if (symbol == nullptr)
            symbol = version != nullptr ? dlvsym (RTLD_NEXT, name, version) : dlsym (RTLD_NEXT, name);

        // An unversioned look-up of the condition functions can find the old compatibility ones.
        if (symbol == nullptr && version != nullptr)
            symbol = dlsym (RTLD_NEXT, name);

        function = reinterpret_cast<Function*> (symbol);
        cache.store (function, std::memory_order_release);
    }

    return function;
}

// The version of the condition-variable functions that current programs link against. Under
// ThreadSanitizer the unversioned look-up finds the sanitizer's own functions, which call the right
// version themselves; a versioned one would skip them, and the sanitizer would never see a wait
// give its mutex up and take it back.
 #if defined(VARNEL_THREAD_SANITIZER)
constexpr const char* conditionVersion = nullptr;
 #else
constexpr const char* conditionVersion = "GLIBC_2.3.2";
 #endif

std::atomic<int (*) (pthread_mutex_t*)> nextMutexLock { nullptr };
std::atomic<int (*) (pthread_mutex_t*)> nextMutexTryLock { nullptr };
std::atomic<int (*) (pthread_cond_t*)> nextConditionSignal { nullptr };
std::atomic<int (*) (pthread_cond_t*)> nextConditionBroadcast { nullptr };
std::atomic<int (*) (pthread_cond_t*, pthread_mutex_t*)> nextConditionWait { nullptr };
std::atomic<int (*) (pthread_cond_t*, pthread_mutex_t*, const timespec*)> nextConditionTimedWait { nullptr };
std::atomic<ssize_t (*) (int, const void*, size_t)> nextWrite { nullptr };
std::atomic<ssize_t (*) (int, void*, size_t)> nextRead { nullptr };
std::atomic<int (*) (pollfd*, nfds_t, int)> nextPoll { nullptr };
std::atomic<int (*) (const timespec*, timespec*)> nextNanosleep { nullptr };
std::atomic<int (*) (clockid_t, int, const timespec*, timespec*)> nextClockNanosleep { nullptr };
std::atomic<int (*) (useconds_t)> nextUsleep { nullptr };
} // namespace

extern "C" {
int pthread_mutex_lock (pthread_mutex_t* mutex) noexcept
{
    noteGuardedCall (GuardedCall::mutexLock);
    return nextDefinition (nextMutexLock, "pthread_mutex_lock") (mutex);
}

int pthread_mutex_trylock (pthread_mutex_t* mutex) noexcept
{
    noteGuardedCall (GuardedCall::mutexTryLock);
    return nextDefinition (nextMutexTryLock, "pthread_mutex_trylock") (mutex);
}

int pthread_cond_signal (pthread_cond_t* condition) noexcept
{
    noteGuardedCall (GuardedCall::conditionSignal);
    return nextDefinition (nextConditionSignal, "pthread_cond_signal", conditionVersion) (condition);
}

int pthread_cond_broadcast (pthread_cond_t* condition) noexcept
{
    noteGuardedCall (GuardedCall::conditionSignal);
    return nextDefinition (nextConditionBroadcast, "pthread_cond_broadcast", conditionVersion) (condition);
}

int pthread_cond_wait (pthread_cond_t* condition, pthread_mutex_t* mutex)
{
    noteGuardedCall (GuardedCall::conditionWait);
    return nextDefinition (nextConditionWait, "pthread_cond_wait", conditionVersion) (condition, mutex);
}

int pthread_cond_timedwait (pthread_cond_t* condition, pthread_mutex_t* mutex, const timespec* limit)
{
    noteGuardedCall (GuardedCall::conditionWait);
    return nextDefinition (nextConditionTimedWait, "pthread_cond_timedwait", conditionVersion) (condition, mutex, limit);
}

ssize_t write (int descriptor, const void* data, size_t size)
{
    noteGuardedCall (GuardedCall::write);
    return nextDefinition (nextWrite, "write") (descriptor, data, size);
}

ssize_t read (int descriptor, void* data, size_t size)
{
    noteGuardedCall (GuardedCall::read);
    return nextDefinition (nextRead, "read") (descriptor, data, size);
}

int poll (pollfd* descriptors, nfds_t count, int timeoutMs)
{
    noteGuardedCall (GuardedCall::poll);
    return nextDefinition (nextPoll, "poll") (descriptors, count, timeoutMs);
}

int nanosleep (const timespec* duration, timespec* remaining)
{
    noteGuardedCall (GuardedCall::sleep);
    return nextDefinition (nextNanosleep, "nanosleep") (duration, remaining);
}

int clock_nanosleep (clockid_t clock, int flags, const timespec* duration, timespec* remaining)
{
    noteGuardedCall (GuardedCall::sleep);
    return nextDefinition (nextClockNanosleep, "clock_nanosleep") (clock, flags, duration, remaining);
}

int usleep (useconds_t microseconds)
{
    noteGuardedCall (GuardedCall::sleep);
    return nextDefinition (nextUsleep, "usleep") (microseconds);
}
}
#endif

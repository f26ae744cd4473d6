#include "support/AllocationCounter.h"

#include "support/AudioThreadGuard.h"
#include "support/SanitizerBuild.h"

#include <cerrno>
#include <cstdlib>
#include <new>

#if defined(_WIN32)
 #include <malloc.h>
#endif

// Clang links ThreadSanitizer's runtime whole into the executable, with operator new and delete as
// strong definitions of its own: a replacement would clash at link time. There the allocator's own
// hooks do the counting; they see every heap block, from operator new and malloc alike.
#if defined(VARNEL_THREAD_SANITIZER) && defined(__clang__)
 #define VARNEL_COUNT_THROUGH_SANITIZER_HOOKS 1
 #include <sanitizer/allocator_interface.h>
#else
 #define VARNEL_COUNT_THROUGH_SANITIZER_HOOKS 0
#endif

// The C allocator is counted only where it can be replaced and the original still reached (glibc).
#if defined(VARNEL_ADDRESS_SANITIZER) || defined(VARNEL_THREAD_SANITIZER) || defined(_WIN32)
 #define VARNEL_COUNT_MALLOC 0
#else
 #define VARNEL_COUNT_MALLOC 1
#endif

namespace
{
// Plain thread-locals of trivial type: reading them never allocates, so they are safe inside malloc.
thread_local int activeCounters = 0;
thread_local std::size_t allocationCount = 0;

inline void noteAllocation() noexcept
{
    if (activeCounters > 0)
        ++allocationCount;
}

#if VARNEL_COUNT_MALLOC
extern "C" void* __libc_malloc (std::size_t);
extern "C" void* __libc_calloc (std::size_t, std::size_t);
extern "C" void* __libc_realloc (void*, std::size_t);
extern "C" void* __libc_memalign (std::size_t, std::size_t);
extern "C" void __libc_free (void*);
#endif

using varnel::test::GuardedCall;
using varnel::test::detail::noteGuardedCall;

#if VARNEL_COUNT_THROUGH_SANITIZER_HOOKS
void noteHookedAllocation (const volatile void*, std::size_t) noexcept
{
    noteAllocation();
    noteGuardedCall (GuardedCall::malloc);
}

void noteHookedRelease (const volatile void* p) noexcept
{
    if (p != nullptr)
        noteGuardedCall (GuardedCall::free);
}

// Installed before main, like the replacements it stands for.
[[maybe_unused]] const int hooksInstalled = __sanitizer_install_malloc_and_free_hooks (noteHookedAllocation, noteHookedRelease);
#else

void* allocate (std::size_t size)
{
    noteAllocation();
    noteGuardedCall (GuardedCall::operatorNew);
 #if VARNEL_COUNT_MALLOC
    // Bypass our own malloc so one operator new counts once.
    if (auto* p = __libc_malloc (size == 0 ? 1 : size))
        return p;
 #else
    if (auto* p = std::malloc (size == 0 ? 1 : size))
        return p;
 #endif
    throw std::bad_alloc();
}

void* allocateAligned (std::size_t size, std::align_val_t alignment)
{
    noteAllocation();
    noteGuardedCall (GuardedCall::operatorNew);
 #if VARNEL_COUNT_MALLOC
    if (auto* p = __libc_memalign ((std::size_t) alignment, size == 0 ? 1 : size))
        return p;
 #elif defined(_WIN32)
    if (auto* p = _aligned_malloc (size == 0 ? 1 : size, (std::size_t) alignment))
        return p;
 #else
    void* p = nullptr;
    if (posix_memalign (&p, (std::size_t) alignment, size == 0 ? 1 : size) == 0)
        return p;
 #endif
    throw std::bad_alloc();
}

// Windows' aligned blocks have a release of their own.
void releaseAligned (void* p) noexcept
{
 #if defined(_WIN32)
    _aligned_free (p);
 #elif VARNEL_COUNT_MALLOC
    __libc_free (p);
 #else
    std::free (p);
 #endif
}

void release (void* p) noexcept
{
    noteGuardedCall (GuardedCall::operatorDelete);
 #if VARNEL_COUNT_MALLOC
    __libc_free (p);
 #else
    std::free (p);
 #endif
}
#endif
} // namespace

#if VARNEL_COUNT_MALLOC
extern "C" void* malloc (std::size_t size)
{
    noteAllocation();
    noteGuardedCall (GuardedCall::malloc);
    return __libc_malloc (size);
}

extern "C" void* calloc (std::size_t count, std::size_t size)
{
    noteAllocation();
    noteGuardedCall (GuardedCall::calloc);
    return __libc_calloc (count, size);
}

extern "C" void* realloc (void* p, std::size_t size)
{
    noteAllocation();
    noteGuardedCall (GuardedCall::realloc);
    return __libc_realloc (p, size);
}

extern "C" void free (void* p)
{
    // Freeing nothing touches no heap: an empty container's destructor may do it anywhere.
    if (p != nullptr)
        noteGuardedCall (GuardedCall::free);

    __libc_free (p);
}

extern "C" int posix_memalign (void** result, std::size_t alignment, std::size_t size)
{
    // The library's own checks: a power of two that is a multiple of the pointer size.
    if (alignment % sizeof (void*) != 0 || (alignment & (alignment - 1)) != 0)
        return EINVAL;

    noteAllocation();
    noteGuardedCall (GuardedCall::malloc);

    if (auto* p = __libc_memalign (alignment, size))
    {
        *result = p;
        return 0;
    }

    return ENOMEM;
}

extern "C" void* aligned_alloc (std::size_t alignment, std::size_t size)
{
    noteAllocation();
    noteGuardedCall (GuardedCall::malloc);
    return __libc_memalign (alignment, size);
}
#endif

#if ! VARNEL_COUNT_THROUGH_SANITIZER_HOOKS
void* operator new (std::size_t size)
{
    return allocate (size);
}
void* operator new[] (std::size_t size) { return allocate (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    try
    {
        return allocate (size);
    }
    catch (...)
    {
        return nullptr;
    }
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    try
    {
        return allocate (size);
    }
    catch (...)
    {
        return nullptr;
    }
}
void* operator new (std::size_t size, std::align_val_t alignment) { return allocateAligned (size, alignment); }
void* operator new[] (std::size_t size, std::align_val_t alignment) { return allocateAligned (size, alignment); }

void operator delete (void* p) noexcept { release (p); }
void operator delete[] (void* p) noexcept { release (p); }
void operator delete (void* p, std::size_t) noexcept { release (p); }
void operator delete[] (void* p, std::size_t) noexcept { release (p); }
void operator delete (void* p, std::align_val_t) noexcept { releaseAligned (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { releaseAligned (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { releaseAligned (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { releaseAligned (p); }
#endif

namespace varnel::test
{
ScopedAllocationCounter::ScopedAllocationCounter() noexcept
    : startCount (allocationCount)
{
    ++activeCounters;
}

ScopedAllocationCounter::~ScopedAllocationCounter() noexcept
{
    --activeCounters;
}

std::size_t ScopedAllocationCounter::getCount() const noexcept
{
    return allocationCount - startCount;
}

bool ScopedAllocationCounter::countsMalloc() noexcept
{
    return VARNEL_COUNT_MALLOC != 0 || VARNEL_COUNT_THROUGH_SANITIZER_HOOKS != 0;
}
} // namespace varnel::test

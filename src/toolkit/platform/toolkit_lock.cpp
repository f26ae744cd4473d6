/*
 * Puts one set of lock calls over two platform locks chosen by the preprocessor, each built by
 * hand in the bytes the caller's ToolkitLock carries. Create has to come before enter, and delete
 * after the last leave: only create and delete consult the created flag, while enter and leave go
 * straight to the storage.
 */
#include "toolkit/platform/toolkit_lock.h"

#include <cstdlib>
#include <new>

#if defined(_WIN32)
 #ifndef WIN32_LEAN_AND_MEAN
  #define WIN32_LEAN_AND_MEAN
 #endif
 #include <windows.h>
#else
 #include <mutex>
#endif

namespace
{
#if defined(_WIN32)
using PlatformLock = CRITICAL_SECTION;

void constructLock (void* storage) { InitializeCriticalSection (static_cast<CRITICAL_SECTION*> (storage)); }
void destroyLock (PlatformLock& lock) { DeleteCriticalSection (&lock); }
void enterLock (PlatformLock& lock) { EnterCriticalSection (&lock); }
void leaveLock (PlatformLock& lock) { LeaveCriticalSection (&lock); }
#else
using PlatformLock = std::recursive_mutex;

void constructLock (void* storage) { new (storage) std::recursive_mutex(); }
void destroyLock (PlatformLock& lock) { lock.~recursive_mutex(); }
void enterLock (PlatformLock& lock) { lock.lock(); }
void leaveLock (PlatformLock& lock) { lock.unlock(); }
#endif

static_assert (sizeof (PlatformLock) <= ToolkitLock::storageSize, "the platform's lock does not fit its storage");
static_assert (alignof (PlatformLock) <= alignof (std::max_align_t), "the platform's lock needs a wider alignment");

PlatformLock& lockOf (ToolkitLock* lock)
{
    return *std::launder (reinterpret_cast<PlatformLock*> (lock->storage));
}
} // namespace

void toolkit_lock_create (ToolkitLock* lock)
{
    // The flag must already read false before the first create, as it does for a lock in static
    // storage.
    if (lock->created)
        return;

    constructLock (lock->storage);
    lock->created = true;
}

void toolkit_lock_delete (ToolkitLock* lock)
{
    if (! lock->created)
        return;

    destroyLock (lockOf (lock));
    // With the flag cleared, a second delete does nothing and the lock can be created again.
    lock->created = false;
}

void toolkit_lock_enter (ToolkitLock* lock)
{
    enterLock (lockOf (lock));
}

void toolkit_lock_leave (ToolkitLock* lock)
{
    leaveLock (lockOf (lock));
}

void toolkit_at_exit (void (*handler)())
{
    std::atexit (handler);
}

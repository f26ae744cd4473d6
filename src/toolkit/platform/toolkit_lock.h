#pragma once

// The toolkit's lock. On Windows it is an operating-system critical section; elsewhere a recursive
// mutex stands in for one. Either way it is created and deleted explicitly, may be entered again by
// the thread that holds it, and lives in place, so creating the locks at load time allocates nothing.

#include <cstddef>

struct ToolkitLock
{
    // Room for the platform's lock object (a CRITICAL_SECTION is 40 bytes on 64-bit Windows, a
    // std::recursive_mutex 40 bytes with glibc); each form checks at compile time that it fits.
    static constexpr std::size_t storageSize = 64;

    alignas (std::max_align_t) unsigned char storage[storageSize];
    bool created;
};

// Constructs the lock in place; a lock that exists already is left as it is.
void toolkit_lock_create (ToolkitLock* lock);

// Destroys the lock; the lock must not be held. Deleting a lock that does not exist does nothing.
void toolkit_lock_delete (ToolkitLock* lock);

void toolkit_lock_enter (ToolkitLock* lock);
void toolkit_lock_leave (ToolkitLock* lock);

// Holds a toolkit lock for one scope, so that an exception thrown while it is held (an allocation
// failure while a shared table is built) cannot leave it locked.
class ToolkitLockGuard
{
public:
    explicit ToolkitLockGuard (ToolkitLock* lockToHold) : lock (lockToHold) { toolkit_lock_enter (lock); }
    ~ToolkitLockGuard() { toolkit_lock_leave (lock); }

    ToolkitLockGuard (const ToolkitLockGuard&) = delete;
    ToolkitLockGuard& operator= (const ToolkitLockGuard&) = delete;

private:
    ToolkitLock* lock;
};

// Registers a handler with the C runtime's exit list; handlers run in reverse order of
// registration when the program ends or the deliverable is unloaded. No toolkit function that
// takes a lock may run after that has begun.
void toolkit_at_exit (void (*handler)());

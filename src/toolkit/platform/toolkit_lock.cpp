#include "toolkit/platform/toolkit_lock.h"

#include <cstdlib>

namespace
{
std::recursive_mutex& mutexOf (ToolkitLock* lock)
{
    return *std::launder (reinterpret_cast<std::recursive_mutex*> (lock->storage));
}
} // namespace

void toolkit_lock_create (ToolkitLock* lock)
{
    if (lock->created)
        return;

    new (lock->storage) std::recursive_mutex();
    lock->created = true;
}

void toolkit_lock_delete (ToolkitLock* lock)
{
    if (! lock->created)
        return;

    mutexOf (lock).~recursive_mutex();
    lock->created = false;
}

void toolkit_lock_enter (ToolkitLock* lock)
{
    mutexOf (lock).lock();
}

void toolkit_lock_leave (ToolkitLock* lock)
{
    mutexOf (lock).unlock();
}

void toolkit_at_exit (void (*handler)())
{
    std::atexit (handler);
}

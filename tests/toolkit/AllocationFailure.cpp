#include "AllocationFailure.h"

#include <cstddef>

// The linker sends every malloc, calloc and free of this executable's own objects (the toolkit
// among them) here; __real_* are the C library's.
extern "C" void* __real_malloc (size_t size);
extern "C" void* __real_calloc (size_t count, size_t size);
extern "C" void __real_free (void* block);

namespace
{
constexpr int maxTrackedBlocks = 256;

// Per thread and constant-initialised, so that a wrapper never allocates to find its state.
struct Tracker
{
    bool active = false;
    int calls = 0;
    int failAt = 0;
    int live = 0;
    void* blocks[maxTrackedBlocks] = {};
};

thread_local Tracker tracker;

bool shouldFail()
{
    return tracker.active && ++tracker.calls == tracker.failAt;
}

void track (void* block)
{
    if (! tracker.active || block == nullptr)
        return;
    for (auto*& slot : tracker.blocks)
        if (slot == nullptr)
        {
            slot = block;
            ++tracker.live;
            return;
        }
}

void untrack (void* block)
{
    if (! tracker.active || block == nullptr)
        return;
    for (auto*& slot : tracker.blocks)
        if (slot == block)
        {
            slot = nullptr;
            --tracker.live;
            return;
        }
}
} // namespace

extern "C" void* __wrap_malloc (size_t size)
{
    if (shouldFail())
        return nullptr;
    void* block = __real_malloc (size);
    track (block);
    return block;
}

extern "C" void* __wrap_calloc (size_t count, size_t size)
{
    if (shouldFail())
        return nullptr;
    void* block = __real_calloc (count, size);
    track (block);
    return block;
}

extern "C" void __wrap_free (void* block)
{
    untrack (block);
    __real_free (block);
}

namespace toolkit_test
{
AllocationFailureScope::AllocationFailureScope (int failAt)
{
    tracker = Tracker {};
    tracker.failAt = failAt;
    tracker.active = true;
}

AllocationFailureScope::~AllocationFailureScope() { tracker.active = false; }

int AllocationFailureScope::allocationCalls() const { return tracker.calls; }

int AllocationFailureScope::liveBlocks() const { return tracker.live; }
} // namespace toolkit_test

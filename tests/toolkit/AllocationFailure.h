#pragma once

// Lets a test make one of the C allocations of the code it calls fail. The toolkit's test
// executable is linked with the C allocator's malloc, calloc and free wrapped; outside a scope the
// wrappers only pass calls through.

namespace toolkit_test
{
// While it lives, the failAt-th malloc or calloc call of this thread (1 = the next) returns null,
// and the blocks handed out on this thread that are not freed yet are counted.
class AllocationFailureScope
{
public:
    explicit AllocationFailureScope (int failAt);
    ~AllocationFailureScope();

    AllocationFailureScope (const AllocationFailureScope&) = delete;
    AllocationFailureScope& operator= (const AllocationFailureScope&) = delete;

    int allocationCalls() const;
    int liveBlocks() const;
};
} // namespace toolkit_test

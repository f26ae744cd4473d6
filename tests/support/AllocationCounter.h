#pragma once

#include <cstddef>

namespace varnel::test
{
// Counts the heap allocations the current thread makes while an instance lives, through
// replacements of operator new and (outside sanitizer builds) malloc, calloc and realloc; in
// clang's ThreadSanitizer build, through the sanitizer allocator's hooks, which see both.
// Use it around audio processing to show that a block allocates nothing:
//
//     ScopedAllocationCounter counter;
//     processor.processBlock (buffer, midi);
//     EXPECT_EQ (counter.getCount(), 0u);
class ScopedAllocationCounter
{
public:
    ScopedAllocationCounter() noexcept;
    ~ScopedAllocationCounter() noexcept;

    std::size_t getCount() const noexcept;

    // Whether plain C allocations are counted too (not in sanitizer builds, which own malloc).
    static bool countsMalloc() noexcept;

    ScopedAllocationCounter (const ScopedAllocationCounter&) = delete;
    ScopedAllocationCounter& operator= (const ScopedAllocationCounter&) = delete;

private:
    std::size_t startCount;
};
} // namespace varnel::test

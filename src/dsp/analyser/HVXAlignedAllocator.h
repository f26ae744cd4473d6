#pragma once

#include <cstddef>
#include <new>

// A standard allocator that places every block on an `Alignment`-byte boundary, so that a
// std::vector of floats can be handed to aligned vector loads. A failed allocation throws
// std::bad_alloc, like the default allocator.
template <typename T, std::size_t Alignment>
class HVXAlignedAllocator
{
public:
    static_assert (Alignment >= alignof (T) && (Alignment & (Alignment - 1)) == 0,
                   "the alignment must be a power of two no smaller than the type's own");

    using value_type = T;

    template <typename U>
    struct rebind
    {
        using other = HVXAlignedAllocator<U, Alignment>;
    };

    HVXAlignedAllocator() noexcept = default;

    template <typename U>
    HVXAlignedAllocator (const HVXAlignedAllocator<U, Alignment>&) noexcept {}

    T* allocate (std::size_t count)
    {
        return static_cast<T*> (::operator new (count * sizeof (T), std::align_val_t { Alignment }));
    }

    void deallocate (T* block, std::size_t) noexcept
    {
        ::operator delete (block, std::align_val_t { Alignment });
    }

    template <typename U>
    bool operator== (const HVXAlignedAllocator<U, Alignment>&) const noexcept { return true; }
};

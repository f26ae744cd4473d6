#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <type_traits>

// One value of type T that one thread writes and another reads, each access whole. Relaxed
// ordering: the value is a setting, never a signal that other memory is ready. Copyable and
// comparable, so that a juce::CachedValue can hold it.
template <typename T>
class HVXAtomicWrapper
{
public:
    static_assert (std::is_trivially_copyable_v<T>);

    HVXAtomicWrapper() noexcept = default;
    HVXAtomicWrapper (T initialValue) noexcept : value (initialValue) {}
    HVXAtomicWrapper (const HVXAtomicWrapper& other) noexcept : value (other.load()) {}

    HVXAtomicWrapper& operator= (const HVXAtomicWrapper& other) noexcept
    {
        store (other.load());
        return *this;
    }

    HVXAtomicWrapper& operator= (T newValue) noexcept
    {
        store (newValue);
        return *this;
    }

    T load() const noexcept { return value.load (std::memory_order_relaxed); }
    void store (T newValue) noexcept { value.store (newValue, std::memory_order_relaxed); }
    operator T() const noexcept { return load(); }

    bool operator== (const HVXAtomicWrapper& other) const noexcept { return load() == other.load(); }
    bool operator!= (const HVXAtomicWrapper& other) const noexcept { return ! operator== (other); }

private:
    std::atomic<T> value {};
};

namespace juce
{
// A setting read from a state or a file may hold any text or number. An integer setting that is no
// finite number within the int range reads as the lowest int, which every reader treats as out of
// range, instead of the undefined result of converting such a double to int.
template <typename T>
struct VariantConverter<HVXAtomicWrapper<T>>
{
    static HVXAtomicWrapper<T> fromVar (const var& v)
    {
        if constexpr (std::is_same_v<T, int>)
        {
            if (v.isDouble())
            {
                const double d = v;

                if (! (d >= (double) std::numeric_limits<int>::min() && d <= (double) std::numeric_limits<int>::max()))
                    return std::numeric_limits<int>::min();

                return (int) d;
            }

            return (int) v;
        }
        else
        {
            return static_cast<T> (v);
        }
    }

    static var toVar (const HVXAtomicWrapper<T>& wrapper)
    {
        return var (wrapper.load());
    }
};
} // namespace juce

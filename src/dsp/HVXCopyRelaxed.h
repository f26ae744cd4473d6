#pragma once

#include <atomic>

namespace hvx
{
// Copies one display-read field of an engine object into another. The fields are relaxed atomics
// because the audio thread writes them while the message thread copies the object for the
// response display; each field is copied whole, and a copy may mix values of adjacent blocks.
template <typename T>
void copyRelaxed (std::atomic<T>& destination, const std::atomic<T>& source) noexcept
{
    destination.store (source.load (std::memory_order_relaxed), std::memory_order_relaxed);
}
} // namespace hvx

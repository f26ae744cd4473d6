#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

// Lets the thread that owns a DSP block publish a group of fields that the response display reads
// from the message thread as one consistent set, without either side ever blocking.
//
// The published fields must themselves be atomics accessed with relaxed ordering; the sequence
// number around them tells a reader whether it saw a write in progress. There is one writer (the
// block's owner). A reader retries a few times and then takes what it read: a mix of two
// consecutive updates only affects one drawn curve, and the audio thread never waits.
class HVXSeqLock
{
public:
    HVXSeqLock() = default;
    HVXSeqLock (const HVXSeqLock&) = delete;
    HVXSeqLock& operator= (const HVXSeqLock&) = delete;

    template <typename WriteFields>
    void write (WriteFields&& writeFields) noexcept
    {
        const auto start = sequence.load (std::memory_order_relaxed);
        sequence.store (start + 1, std::memory_order_relaxed);
        std::atomic_thread_fence (std::memory_order_release);
        writeFields();
        sequence.store (start + 2, std::memory_order_release);
    }

    // Calls `readFields` until it has seen a set that no write overlapped, at most maxReadAttempts
    // times; answers whether the last set read is consistent.
    template <typename ReadFields>
    bool read (ReadFields&& readFields) const noexcept
    {
        for (int attempt = 0; attempt < maxReadAttempts; ++attempt)
        {
            const auto before = sequence.load (std::memory_order_acquire);
            readFields();
            std::atomic_thread_fence (std::memory_order_acquire);

            if ((before & 1u) == 0 && sequence.load (std::memory_order_relaxed) == before)
                return true;

            // A writer that keeps overlapping is a busy audio thread: let it run.
            if (attempt >= yieldAfterAttempts)
                std::this_thread::yield();
        }

        return false;
    }

    static constexpr int maxReadAttempts = 64;
    static constexpr int yieldAfterAttempts = 8;

private:
    std::atomic<std::uint32_t> sequence { 0 };
};

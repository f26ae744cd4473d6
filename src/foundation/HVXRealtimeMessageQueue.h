#pragma once

#include "foundation/HVXMessage.h"

#include <atomic>
#include <cstddef>
#include <memory>

// A bounded queue of messages that real-time threads push to without allocating, locking or
// waiting, and that one consumer (the message thread) pops from. All slots are allocated at
// construction. Producers claim slots with a compare-and-swap on a ticket counter, and each slot
// carries a sequence number that tells the consumer when its producer has finished writing, so
// messages leave in the order their pushes claimed slots (per thread: the order posted).
//
// A push moves the message into an empty slot: moving juce::String and juce::var swaps pointers,
// so as long as the message's texts are shared (copied from constants) the producer neither
// allocates nor frees. The consumer empties each slot it pops, so every release happens on its side.
class HVXRealtimeMessageQueue
{
public:
    explicit HVXRealtimeMessageQueue (int capacityPowerOfTwo);
    ~HVXRealtimeMessageQueue();

    // Any thread. Answers false, leaving the message untouched, when the queue is full.
    bool push (HVXMessage& message, const void* listenerToSkip) noexcept;

    // The consumer thread only. Answers false when nothing is ready.
    bool pop (HVXMessage& message, const void*& listenerToSkip);

    int getCapacity() const noexcept { return (int) (mask + 1); }

private:
    struct Slot
    {
        std::atomic<std::size_t> sequence { 0 };
        HVXMessage message;
        const void* listenerToSkip = nullptr;
    };

    std::unique_ptr<Slot[]> slots;
    const std::size_t mask;
    std::atomic<std::size_t> enqueuePosition { 0 };
    std::size_t dequeuePosition = 0;

    JUCE_DECLARE_NON_COPYABLE (HVXRealtimeMessageQueue)
};

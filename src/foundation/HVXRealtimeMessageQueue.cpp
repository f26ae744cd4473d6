/*
 * Passes messages through a ring of slots whose sequence numbers tell whose turn it is: equal to a
 * producer's ticket, the slot is free; one more, it is filled. push() claims a ticket, fills its
 * slot and publishes it; pop() empties the slot and frees it for the next lap.
 */
#include "foundation/HVXRealtimeMessageQueue.h"

HVXRealtimeMessageQueue::HVXRealtimeMessageQueue (int capacityPowerOfTwo)
    : slots (std::make_unique<Slot[]> ((std::size_t) capacityPowerOfTwo)),
      mask ((std::size_t) capacityPowerOfTwo - 1)
{
    jassert (capacityPowerOfTwo > 1 && juce::isPowerOfTwo (capacityPowerOfTwo));

    for (std::size_t i = 0; i <= mask; ++i)
        slots[i].sequence.store (i, std::memory_order_relaxed);
}

HVXRealtimeMessageQueue::~HVXRealtimeMessageQueue() = default;

bool HVXRealtimeMessageQueue::push (HVXMessage& message, const void* listenerToSkip) noexcept
{
    auto position = enqueuePosition.load (std::memory_order_relaxed);
    Slot* slot = nullptr;

    for (;;)
    {
        slot = &slots[position & mask];
        const auto sequence = slot->sequence.load (std::memory_order_acquire);
        // With capacity 4, ticket 5 maps to slot 1: sequence 5 means free, 2 means ticket 1's
        // message is still there (difference -3, full), 6 means another producer took ticket 5.
        const auto difference = (std::ptrdiff_t) sequence - (std::ptrdiff_t) position;

        if (difference == 0)
        {
            if (enqueuePosition.compare_exchange_weak (position, position + 1, std::memory_order_relaxed))
                break;
        }
        else if (difference < 0)
        {
            return false; // the consumer has not emptied this slot yet: full
        }
        else
        {
            position = enqueuePosition.load (std::memory_order_relaxed);
        }
    }

    slot->message.name = std::move (message.name);
    for (size_t i = 0; i < message.args.size(); ++i)
        slot->message.args[i] = std::move (message.args[i]);
    slot->listenerToSkip = listenerToSkip;
    // Written last: the release pairs with the acquire in pop(), so the consumer sees the whole
    // message.
    slot->sequence.store (position + 1, std::memory_order_release);
    return true;
}

bool HVXRealtimeMessageQueue::pop (HVXMessage& message, const void*& listenerToSkip)
{
    auto& slot = slots[dequeuePosition & mask];
    const auto sequence = slot.sequence.load (std::memory_order_acquire);

    // A slot claimed but not yet published also answers false, even when later slots are filled,
    // which keeps the ticket order.
    if ((std::ptrdiff_t) sequence - (std::ptrdiff_t) (dequeuePosition + 1) < 0)
        return false;

    message.name = slot.message.name;
    message.args = slot.message.args;
    listenerToSkip = slot.listenerToSkip;

    slot.message = {};
    slot.listenerToSkip = nullptr;
    // At capacity 4, emptying ticket 1 stores 1 + 3 + 1 = 5, the next ticket to reach this slot.
    slot.sequence.store (dequeuePosition + mask + 1, std::memory_order_release);
    ++dequeuePosition;
    return true;
}

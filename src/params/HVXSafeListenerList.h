#pragma once

#include "foundation/HVXThreadIdentity.h"
#include "params/HVXListenerDispatcher.h"

#include <juce_events/juce_events.h>

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>

// Reports a notification that reached a listener list after the list was destroyed. Kept out of
// the template so that every list writes the same log line.
void reportListenerListCallAfterDeletion();

// A list of listeners whose notifications always reach them on the message thread, in the order
// they were added. A notification made on the message thread is delivered at once; one made on
// any other thread (host automation on the audio thread, a worker) is delivered later on the
// message thread, once per notification and in the order they were made.
//
// Off the message thread, a notification is put into a fixed lock-free queue and the list marks
// itself for the dispatcher all lists share, whose timer drains it on the message thread: the
// notifying thread neither allocates, nor locks, nor wakes anything. Should the queue ever be full
// (the message thread stalled for a long time), the list marks "all changed" instead: after the
// queued notifications its catch-up call (setCatchUpCall) is delivered once, standing for every
// notification that did not fit.
//
// Listeners are added and removed on the message thread only. A listener removed while a
// notification is being delivered is not called, and one added meanwhile waits for the next
// notification. A delivery that arrives after the list is gone calls nobody and writes an error
// line to the product log.
template <typename ListenerType>
class HVXSafeListenerList : private HVXListenerDispatcher::Client
{
public:
    HVXSafeListenerList()
    {
        // Created here rather than by the first notification, which may come from any thread.
        masterReference.getSharedPointer (this);

        for (size_t i = 0; i < slots.size(); ++i)
            slots[i].sequence.store (i, std::memory_order_relaxed);

        dispatcher->registerClient (this);
    }

    ~HVXSafeListenerList() override
    {
        masterReference.clear();
        dispatcher->unregisterClient (this);

        // Deliveries still queued (and a pending catch-up) will never run; report each as the
        // list call after deletion that it would have been.
        auto pending = dropQueuedCalls();

        if (overflowed.load (std::memory_order_acquire))
            ++pending;

        for (; pending > 0; --pending)
            reportListenerListCallAfterDeletion();
    }

    // Adds a listener that is not in the list yet.
    void add (ListenerType* listener)
    {
        if (listener == nullptr)
            return;

        ensureStorage();
        listeners.addIfNotAlreadyThere (listener);
    }

    // Removes a listener; nothing happens when no listener was ever added.
    void remove (ListenerType* listener)
    {
        if (storageState.load (std::memory_order_acquire) != storageInitialised)
            return;

        const auto index = listeners.indexOf (listener);

        if (index < 0)
            return;

        listeners.remove (index);

        for (auto* walk = activeWalks; walk != nullptr; walk = walk->next)
        {
            if (index < walk->index)
                --walk->index;

            if (index < walk->end)
                --walk->end;
        }
    }

    int size() const noexcept
    {
        return storageState.load (std::memory_order_acquire) == storageInitialised ? listeners.size() : 0;
    }

    bool contains (ListenerType* listener) const noexcept
    {
        return size() > 0 && listeners.contains (listener);
    }

    // Calls `call` with each listener but `excluded` (which may be null), on the message thread.
    // The call must capture what it needs by value: off the message thread it runs later.
    template <typename Callback>
    void callExcludingOnMessageThread (ListenerType* excluded, Callback&& call)
    {
        if (HVXThreadIdentity::isMessageThread())
        {
            deliver (juce::WeakReference<HVXSafeListenerList> (this), excluded, call);
            return;
        }

        if (! enqueue (excluded, call))
            overflowed.store (true, std::memory_order_release);

        markForDelivery();
    }

    // The call delivered once after a full queue, in place of the notifications that did not fit:
    // the owner's "all changed". Set it on the message thread before notifications can come from
    // other threads. Without one, notifications that do not fit are lost.
    template <typename Callback>
    void setCatchUpCall (Callback&& call)
    {
        catchUpCall.emplace (nullptr, std::forward<Callback> (call));
    }

    // How many off-thread notifications a list holds before it marks "all changed".
    static constexpr int queueCapacity = 256;

private:
    //==============================================================================
    // A queued notification: the call, held in place so that queueing never allocates.
    class PendingCall
    {
    public:
        static constexpr size_t storageSize = 64;

        PendingCall() = default;
        PendingCall (const PendingCall&) = delete;
        PendingCall& operator= (const PendingCall&) = delete;
        ~PendingCall() { reset(); }

        template <typename CallType>
        void emplace (ListenerType* excludedListener, CallType&& call)
        {
            using Stored = std::decay_t<CallType>;
            static_assert (sizeof (Stored) <= storageSize && alignof (Stored) <= alignof (std::max_align_t),
                           "Listener calls must be small enough to be queued without allocating");
            static_assert (std::is_nothrow_move_constructible_v<Stored>);

            reset();
            new (storage) Stored (std::forward<CallType> (call));
            excluded = excludedListener;
            invokeFunction = [] (void* s, ListenerType& l) { (*static_cast<Stored*> (s)) (l); };
            moveFunction = [] (void* from, void* to) noexcept { new (to) Stored (std::move (*static_cast<Stored*> (from))); };
            destroyFunction = [] (void* s) noexcept { static_cast<Stored*> (s)->~Stored(); };
        }

        // Moves the call out of `other`, leaving it empty.
        void takeFrom (PendingCall& other) noexcept
        {
            reset();

            if (other.destroyFunction == nullptr)
                return;

            other.moveFunction (other.storage, storage);
            excluded = other.excluded;
            invokeFunction = other.invokeFunction;
            moveFunction = other.moveFunction;
            destroyFunction = other.destroyFunction;
            other.reset();
        }

        void reset() noexcept
        {
            if (destroyFunction != nullptr)
                destroyFunction (storage);

            destroyFunction = nullptr;
            moveFunction = nullptr;
            invokeFunction = nullptr;
            excluded = nullptr;
        }

        void operator() (ListenerType& listener) const { invokeFunction (storage, listener); }

        bool isSet() const noexcept { return invokeFunction != nullptr; }

        ListenerType* excluded = nullptr;

    private:
        alignas (std::max_align_t) mutable std::byte storage[storageSize];
        void (*invokeFunction) (void*, ListenerType&) = nullptr;
        void (*moveFunction) (void*, void*) noexcept = nullptr;
        void (*destroyFunction) (void*) noexcept = nullptr;
    };

    // The position of one delivery in progress; removals move it so that no listener is skipped
    // or called twice.
    struct Walk
    {
        int index = 0;
        int end = 0;
        Walk* next = nullptr;
    };

    enum StorageState
    {
        storageUninitialised,
        storageInitialising,
        storageInitialised
    };

    //==============================================================================
    void ensureStorage()
    {
        auto expected = (int) storageUninitialised;

        if (storageState.compare_exchange_strong (expected, storageInitialising, std::memory_order_acq_rel))
        {
            listeners.ensureStorageAllocated (4);
            storageState.store (storageInitialised, std::memory_order_release);
            return;
        }

        while (storageState.load (std::memory_order_acquire) != storageInitialised)
            juce::Thread::yield();
    }

    // The queue is a bounded ring of slots with a sequence number each: a producer claims a
    // position with one compare-and-swap, fills the slot and publishes it by its sequence; the
    // single consumer (the message thread) takes published slots in order. A slot still being
    // filled ends a drain early; the producer's mark brings the dispatcher back for it.
    template <typename CallType>
    bool enqueue (ListenerType* excluded, const CallType& call) noexcept
    {
        auto position = enqueuePosition.load (std::memory_order_relaxed);

        for (;;)
        {
            auto& slot = slots[position % slots.size()];
            const auto sequence = slot.sequence.load (std::memory_order_acquire);
            const auto distance = (std::ptrdiff_t) (sequence - position);

            if (distance == 0)
            {
                if (enqueuePosition.compare_exchange_weak (position, position + 1, std::memory_order_relaxed))
                {
                    slot.call.emplace (excluded, call);
                    slot.sequence.store (position + 1, std::memory_order_release);
                    return true;
                }
            }
            else if (distance < 0)
            {
                return false; // full
            }
            else
            {
                position = enqueuePosition.load (std::memory_order_relaxed);
            }
        }
    }

    bool dequeue (PendingCall& destination) noexcept
    {
        auto& slot = slots[dequeuePosition % slots.size()];

        if (slot.sequence.load (std::memory_order_acquire) != dequeuePosition + 1)
            return false;

        destination.takeFrom (slot.call);
        slot.sequence.store (dequeuePosition + slots.size(), std::memory_order_release);
        ++dequeuePosition;
        return true;
    }

    int dropQueuedCalls() noexcept
    {
        PendingCall dropped;
        int count = 0;

        while (dequeue (dropped))
        {
            dropped.reset();
            ++count;
        }

        return count;
    }

    // A list already marked keeps its place in the dispatcher's order.
    void markForDelivery() noexcept
    {
        if (deliveryMark.load (std::memory_order_acquire) != 0)
            return;

        std::uint64_t unmarked = 0;
        deliveryMark.compare_exchange_strong (unmarked, dispatcher->nextMarkNumber(), std::memory_order_acq_rel);
    }

    std::uint64_t getDeliveryMark() const noexcept override
    {
        return deliveryMark.load (std::memory_order_acquire);
    }

    bool takeDeliveryMark() noexcept override
    {
        return deliveryMark.exchange (0, std::memory_order_acq_rel) != 0;
    }

    void deliverQueuedCalls() override
    {
        // The dispatcher took the mark first: a notification queued from now on marks the list
        // again.
        juce::WeakReference<HVXSafeListenerList> weakThis (this);
        PendingCall pending;

        while (dequeue (pending))
        {
            deliver (weakThis, pending.excluded, pending);

            // A listener may have destroyed the list's owner; then the rest was reported already.
            if (weakThis == nullptr)
                return;
        }

        if (overflowed.exchange (false, std::memory_order_acq_rel))
        {
            jassert (catchUpCall.isSet()); // notifications were lost: this list needs a catch-up call

            if (catchUpCall.isSet())
                deliver (weakThis, nullptr, catchUpCall);
        }
    }

    template <typename CallType>
    static void deliver (const juce::WeakReference<HVXSafeListenerList>& weakList, ListenerType* excluded,
                         const CallType& call)
    {
        auto* list = weakList.get();

        if (list == nullptr)
        {
            reportListenerListCallAfterDeletion();
            return;
        }

        if (list->storageState.load (std::memory_order_acquire) != storageInitialised)
            return;

        Walk walk { 0, list->listeners.size(), list->activeWalks };
        list->activeWalks = &walk;

        while (walk.index < walk.end)
        {
            auto* listener = list->listeners.getUnchecked (walk.index++);

            if (listener != excluded)
                call (*listener);

            // The list may have gone with a listener's owner; then there is nothing to unlink.
            if (weakList == nullptr)
                return;
        }

        list->activeWalks = walk.next;
    }

    //==============================================================================
    juce::Array<ListenerType*> listeners;
    std::atomic<int> storageState { storageUninitialised };
    Walk* activeWalks = nullptr;

    struct Slot
    {
        std::atomic<size_t> sequence { 0 };
        PendingCall call;
    };

    std::shared_ptr<HVXListenerDispatcher> dispatcher { HVXListenerDispatcher::getShared() };
    std::atomic<std::uint64_t> deliveryMark { 0 };
    std::atomic<bool> overflowed { false };
    std::array<Slot, (size_t) queueCapacity> slots;
    std::atomic<size_t> enqueuePosition { 0 };
    size_t dequeuePosition = 0;
    PendingCall catchUpCall;

    JUCE_DECLARE_WEAK_REFERENCEABLE (HVXSafeListenerList)
    JUCE_DECLARE_NON_COPYABLE (HVXSafeListenerList)
};

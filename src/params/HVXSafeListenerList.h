#pragma once

#include "params/HVXListenerDispatcher.h"

#include <juce_events/juce_events.h>

#include <array>
#include <atomic>
#include <cstddef>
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
// Off the message thread, a notification is put into a fixed queue and the message thread is woken
// through the dispatcher all lists share, so the audio thread neither allocates nor waits for the
// message thread, and a burst of changes wakes it once. Should the queue ever be full (the message
// thread stalled for a long time), the notification is posted as a message of its own instead, so
// none is lost.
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
        dispatcher->registerClient (this);
    }

    ~HVXSafeListenerList() override
    {
        masterReference.clear();
        dispatcher->unregisterClient (this);

        // Deliveries still queued will never run; report each as the list call after deletion
        // that it would have been.
        for (auto pending = dropQueuedCalls(); pending > 0; --pending)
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
        using CallType = std::decay_t<Callback>;

        if (juce::MessageManager::existsAndIsCurrentThread())
        {
            deliver (juce::WeakReference<HVXSafeListenerList> (this), excluded, call);
            return;
        }

        if (enqueue (excluded, call))
        {
            if (! scheduled.exchange (true, std::memory_order_acq_rel))
                dispatcher->schedule (this);

            return;
        }

        juce::MessageManager::callAsync ([weakThis = juce::WeakReference<HVXSafeListenerList> (this), excluded,
                                          posted = CallType (std::forward<Callback> (call))]
                                         { deliver (weakThis, excluded, posted); });
    }

    // How many off-thread notifications a list holds before it falls back to posting messages.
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

    template <typename CallType>
    bool enqueue (ListenerType* excluded, const CallType& call)
    {
        const juce::SpinLock::ScopedLockType lock (queueLock);

        if (queuedCount == queueCapacity)
            return false;

        queue[(size_t) ((queueHead + queuedCount) % queueCapacity)].emplace (excluded, call);
        ++queuedCount;
        return true;
    }

    bool dequeue (PendingCall& destination)
    {
        const juce::SpinLock::ScopedLockType lock (queueLock);

        if (queuedCount == 0)
            return false;

        destination.takeFrom (queue[(size_t) queueHead]);
        queueHead = (queueHead + 1) % queueCapacity;
        --queuedCount;
        return true;
    }

    int dropQueuedCalls()
    {
        const juce::SpinLock::ScopedLockType lock (queueLock);
        const auto dropped = queuedCount;

        for (; queuedCount > 0; --queuedCount)
        {
            queue[(size_t) queueHead].reset();
            queueHead = (queueHead + 1) % queueCapacity;
        }

        return dropped;
    }

    void deliverQueuedCalls() override
    {
        // Cleared first: a notification queued from now on schedules the list again.
        scheduled.store (false, std::memory_order_release);

        juce::WeakReference<HVXSafeListenerList> weakThis (this);
        PendingCall pending;

        while (dequeue (pending))
        {
            deliver (weakThis, pending.excluded, pending);

            // A listener may have destroyed the list's owner; then the rest was reported already.
            if (weakThis == nullptr)
                return;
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

    std::shared_ptr<HVXListenerDispatcher> dispatcher { HVXListenerDispatcher::getShared() };
    std::atomic<bool> scheduled { false };
    juce::SpinLock queueLock;
    std::array<PendingCall, (size_t) queueCapacity> queue;
    int queueHead = 0;
    int queuedCount = 0;

    JUCE_DECLARE_WEAK_REFERENCEABLE (HVXSafeListenerList)
    JUCE_DECLARE_NON_COPYABLE (HVXSafeListenerList)
};

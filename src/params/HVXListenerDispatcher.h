#pragma once

#include <juce_events/juce_events.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

// Delivers, on the message thread, the notifications that listener lists queued from other
// threads. All lists share one dispatcher, whose timer looks at every list a few times per
// frame and lets each list that marked itself drain its queue. A list marks itself with one
// atomic store: nothing on the notifying side locks, allocates or wakes a thread, so the audio
// thread can notify at no risk (JUCE's AsyncUpdater, by contrast, takes a lock and writes to a
// pipe on Linux).
class HVXListenerDispatcher : private juce::Timer,
                              public std::enable_shared_from_this<HVXListenerDispatcher>
{
public:
    // A list with queued notifications.
    class Client
    {
    public:
        virtual ~Client() = default;

        // The client's mark: 0 when unmarked, otherwise the number (from nextMarkNumber) it took
        // when it marked itself. Any thread may set the mark; only the dispatcher reads and takes it.
        virtual std::uint64_t getDeliveryMark() const noexcept = 0;

        // Clears the mark and answers whether there was one.
        virtual bool takeDeliveryMark() noexcept = 0;

        // Called on the message thread to deliver whatever the client has queued.
        virtual void deliverQueuedCalls() = 0;
    };

    // The dispatcher all lists share; it lives as long as any list holds it.
    static std::shared_ptr<HVXListenerDispatcher> getShared();

    HVXListenerDispatcher();
    ~HVXListenerDispatcher() override;

    // A client registers before it can be marked and unregisters before it is destroyed; these
    // take a lock and may allocate, and are not for the audio thread.
    void registerClient (Client* client);
    void unregisterClient (Client* client);

    // A number for a client that marks itself: clients are delivered in the order they were
    // marked, so that notifications made in one order on one thread arrive in that order even
    // across lists. Lock-free.
    std::uint64_t nextMarkNumber() noexcept { return markCounter.fetch_add (1, std::memory_order_relaxed); }

    // Delivers every marked client's notifications now. The timer calls it; tests may too.
    void deliverMarkedClients();

    // How often the timer looks at the clients.
    static constexpr int deliveryIntervalMs = 10;

private:
    void timerCallback() override;
    Client* takeEarliestMarkedClient();
    size_t numClientsNow();

    std::atomic<std::uint64_t> markCounter { 1 };
    std::mutex clientsLock;
    std::vector<Client*> clients;

    JUCE_DECLARE_NON_COPYABLE (HVXListenerDispatcher)
};

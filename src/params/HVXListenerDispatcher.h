#pragma once

#include <juce_events/juce_events.h>

#include <memory>
#include <vector>

// Wakes the message thread for the listener lists that have notifications queued from other
// threads. All lists share one dispatcher, so a burst of changes from the audio thread (a host
// automating every parameter in one block) wakes the message thread once rather than once per
// list; scheduling takes a short spin lock and never allocates.
class HVXListenerDispatcher : private juce::AsyncUpdater
{
public:
    // A list with queued notifications.
    class Client
    {
    public:
        virtual ~Client() = default;

        // Called on the message thread to deliver whatever the client has queued.
        virtual void deliverQueuedCalls() = 0;
    };

    // The dispatcher all lists share; it lives as long as any list holds it.
    static std::shared_ptr<HVXListenerDispatcher> getShared();

    HVXListenerDispatcher() = default;
    ~HVXListenerDispatcher() override;

    // A client registers before it can be scheduled and unregisters before it is destroyed; these
    // may allocate and are not for the audio thread.
    void registerClient (Client* client);
    void unregisterClient (Client* client);

    // Asks for `client` to be called on the message thread. A client must not be scheduled again
    // before its deliverQueuedCalls has begun: that is what keeps scheduling free of allocation.
    void schedule (Client* client) noexcept;

private:
    void handleAsyncUpdate() override;
    Client* popScheduled() noexcept;

    juce::SpinLock lock;
    std::vector<Client*> scheduled;
    size_t numClients = 0;

    JUCE_DECLARE_NON_COPYABLE (HVXListenerDispatcher)
};

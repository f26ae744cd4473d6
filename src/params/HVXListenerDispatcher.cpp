#include "params/HVXListenerDispatcher.h"

#include <algorithm>
#include <mutex>

std::shared_ptr<HVXListenerDispatcher> HVXListenerDispatcher::getShared()
{
    static std::mutex creationLock;
    static std::weak_ptr<HVXListenerDispatcher> shared;

    const std::scoped_lock guard (creationLock);
    auto dispatcher = shared.lock();

    if (dispatcher == nullptr)
    {
        dispatcher = std::make_shared<HVXListenerDispatcher>();
        shared = dispatcher;
    }

    return dispatcher;
}

HVXListenerDispatcher::~HVXListenerDispatcher()
{
    cancelPendingUpdate();
}

void HVXListenerDispatcher::registerClient (Client* client)
{
    jassert (client != nullptr);

    // Room for every registered client to be scheduled at once, made outside the lock so that the
    // audio thread never spins while memory is allocated.
    std::vector<Client*> larger;
    larger.reserve (numClients + 1);

    const juce::SpinLock::ScopedLockType guard (lock);

    if (scheduled.capacity() < numClients + 1)
    {
        larger.assign (scheduled.begin(), scheduled.end());
        std::swap (scheduled, larger);
    }

    ++numClients;
}

void HVXListenerDispatcher::unregisterClient (Client* client)
{
    const juce::SpinLock::ScopedLockType guard (lock);
    scheduled.erase (std::remove (scheduled.begin(), scheduled.end(), client), scheduled.end());
    --numClients;
}

void HVXListenerDispatcher::schedule (Client* client) noexcept
{
    {
        const juce::SpinLock::ScopedLockType guard (lock);
        jassert (scheduled.size() < scheduled.capacity());
        scheduled.push_back (client);
    }

    triggerAsyncUpdate();
}

HVXListenerDispatcher::Client* HVXListenerDispatcher::popScheduled() noexcept
{
    const juce::SpinLock::ScopedLockType guard (lock);

    if (scheduled.empty())
        return nullptr;

    auto* client = scheduled.front();
    scheduled.erase (scheduled.begin());
    return client;
}

void HVXListenerDispatcher::handleAsyncUpdate()
{
    // One client at a time: a listener called here may destroy other lists, which unregister
    // themselves and so leave this queue before they are gone.
    auto keepAlive = getShared();

    while (auto* client = popScheduled())
        client->deliverQueuedCalls();
}

#include "params/HVXListenerDispatcher.h"

#include <algorithm>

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

HVXListenerDispatcher::HVXListenerDispatcher()
{
    startTimer (deliveryIntervalMs);
}

HVXListenerDispatcher::~HVXListenerDispatcher()
{
    stopTimer();
}

void HVXListenerDispatcher::registerClient (Client* client)
{
    jassert (client != nullptr);
    const std::scoped_lock guard (clientsLock);
    clients.push_back (client);
}

void HVXListenerDispatcher::unregisterClient (Client* client)
{
    const std::scoped_lock guard (clientsLock);
    clients.erase (std::remove (clients.begin(), clients.end(), client), clients.end());
}

HVXListenerDispatcher::Client* HVXListenerDispatcher::takeEarliestMarkedClient()
{
    const std::scoped_lock guard (clientsLock);
    Client* earliest = nullptr;
    std::uint64_t earliestMark = 0;

    for (auto* client : clients)
        if (const auto mark = client->getDeliveryMark(); mark != 0 && (earliest == nullptr || mark < earliestMark))
        {
            earliest = client;
            earliestMark = mark;
        }

    return earliest != nullptr && earliest->takeDeliveryMark() ? earliest : nullptr;
}

void HVXListenerDispatcher::deliverMarkedClients()
{
    // A listener called here may destroy the last list, and with it this dispatcher.
    const auto keepAlive = weak_from_this().lock();

    // One client at a time and without the lock: a listener may destroy other lists, which leave
    // the list of clients before they are gone. A client marked again during this round is
    // delivered again at the end of it, after those marked before it; the round is bounded so
    // that a thread notifying without pause cannot hold the message thread here.
    for (auto remaining = numClientsNow(); remaining > 0; --remaining)
    {
        auto* client = takeEarliestMarkedClient();

        if (client == nullptr)
            return;

        client->deliverQueuedCalls();
    }
}

size_t HVXListenerDispatcher::numClientsNow()
{
    const std::scoped_lock guard (clientsLock);
    return clients.size();
}

void HVXListenerDispatcher::timerCallback()
{
    deliverMarkedClients();
}

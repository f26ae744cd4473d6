#include "foundation/HVXMessageManager.h"

#include "foundation/HVXAudioThreadScope.h"

HVXMessageManager::HVXMessageManager (HVXProcessorInterface* processor)
    : HVXProcessorAccess (processor)
{
    // Worker threads take weak references to the bus when they post. JUCE creates the master on
    // first use without a lock, so two posting threads could create it twice: create it now.
    masterReference.getSharedPointer (this);

    realtimeDrainTimer.startTimer (realtimeDrainIntervalMs);
}

HVXMessageManager::~HVXMessageManager()
{
    realtimeDrainTimer.stopTimer();

    // Deliveries scheduled from other threads find the bus gone and do nothing.
    masterReference.clear();

    const juce::ScopedLock sl (lock);
    listeners.clear();
}

void HVXMessageManager::postMessage (juce::String name, juce::var value1, juce::var value2,
                                     juce::var value3, juce::var value4)
{
    postMessageIgnoringListener (nullptr, std::move (name), std::move (value1), std::move (value2),
                                 std::move (value3), std::move (value4));
}

void HVXMessageManager::postMessageIgnoringListener (HVXMessageListener* listenerToSkip, juce::String name,
                                                     juce::var value1, juce::var value2,
                                                     juce::var value3, juce::var value4)
{
    HVXMessage message { std::move (name), { std::move (value1), std::move (value2), std::move (value3), std::move (value4) } };

    // Checked first: an audio callback that a host runs on the message thread (offline rendering)
    // must not run listeners or allocate either.
    if (HVXAudioThreadScope::isActiveOnThisThread())
    {
        if (! realtimeQueue.push (message, listenerToSkip))
            droppedRealtimeMessages.fetch_add (1, std::memory_order_relaxed);

        return;
    }

    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        deliver (message, listenerToSkip);
        return;
    }

    // The address of the listener to skip is only compared, never dereferenced.
    const void* skip = listenerToSkip;
    juce::MessageManager::callAsync ([weakBus = juce::WeakReference<HVXMessageManager> (this),
                                      message = std::move (message), skip] {
        if (auto* bus = weakBus.get())
            bus->deliver (message, skip);
    });
}

void HVXMessageManager::addListener (juce::String name, HVXMessageListener* listener)
{
    if (listener == nullptr)
        return;

    const juce::ScopedLock sl (lock);
    auto& list = listeners.getReference (name);

    for (const auto& existing : list)
        if (existing.get() == listener)
            return;

    list.add (listener);
}

void HVXMessageManager::removeListener (juce::String name, HVXMessageListener* listener)
{
    const juce::ScopedLock sl (lock);

    if (! listeners.contains (name))
        return;

    auto& list = listeners.getReference (name);

    for (int i = list.size(); --i >= 0;)
        if (list.getReference (i).get() == listener)
            list.remove (i);
}

void HVXMessageManager::deliver (const HVXMessage& message, const void* listenerToSkip)
{
    const juce::ScopedLock sl (lock);

    if (! listeners.contains (message.name))
        return;

    // The walk goes over a copy: changes that listeners make to the table affect later posts only,
    // and a listener destroyed by an earlier one of this delivery reads as null and is skipped.
    const auto recipients = listeners[message.name];

    for (const auto& reference : recipients)
        if (auto* listener = reference.get())
            if (listener != listenerToSkip)
                listener->messageReceived (&message);
}

void HVXMessageManager::drainRealtimeQueue()
{
    HVXMessage message;
    const void* listenerToSkip = nullptr;

    // A listener may destroy the bus while it runs; the weak reference notices.
    const juce::WeakReference<HVXMessageManager> self (this);

    while (self.get() != nullptr && realtimeQueue.pop (message, listenerToSkip))
        deliver (message, listenerToSkip);
}

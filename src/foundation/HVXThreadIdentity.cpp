/*
 * Rules out audio scopes and a missing message manager first, then answers from a cache kept per
 * thread.
 */
#include "foundation/HVXThreadIdentity.h"

#include "foundation/HVXAudioThreadScope.h"

#include <juce_events/juce_events.h>

bool HVXThreadIdentity::isMessageThread() noexcept
{
    if (HVXAudioThreadScope::isActiveOnThisThread())
        return false;

    auto* manager = juce::MessageManager::getInstanceWithoutCreating();

    if (manager == nullptr)
        return false;

    // Plain thread-locals: each thread reads and writes only its own.
    thread_local const juce::MessageManager* askedFor = nullptr;
    thread_local bool answer = false;

    // The manager is not null here, so a thread's first call always asks, as does one that finds a
    // different manager.
    if (askedFor != manager)
    {
        answer = manager->isThisTheMessageThread();
        askedFor = manager;
    }

    return answer;
}

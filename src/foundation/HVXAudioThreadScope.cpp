/*
 * Counts, per thread, how many scopes are open, and adds up process-wide the forbidden work noted
 * inside one.
 */
#include "foundation/HVXAudioThreadScope.h"

#include <juce_core/juce_core.h>

#include <atomic>

namespace
{
// A depth rather than a flag: when an inner scope ends, 2 goes back to 1 and the thread still
// counts as active.
thread_local int audioThreadScopeDepth = 0;
std::atomic<std::uint64_t> forbiddenWorkCount { 0 };
} // namespace

HVXAudioThreadScope::HVXAudioThreadScope() noexcept { ++audioThreadScopeDepth; }
HVXAudioThreadScope::~HVXAudioThreadScope() noexcept { --audioThreadScopeDepth; }

bool HVXAudioThreadScope::isActiveOnThisThread() noexcept
{
    return audioThreadScopeDepth > 0;
}

void HVXAudioThreadScope::noteForbiddenWork() noexcept
{
    if (! isActiveOnThisThread())
        return;

    forbiddenWorkCount.fetch_add (1, std::memory_order_relaxed);
    jassertfalse; // this work belongs to the message thread: hand it over from the block
}

std::uint64_t HVXAudioThreadScope::getForbiddenWorkCount() noexcept
{
    return forbiddenWorkCount.load (std::memory_order_relaxed);
}

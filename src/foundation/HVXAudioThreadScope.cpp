#include "foundation/HVXAudioThreadScope.h"

namespace
{
thread_local int audioThreadScopeDepth = 0;
} // namespace

HVXAudioThreadScope::HVXAudioThreadScope() noexcept { ++audioThreadScopeDepth; }
HVXAudioThreadScope::~HVXAudioThreadScope() noexcept { --audioThreadScopeDepth; }

bool HVXAudioThreadScope::isActiveOnThisThread() noexcept
{
    return audioThreadScopeDepth > 0;
}

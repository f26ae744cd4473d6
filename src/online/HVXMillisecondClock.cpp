/*
 * Reads the time from a replaceable source; an empty std::function tests false and selects the
 * system clock.
 */
#include "online/HVXMillisecondClock.h"

HVXMillisecondClock::HVXMillisecondClock (Source timeSource)
    : source (std::move (timeSource))
{
}

juce::int64 HVXMillisecondClock::now() const
{
    return source ? source() : systemNow();
}

juce::int64 HVXMillisecondClock::systemNow() noexcept
{
    return juce::Time::currentTimeMillis();
}

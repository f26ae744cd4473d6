#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// The present time as usage analytics measures it: whole seconds of the system clock since
// 1970-01-01 UTC times 1000, plus its milliseconds. The analytics manager and its funnel read every
// time through one of these, so that a test can hand in a clock it moves by hand instead of
// waiting minutes for an idle time-out.
class HVXMillisecondClock
{
public:
    using Source = std::function<juce::int64()>;

    // The system clock.
    HVXMillisecondClock() = default;

    // Reads the given source; an empty one reads the system clock.
    explicit HVXMillisecondClock (Source timeSource);

    juce::int64 now() const;

    static juce::int64 systemNow() noexcept;

private:
    Source source;
};

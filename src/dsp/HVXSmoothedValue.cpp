#include "dsp/HVXSmoothedValue.h"

#include "dsp/HVXApproximatelyEqual.h"

#include <cmath>
#include <initializer_list>
#include <limits>

int HVXSmoothedValue::rampLengthForSampleRate (float sampleRate) noexcept
{
    constexpr double secondsPerStep = 0.00580498855561018;
    const auto steps = std::floor ((double) sampleRate * secondsPerStep);

    if (! (steps >= 0.0))
        return 0;

    return steps < (double) std::numeric_limits<int>::max() ? (int) steps
                                                             : std::numeric_limits<int>::max();
}

HVXSmoothedValue::HVXSmoothedValue() noexcept = default;

void HVXSmoothedValue::setTargetValue (float newValue) noexcept
{
    auto& ramp = selectedRamp();

    if (hvx::approximatelyEqual (newValue, ramp.target))
        return;

    if (ramp.stepsToTarget <= 0)
    {
        setImmediately (newValue);
        return;
    }

    ramp.target = newValue;
    ramp.countdown = ramp.stepsToTarget;

    if (multiplicative)
        ramp.step = std::exp ((std::log (std::abs (ramp.target)) - std::log (std::abs (ramp.currentValue)))
                              / (float) ramp.countdown);
    else
        ramp.step = (ramp.target - ramp.currentValue) / (float) ramp.countdown;
}

void HVXSmoothedValue::setImmediately (float newValue) noexcept
{
    auto& ramp = selectedRamp();
    ramp.currentValue = newValue;
    ramp.target = newValue;
    ramp.countdown = 0;
}

void HVXSmoothedValue::reset (int rampLength) noexcept
{
    for (auto* ramp : { &linearRamp, &multiplicativeRamp })
    {
        ramp->stepsToTarget = rampLength;
        ramp->currentValue = ramp->target;
        ramp->countdown = 0;
    }
}

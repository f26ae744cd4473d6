/*
 * Starts, stops and compares the ramps that the header's inline methods step through. Changes go
 * to the ramp that `multiplicative` selects, except in reset, which sets both. The ramp length is
 * 0 until reset supplies one, so targets set before that jump.
 */
#include "dsp/HVXSmoothedValue.h"

#include "foundation/HVXApproximatelyEqual.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>

int HVXSmoothedValue::rampLengthForSampleRate (float sampleRate) noexcept
{
    constexpr double secondsPerStep = 0.00580498855561018;
    const auto steps = std::floor ((double) sampleRate * secondsPerStep);

    // Negated so that a NaN rate, like a negative one, gives 0.
    if (! (steps >= 0.0))
        return 0;

    // Casting a double beyond int's range is undefined, so huge or infinite results saturate.
    return steps < (double) std::numeric_limits<int>::max() ? (int) steps
                                                            : std::numeric_limits<int>::max();
}

HVXSmoothedValue::HVXSmoothedValue() noexcept = default;

void HVXSmoothedValue::setTargetValue (float newValue) noexcept
{
    auto& ramp = selectedRamp();

    // A ramp already heading there keeps its step and countdown.
    if (hvx::approximatelyEqual (newValue, ramp.target))
        return;

    if (ramp.stepsToTarget <= 0)
    {
        setImmediately (newValue);
        return;
    }

    ramp.target = newValue;
    ramp.countdown = ramp.stepsToTarget;

    // The factor is the countdown-th root of target over current: from 100 to 400 in 2 steps, exp
    // (ln 4 / 2) = 2.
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

bool HVXSmoothedValue::stepsLike (const HVXSmoothedValue& other) const noexcept
{
    // Compared as bits: equal numbers of different signs, or NaNs, step differently.
    const auto same = [] (float a, float b) { return std::bit_cast<std::uint32_t> (a) == std::bit_cast<std::uint32_t> (b); };
    const auto& a = selectedRamp();
    const auto& b = other.selectedRamp();

    // stepsToTarget is not compared, as it only shapes ramps that a later setTargetValue starts.
    if (multiplicative != other.multiplicative || a.countdown != b.countdown || ! same (a.target, b.target))
        return false;

    // A resting value reads its target; a moving one also its present value and step.
    return a.countdown <= 0 || (same (a.currentValue, b.currentValue) && same (a.step, b.step));
}

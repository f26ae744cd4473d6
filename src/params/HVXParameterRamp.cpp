#include "params/HVXParameterRamp.h"

#include "dsp/HVXApproximatelyEqual.h"

#include <cmath>

namespace
{
constexpr auto relaxed = std::memory_order_relaxed;
}

void HVXParameterRamp::reset (double sampleRate, double rampLengthInSeconds) noexcept
{
    stepsToTarget.store ((int) std::floor (rampLengthInSeconds * sampleRate), relaxed);
    setCurrentAndTargetValue (getTargetValue());
}

void HVXParameterRamp::setCurrentAndTargetValue (float value) noexcept
{
    current.store (value, relaxed);
    target.store (value, relaxed);
    countdown.store (0, relaxed);
}

void HVXParameterRamp::setTargetValue (float value) noexcept
{
    if (hvx::approximatelyEqual (value, getTargetValue()))
        return;

    const auto steps = getStepsToTarget();

    if (steps < 1)
    {
        setCurrentAndTargetValue (value);
        return;
    }

    target.store (value, relaxed);
    countdown.store (steps, relaxed);
    step.store ((value - getCurrentValue()) / (float) steps, relaxed);
}

float HVXParameterRamp::skip (int numSamples) noexcept
{
    const auto remaining = getCountdown();

    if (numSamples >= remaining)
    {
        const auto reached = getTargetValue();
        current.store (reached, relaxed);
        countdown.store (0, relaxed);
        return reached;
    }

    const auto reached = getCurrentValue() + (float) numSamples * step.load (relaxed);
    current.store (reached, relaxed);
    countdown.store (remaining - numSamples, relaxed);
    return reached;
}

#pragma once

#include <atomic>

// The linear ramp of a parameter's normalised value. A host block's worth of value change is spread
// over the block: the node sets the ramp length when it prepares, value changes set new targets
// (from the host's thread or the message thread), and the audio thread advances the ramp a block at
// a time. Each field is a relaxed atomic: a reader may see one field a change older than another,
// but every read is whole, and the value read is always clamped by the mapping that converts it.
class HVXParameterRamp
{
public:
    HVXParameterRamp() = default;

    // Sets the ramp length to floor(rampLengthInSeconds * sampleRate) steps and ends any ramp at its
    // target.
    void reset (double sampleRate, double rampLengthInSeconds) noexcept;

    // Ends any ramp: current value and target become `value`.
    void setCurrentAndTargetValue (float value) noexcept;

    // Starts a ramp from the present value to `value` over the ramp length (or jumps there when the
    // length is below one step). A target approximately equal to the one in force changes nothing,
    // so a repeated value neither restarts nor lengthens a running ramp.
    void setTargetValue (float value) noexcept;

    // Advances the ramp by `numSamples` and answers the value reached; 0 reads without advancing.
    float skip (int numSamples) noexcept;

    float getCurrentValue() const noexcept { return current.load (std::memory_order_relaxed); }
    float getTargetValue() const noexcept { return target.load (std::memory_order_relaxed); }
    int getStepsToTarget() const noexcept { return stepsToTarget.load (std::memory_order_relaxed); }
    int getCountdown() const noexcept { return countdown.load (std::memory_order_relaxed); }
    bool isSmoothing() const noexcept { return getCountdown() > 0; }

private:
    std::atomic<float> current { 0.0f };
    std::atomic<float> target { 0.0f };
    std::atomic<int> countdown { 0 };
    std::atomic<float> step { 0.0f };
    std::atomic<int> stepsToTarget { 0 };
};

#pragma once

#include "dsp/HVXSmoothedValue.h"

#include <array>
#include <cstddef>

// Base of every signal block of the filter engine: the block's N smoothed parameters, the sample
// rate and block size it was prepared for, and the switch that decides whether parameter changes
// ramp or jump. It has no processing of its own; each derived class processes in non-virtual
// functions so that nothing on the audio path goes through a virtual call.
template <std::size_t N>
class HVXDSPBase
{
public:
    HVXDSPBase() = default;
    HVXDSPBase (const HVXDSPBase&) = default;
    HVXDSPBase& operator= (const HVXDSPBase&) = default;
    virtual ~HVXDSPBase() = default;

    // The base's part of preparing, which every override performs first: stores the rate, half
    // rate and block size, gives every value the ramp length of the new rate and puts it at 1.0
    // with no ramp running. The owner sets its values again afterwards.
    virtual void prepare (float newSampleRate, float newBlockSize)
    {
        sampleRate = newSampleRate;
        halfSampleRate = newSampleRate * 0.5f;
        blockSize = newBlockSize;

        const auto rampLength = HVXSmoothedValue::rampLengthForSampleRate (newSampleRate);

        for (auto& value : values)
        {
            value.reset (rampLength);
            value.setImmediately (1.0f);
        }

        prepared = true;
    }

    // The rate a block assumes until it is prepared, and half of it.
    static constexpr float unpreparedSampleRate = 44100.0f;
    static constexpr float unpreparedHalfSampleRate = 22050.0f;

    bool isPrepared() const noexcept { return prepared; }
    float getSampleRate() const noexcept { return sampleRate; }
    float getHalfSampleRate() const noexcept { return halfSampleRate; }
    float getBlockSize() const noexcept { return blockSize; }

    // Whether setters ramp (the default) or take their values at once.
    bool isSmoothingEnabled() const noexcept { return smoothingEnabled; }
    void setSmoothingEnabled (bool shouldSmooth) noexcept { smoothingEnabled = shouldSmooth; }

    // The block's smoothed parameters, for an owner that steps or sets a ramp itself.
    std::array<HVXSmoothedValue, N>& getValues() noexcept { return values; }
    const std::array<HVXSmoothedValue, N>& getValues() const noexcept { return values; }

protected:
    // The rates and the block size change only in prepare, and half the rate always follows the rate.
    std::array<HVXSmoothedValue, N> values;
    bool prepared = false;
    float blockSize = 0.0f;
    float sampleRate = unpreparedSampleRate;
    float halfSampleRate = unpreparedHalfSampleRate;
    bool smoothingEnabled = true;

    // The setter convention of every block: a ramp when smoothing is enabled, else at once.
    // Answers whether the value's target changed (exactly; a NaN target always counts as a
    // change), which tells the caller that derived quantities must be recomputed even when no
    // ramp was started.
    bool setSmoothedValue (std::size_t index, float newValue) noexcept
    {
        if constexpr (N == 0)
        {
            return false;
        }
        else
        {
            auto& value = values[index];
            const auto previousTarget = value.getTargetValue();

            if (smoothingEnabled)
                value.setTargetValue (newValue);
            else
                value.setImmediately (newValue);

            return ! (value.getTargetValue() == previousTarget);
        }
    }

    bool isAnyValueSmoothing() const noexcept
    {
        for (const auto& value : values)
            if (value.isSmoothing())
                return true;

        return false;
    }
};

extern template class HVXDSPBase<0>;
extern template class HVXDSPBase<1>;
extern template class HVXDSPBase<2>;
extern template class HVXDSPBase<4>;

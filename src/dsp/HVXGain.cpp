#include "dsp/HVXGain.h"

#include "dsp/HVXFilterConstants.h"

#include <cmath>

void HVXGain::setRange (float newSilenceDecibels, float newTopDecibels, float newFadeStartDecibels) noexcept
{
    silenceDecibels = newSilenceDecibels;
    topDecibels = newTopDecibels;
    fadeStartDecibels = newFadeStartDecibels;

    // The factor in force belongs to the old range; the vector path would otherwise keep
    // applying it until the dB value next changes.
    linearGain = gainFactorFor (lastDecibels);
}

void HVXGain::setGainDecibels (float decibels) noexcept
{
    setSmoothedValue (0, decibels);
    isRamping = values[0].isSmoothing();

    // A value taken without a ramp (smoothing off, or a target equal to the standing value, as
    // +1 dB is right after prepare) never reaches processSample while the vector path runs, so its
    // factor is brought up to date here.
    if (! isRamping)
        updateLinearGain (values[0].getTargetValue());
}

float HVXGain::gainFactorFor (float decibels) const noexcept
{
    if (decibels <= silenceDecibels)
        return 0.0f;

    auto factor = std::pow (HVXFilterConstants::decadeFactor, decibels * HVXFilterConstants::decadesPerDecibel);

    // Only reached when the fade start lies above the silence level, so the divisor is positive.
    if (decibels < fadeStartDecibels)
        factor *= (decibels - silenceDecibels) / (fadeStartDecibels - silenceDecibels);

    return factor;
}

void HVXGain::processBlock (juce::AudioBuffer<float>& buffer) noexcept
{
    const auto numChannels = buffer.getNumChannels();
    const auto numSamples = buffer.getNumSamples();

    if (numChannels == 0 || numSamples <= 0)
        return;

    buffer.setNotClear();

    auto* left = buffer.getWritePointer (0);
    auto* right = numChannels > 1 ? buffer.getWritePointer (1) : nullptr;

    if (isRamping)
    {
        // The whole block takes the per-sample path, even when the ramp ends inside it.
        for (int i = 0; i < numSamples; ++i)
        {
            auto unusedRight = 0.0f;
            processSample (left[i], right != nullptr ? right[i] : unusedRight);
        }

        return;
    }

    juce::FloatVectorOperations::multiply (left, linearGain, numSamples);

    if (right != nullptr)
        juce::FloatVectorOperations::multiply (right, linearGain, numSamples);
}

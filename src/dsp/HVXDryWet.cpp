/*
 * Blends an untouched copy of a block back into its processed version. For each block, pushDry
 * must run before the processing overwrites the samples, and mix afterwards with the same sample
 * count, because mix reads whatever the dry buffer last received. While the wet amount ramps, mix
 * works sample by sample; once it is steady, it hands whole channels to vector operations.
 */
#include "dsp/HVXDryWet.h"

void HVXDryWet::prepare (float newSampleRate, float newBlockSize)
{
    // This leaves the wet amount at 1.0, so mix does not alter the block until setWet is called
    // again.
    HVXDSPBase<1>::prepare (newSampleRate, newBlockSize);

    dryBuffer.setSize (2, juce::jmax (0, (int) newBlockSize), false, false, false);
    dryBuffer.clear();
}

void HVXDryWet::setWet (float wet) noexcept
{
    setSmoothedValue (0, juce::jlimit (0.0f, 1.0f, wet));
}

void HVXDryWet::pushDry (const juce::AudioBuffer<float>& block, int numSamples) noexcept
{
    numSamples = juce::jmin (usableSamples (numSamples), block.getNumSamples());

    if (numSamples <= 0 || block.getNumChannels() == 0)
        return;

    for (int channel = 0; channel < 2; ++channel)
    {
        // A mono block fills both dry channels: for channel 1, jmin (1, 0) picks source 0.
        const auto source = juce::jmin (channel, block.getNumChannels() - 1);
        juce::FloatVectorOperations::copy (dryBuffer.getWritePointer (channel), block.getReadPointer (source), numSamples);
    }

    dryBuffer.setNotClear();
}

void HVXDryWet::mix (juce::AudioBuffer<float>& block, int numSamples) noexcept
{
    numSamples = juce::jmin (usableSamples (numSamples), block.getNumSamples());

    if (numSamples <= 0 || block.getNumChannels() == 0)
        return;

    auto* left = block.getWritePointer (0);
    auto* right = block.getNumChannels() > 1 ? block.getWritePointer (1) : nullptr;
    const auto* dryLeft = dryBuffer.getReadPointer (0);
    const auto* dryRight = dryBuffer.getReadPointer (1);
    const auto isKnownLaw = mixLaw == MixLaw::linear || mixLaw == MixLaw::parabolic;

    if (! values[0].isSmoothing())
    {
        // A constant wet amount gives the same samples as the per-sample law, with vector work.
        const auto wet = values[0].getTargetValue();
        lastWet = wet;

        if (! isKnownLaw)
            return;

        mixConstant (left, dryLeft, wet, numSamples);

        if (right != nullptr)
            mixConstant (right, dryRight, wet, numSamples);

        return;
    }

    for (int i = 0; i < numSamples; ++i)
    {
        // Stepped before the law check and shared by both channels, so the ramp keeps its timing
        // under an unknown law and in stereo.
        const auto wet = values[0].getNextValue();
        lastWet = wet;

        if (! isKnownLaw)
            continue;

        mixSample (left[i], dryLeft[i], wet);

        if (right != nullptr)
            mixSample (right[i], dryRight[i], wet);
    }
}

int HVXDryWet::usableSamples (int numSamples) const noexcept
{
    // The dry buffer holds one prepared block; longer blocks are an error of the owner.
    jassert (numSamples <= dryBuffer.getNumSamples());
    // Before prepare the buffer holds 0 samples, so the callers get 0 or less and return early.
    return juce::jmin (numSamples, dryBuffer.getNumSamples());
}

void HVXDryWet::mixSample (float& processed, float dry, float wet) const noexcept
{
    // Assigning dry outright keeps an infinite or NaN processed sample out, which multiplying by
    // zero would not.
    if (wet <= 0.0f)
        processed = dry;
    else if (wet < 1.0f)
        processed = mixLaw == MixLaw::linear ? dry * (1.0f - wet) + processed * wet
                                             : (2.0f - wet) * wet * processed + (1.0f - wet * wet) * dry;
}

void HVXDryWet::mixConstant (float* processed, const float* dry, float wet, int numSamples) const noexcept
{
    if (wet >= 1.0f)
        return;

    if (wet <= 0.0f)
    {
        juce::FloatVectorOperations::copy (processed, dry, numSamples);
        return;
    }

    // The same products and sums as mixSample, in the same rounding order.
    const auto wetFactor = mixLaw == MixLaw::linear ? wet : (2.0f - wet) * wet;
    // At wet 0.25 the wet and dry factors are 0.25 and 0.75 for linear, 0.4375 and 0.9375 for
    // parabolic.
    const auto dryFactor = mixLaw == MixLaw::linear ? 1.0f - wet : 1.0f - wet * wet;

    // Scaling comes first; after the addition it would shrink the dry part too.
    juce::FloatVectorOperations::multiply (processed, wetFactor, numSamples);
    juce::FloatVectorOperations::addWithMultiply (processed, dry, dryFactor, numSamples);
}

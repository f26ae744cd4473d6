#include "dsp/HVXBlockEnvelopeFollower.h"

void HVXBlockEnvelopeFollower::prepare (float sampleRate) noexcept
{
    detector.sampleRate = sampleRate;
    output = 0.0f;
    leftPeak = 0.0f;
    rightPeak = 0.0f;
    detector.reset();
}

float HVXBlockEnvelopeFollower::processBlock (const juce::AudioBuffer<float>& buffer,
                                              float attackSeconds, float releaseSeconds) noexcept
{
    attackTime = attackSeconds;
    releaseTime = releaseSeconds;
    depth = 1.0f;
    detector.setDetectorType (HVXEnvelopeFollower::DetectorType::Decoupled);

    const auto numSamples = buffer.getNumSamples();

    // An empty block carries no time: stepping on it would count a whole step for nothing (and a
    // length of 0 would turn every time into an infinite number of steps).
    if (numSamples <= 0)
        return juce::jmin (output * depth, 1.0f);

    // Converting after the block length is known keeps the times right for this very block.
    lastBlockLength = numSamples;
    convertTimes();

    const auto isClear = buffer.hasBeenCleared();
    leftPeak = isClear ? 0.0f : channelPeak (buffer, 0);
    rightPeak = isClear ? 0.0f : channelPeak (buffer, 1);

    output = detector.envelopeFollowerStep (juce::jmax (leftPeak, rightPeak));
    return juce::jmin (output * depth, 1.0f);
}

void HVXBlockEnvelopeFollower::convertTimes() noexcept
{
    // One step per block: t seconds are t x rate / block length steps. Unchanged values cost
    // nothing, the detector skips the exponentials.
    const auto blockLength = (float) lastBlockLength;
    detector.setAttackSamples (attackTime * detector.sampleRate / blockLength);
    detector.setReleaseSamples (releaseTime * detector.sampleRate / blockLength);
}

float HVXBlockEnvelopeFollower::channelPeak (const juce::AudioBuffer<float>& buffer, int channel) noexcept
{
    if (channel >= buffer.getNumChannels())
        channel = buffer.getNumChannels() - 1;

    if (channel < 0)
        return 0.0f;

    const auto range = juce::FloatVectorOperations::findMinAndMax (buffer.getReadPointer (channel),
                                                                   buffer.getNumSamples());
    return juce::jmax (std::abs (range.getStart()), std::abs (range.getEnd()));
}

#include "plugin/HVXBypassDelayLine.h"

void HVXBypassDelayLine::reset (int latency)
{
    bypassDelaySamples = juce::jmax (latency, 0);
    bypassBufferLength = bypassDelaySamples + 1;
    bypassDelayBuffer.setSize (numChannels, bypassBufferLength, false, false, true);
    bypassDelayBuffer.clear();
    bypassWritePosition = 0;
}

void HVXBypassDelayLine::process (juce::AudioBuffer<float>& buffer, int numLayoutInputs, int numLayoutOutputs) noexcept
{
    if (processedSinceBypass)
    {
        bypassDelayBuffer.clear();
        processedSinceBypass = false;
    }

    const auto numSamples = buffer.getNumSamples();

    if (numLayoutInputs == 2)
    {
        buffer.setNotClear();
        delayChannels (buffer, 2);
    }
    else if (numLayoutInputs == 1)
    {
        buffer.setNotClear();
        delayChannels (buffer, 1);

        if (numLayoutOutputs == 2 && numSamples > 0 && buffer.getNumChannels() > 1)
            buffer.copyFrom (1, 0, buffer, 0, 0, numSamples);
    }
}

void HVXBypassDelayLine::delayChannels (juce::AudioBuffer<float>& buffer, int channels) noexcept
{
    const auto numSamples = buffer.getNumSamples();
    channels = juce::jmin (channels, buffer.getNumChannels(), bypassDelayBuffer.getNumChannels());

    if (numSamples < 1 || bypassDelaySamples <= 0 || channels < 1)
        return;

    auto* const* line = bypassDelayBuffer.getArrayOfWritePointers();
    auto* const* audio = buffer.getArrayOfWritePointers();

    for (int i = 0; i < numSamples; ++i)
    {
        auto readPosition = bypassWritePosition - bypassDelaySamples;

        if (readPosition < 0)
            readPosition += bypassBufferLength;

        for (int channel = 0; channel < channels; ++channel)
        {
            line[channel][bypassWritePosition] = audio[channel][i];
            audio[channel][i] = line[channel][readPosition];
        }

        if (++bypassWritePosition >= bypassBufferLength)
            bypassWritePosition = 0;
    }
}

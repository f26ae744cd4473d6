#include "plugin/HVXBypassDelayLine.h"

#include <memory>

HVXBypassDelayLine::~HVXBypassDelayLine()
{
    delete handedOverLine.exchange (nullptr);
    delete returnedLine.exchange (nullptr);
}

void HVXBypassDelayLine::reset (int latency)
{
    takeHandedOverLine();
    wantedDelaySamples = juce::jmax (latency, 0);
    const auto length = wantedDelaySamples + 1;

    // Keeping the memory of a longer line lets a later restart grow back into it.
    bypassDelayBuffer.setSize (numChannels, length, false, false, true);
    lineCapacity = juce::jmax (lineCapacity, length);
    preparedLength.store (juce::jmax (preparedLength.load(), lineCapacity));

    bypassDelaySamples = wantedDelaySamples;
    bypassBufferLength = length;
    bypassDelayBuffer.clear();
    bypassWritePosition = 0;
}

void HVXBypassDelayLine::reserve (int latency)
{
    freeReturnedLine();
    const auto length = juce::jmax (latency, 0) + 1;

    if (length <= preparedLength.load())
        return;

    auto line = std::make_unique<juce::AudioBuffer<float>> (numChannels, length);
    line->clear();

    // A line handed over before and not taken up is shorter: it goes.
    delete handedOverLine.exchange (line.release());
    preparedLength.store (length);
}

void HVXBypassDelayLine::freeReturnedLine()
{
    delete returnedLine.exchange (nullptr);
}

void HVXBypassDelayLine::takeHandedOverLine() noexcept
{
    // Taken up only while the slot for the line given back is free: the audio thread never frees.
    if (handedOverLine.load() == nullptr || returnedLine.load() != nullptr)
        return;

    auto* line = handedOverLine.exchange (nullptr);

    if (line == nullptr)
        return;

    if (line->getNumSamples() <= lineCapacity)
    {
        returnedLine.store (line);
        return;
    }

    // Moving buffers swaps their memory: nothing is allocated or freed here.
    std::swap (bypassDelayBuffer, *line);
    lineCapacity = bypassDelayBuffer.getNumSamples();
    returnedLine.store (line);
}

void HVXBypassDelayLine::restart (int latency) noexcept
{
    wantedDelaySamples = juce::jmax (latency, 0);
    takeHandedOverLine();
    setLength (juce::jmin (wantedDelaySamples + 1, juce::jmax (1, lineCapacity)));
}

void HVXBypassDelayLine::setLength (int length) noexcept
{
    // Within the memory the buffer holds, so the resize only moves its channel pointers.
    bypassDelayBuffer.setSize (numChannels, length, false, false, true);
    bypassDelaySamples = length - 1;
    bypassBufferLength = length;
    bypassDelayBuffer.clear();
    bypassWritePosition = 0;
}

void HVXBypassDelayLine::process (juce::AudioBuffer<float>& buffer, int numLayoutInputs, int numLayoutOutputs) noexcept
{
    // A line handed over after the latency changed is taken up as soon as it is there.
    if (bypassDelaySamples != wantedDelaySamples && handedOverLine.load() != nullptr)
        restart (wantedDelaySamples);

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

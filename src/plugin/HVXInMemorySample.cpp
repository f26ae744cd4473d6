#include "plugin/HVXInMemorySample.h"

#include <soxr.h>

#include <cmath>
#include <new>

namespace
{
// Converts one channel in a single pass, producing exactly `outputLength` samples; soxr compensates
// its filter delay, and anything it leaves unwritten at the end is silence.
bool resampleChannel (const float* input, int inputLength, double inputRate,
                      float* output, int outputLength, double outputRate)
{
    const auto quality = soxr_quality_spec (SOXR_VHQ, 0);
    size_t consumed = 0, produced = 0;

    if (soxr_oneshot (inputRate, outputRate, 1, input, (size_t) inputLength, &consumed,
                      output, (size_t) outputLength, &produced, nullptr, &quality, nullptr) != nullptr)
        return false;

    std::fill (output + produced, output + outputLength, 0.0f);
    return true;
}
} // namespace

HVXInMemorySample::HVXInMemorySample (juce::AudioFormatManager& formatsToUse, size_t maxBytes)
    : HVXSampleBase (formatsToUse), maxBufferBytes (maxBytes)
{
}

// The buffer goes before the base's reader and file.
HVXInMemorySample::~HVXInMemorySample()
{
    buffer.reset();
}

bool HVXInMemorySample::readIntoMemory()
{
    auto newBuffer = makeBuffer (numChannels, numSamples);

    if (newBuffer == nullptr)
        return false;

    // A reader of integer samples is converted to float. Silence first: a sample format the reader
    // cannot convert leaves its destination untouched.
    newBuffer->clear();

    if (numSamples > 0)
        reader->read (newBuffer->getArrayOfWritePointers(), numChannels, 0, numSamples);

    adoptBuffer (std::move (newBuffer));
    return true;
}

bool HVXInMemorySample::resampleTo (float targetRate)
{
    if (! isLoaded || numSamples <= 0 || targetRate == sampleRate)
        return true;

    if (! (targetRate > 0.0f))
        return false;

    // The new length is the single-precision ceiling, then checked in 64 bits: a large ratio must
    // not wrap round into a small buffer.
    const auto newLength = std::ceil ((float) numSamples * (targetRate / sampleRate));

    if (! std::isfinite (newLength) || newLength < 1.0f || (double) newLength > (double) maxNumSamples)
        return false;

    auto newBuffer = makeBuffer (numChannels, (juce::int64) newLength);

    if (newBuffer == nullptr)
        return false;

    // Every channel is converted, so that no channel of the buffer is left at the old rate.
    for (int channel = 0; channel < numChannels; ++channel)
        if (! resampleChannel (buffer->getReadPointer (channel), numSamples, sampleRate,
                               newBuffer->getWritePointer (channel), newBuffer->getNumSamples(), targetRate))
            return false;

    numSamples = newBuffer->getNumSamples();
    sampleRate = targetRate;
    adoptBuffer (std::move (newBuffer));
    return true;
}

std::unique_ptr<HVXInMemorySample::Buffer> HVXInMemorySample::makeBuffer (int channels, juce::int64 length) const
{
    if (channels <= 0 || length < 0 || length > maxNumSamples
        || (juce::uint64) length * (juce::uint64) channels > maxBufferBytes / sizeof (float))
        return nullptr;

    try
    {
        return std::make_unique<Buffer> (channels, (int) length);
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}

void HVXInMemorySample::adoptBuffer (std::unique_ptr<Buffer> newBuffer)
{
    buffer = std::move (newBuffer);
    left = buffer->getWritePointer (0);
    right = buffer->getWritePointer (numChannels == 2 ? 1 : 0);
}

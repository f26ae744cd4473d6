#include "plugin/HVXInMemorySample.h"

#include <soxr.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <new>

namespace
{
// Converts one channel, producing exactly `outputLength` samples; soxr compensates its filter
// delay, and anything it leaves unwritten at the end is silence. The input goes in in chunks, so
// that a cancel request stops a long conversion soon.
bool resampleChannel (const float* input, int inputLength, double inputRate,
                      float* output, int outputLength, double outputRate, const std::atomic<bool>& cancel)
{
    const auto quality = soxr_quality_spec (SOXR_VHQ, 0);
    soxr_error_t error = nullptr;
    const std::unique_ptr<soxr, decltype (&soxr_delete)> resampler (
        soxr_create (inputRate, outputRate, 1, &error, nullptr, &quality, nullptr), &soxr_delete);

    if (resampler == nullptr || error != nullptr)
        return false;

    size_t produced = 0;
    int position = 0;

    while (produced < (size_t) outputLength)
    {
        if (cancel.load (std::memory_order_relaxed))
            return false;

        // Null input once the channel is used up tells soxr to flush what it holds.
        const auto count = juce::jmin (HVXSampleBase::framesPerChunk, inputLength - position);
        const auto* chunk = count > 0 ? input + position : nullptr;
        size_t consumed = 0, done = 0;

        if (soxr_process (resampler.get(), chunk, (size_t) juce::jmax (0, count), &consumed,
                          output + produced, (size_t) outputLength - produced, &done)
            != nullptr)
            return false;

        position += (int) consumed;
        produced += done;

        // Flushed dry, or (never seen, but it must not spin) no progress at all.
        if ((chunk == nullptr || consumed == 0) && done == 0)
            break;
    }

    std::fill (output + produced, output + outputLength, 0.0f);
    return true;
}

// Why decoded audio cannot be played: a sample in it that is not a finite number (a float file
// holding NaN or infinity, or data that its header describes wrongly), or empty when there is none.
// `firstFrame` is the chunk's place in the sample.
juce::String describeNonFinite (const juce::AudioBuffer<float>& chunk, int firstFrame)
{
    for (int channel = 0; channel < chunk.getNumChannels(); ++channel)
    {
        const auto* samples = chunk.getReadPointer (channel);
        const auto* end = samples + chunk.getNumSamples();
        const auto* found = std::find_if (samples, end, [] (float sample) { return ! std::isfinite (sample); });

        if (found != end)
            return "frame " + juce::String (firstFrame + (int) (found - samples)) + " of channel " + juce::String (channel)
                   + " is not a finite number (" + juce::String (*found) + ")";
    }

    return {};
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

    // In chunks, so that a cancel request stops a long decode soon.
    for (int start = 0; start < numSamples; start += framesPerChunk)
    {
        if (isCancelRequested())
            return false;

        const auto count = juce::jmin (framesPerChunk, numSamples - start);
        juce::AudioBuffer<float> chunk (newBuffer->getArrayOfWritePointers(), numChannels, start, count);
        reader->read (chunk.getArrayOfWritePointers(), numChannels, start, count);

        if (auto refusal = describeNonFinite (chunk, start); refusal.isNotEmpty())
        {
            loadError = refusal;
            return false;
        }
    }

    adoptBuffer (std::move (newBuffer));
    return true;
}

bool HVXInMemorySample::resampleTo (float targetRate)
{
    loadError.clear();

    if (! isLoaded || numSamples <= 0 || targetRate == sampleRate)
        return true;

    if (! (targetRate >= (float) minSampleRate && targetRate <= (float) maxSampleRate))
    {
        loadError = "Sample not converted: the rate of " + juce::String (targetRate) + " Hz is outside "
                    + juce::String (minSampleRate) + " to " + juce::String (maxSampleRate) + " Hz";
        return false;
    }

    // The new length is the single-precision ceiling, then checked in 64 bits: a large ratio must
    // not wrap round into a small buffer.
    const auto newLength = std::ceil ((float) numSamples * (targetRate / sampleRate));

    if (! std::isfinite (newLength) || newLength < 1.0f || (double) newLength > (double) maxDecodedFrames)
    {
        loadError = "Sample not converted: it would be longer than " + juce::String (maxDecodedFrames) + " frames";
        return false;
    }

    auto newBuffer = makeBuffer (numChannels, (juce::int64) newLength);

    if (newBuffer == nullptr)
    {
        loadError = "Sample not converted: it does not fit in memory";
        return false;
    }

    // Every channel is converted, so that no channel of the buffer is left at the old rate.
    for (int channel = 0; channel < numChannels; ++channel)
        if (! resampleChannel (buffer->getReadPointer (channel), numSamples, sampleRate,
                               newBuffer->getWritePointer (channel), newBuffer->getNumSamples(), targetRate,
                               cancelRequested))
        {
            loadError = isCancelRequested() ? "Sample not converted: cancelled" : "Sample not converted: the resampler failed";
            return false;
        }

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

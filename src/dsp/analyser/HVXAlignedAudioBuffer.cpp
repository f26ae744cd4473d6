/*
 * Keeps all channels in one zeroed block and finds each channel at a multiple of a padded stride.
 * setSize makes every change of shape and points the JUCE view at the new block. Channel pointers
 * taken before such a change no longer hold afterwards.
 */
#include "dsp/analyser/HVXAlignedAudioBuffer.h"

#include <stdexcept>

HVXAlignedAudioBuffer::HVXAlignedAudioBuffer (int channels, int samples)
{
    setSize (channels, samples);
}

int HVXAlignedAudioBuffer::strideFor (int samples) noexcept
{
    // Rounds up in whole steps of 64 samples: 100 gives 163 / 64 = 2 steps, so 128, and 0 stays 0.
    // A multiple of 64 floats is also a multiple of 64 bytes, so every channel is aligned once the
    // first is.
    return (samples + alignment - 1) / alignment * alignment;
}

void HVXAlignedAudioBuffer::setSize (int channels, int samples)
{
    if (channels < 0 || samples < 0)
        throw std::invalid_argument ("HVXAlignedAudioBuffer: negative channel or sample count");

    if (channels == numChannels && samples == numSamples)
        return;

    const auto stride = strideFor (samples);
    const auto total = (size_t) channels * (size_t) stride;

    std::unique_ptr<float[], AlignedDelete> newBlock;

    if (total > 0)
    {
        newBlock.reset (static_cast<float*> (::operator new[](total * sizeof (float), std::align_val_t { alignment })));
        std::fill (newBlock.get(), newBlock.get() + total, 0.0f);
    }

    if (total > 0)
    {
        juce::HeapBlock<float*> channelStarts ((size_t) channels);

        for (int c = 0; c < channels; ++c)
            channelStarts[c] = newBlock.get() + (size_t) c * (size_t) stride;

        // The JUCE buffer copies the channel pointers, so the temporary table may go.
        buffer.setDataToReferTo (channelStarts.get(), channels, samples);
    }
    else
    {
        buffer = juce::AudioBuffer<float>();
    }

    // The old block is freed here, after the JUCE view has left it. If the allocation above
    // throws, the old shape and samples are still in place.
    block = std::move (newBlock);
    numChannels = channels;
    numSamples = samples;
    channelStride = stride;
}

void HVXAlignedAudioBuffer::clear() noexcept
{
    if (block != nullptr)
        std::fill (block.get(), block.get() + (size_t) numChannels * (size_t) channelStride, 0.0f);
}

float* HVXAlignedAudioBuffer::getWritePointer (int channel) noexcept
{
    jassert (juce::isPositiveAndBelow (channel, numChannels));
    return block.get() + (size_t) channel * (size_t) channelStride;
}

const float* HVXAlignedAudioBuffer::getReadPointer (int channel) const noexcept
{
    jassert (juce::isPositiveAndBelow (channel, numChannels));
    return block.get() + (size_t) channel * (size_t) channelStride;
}

#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>

// A multi-channel float buffer whose channels lie in one 64-byte-aligned block, each channel
// starting on a 64-byte boundary, so that FFT and vector code can use aligned loads on every
// channel. The stride between channels is the length rounded up to a multiple of 64 samples.
class HVXAlignedAudioBuffer
{
public:
    static constexpr int alignment = 64;

    HVXAlignedAudioBuffer() = default;
    HVXAlignedAudioBuffer (int numChannels, int numSamples);

    // Gives the buffer a new shape with every sample 0. Setting the shape it already has keeps
    // the block and its contents. Throws std::bad_alloc when the block cannot be allocated.
    void setSize (int numChannels, int numSamples);

    void clear() noexcept;

    int getNumChannels() const noexcept { return numChannels; }
    int getNumSamples() const noexcept { return numSamples; }
    int getChannelStride() const noexcept { return channelStride; }

    float* getWritePointer (int channel) noexcept;
    const float* getReadPointer (int channel) const noexcept;

    // The same channels as a JUCE buffer that refers to this block (it owns nothing).
    juce::AudioBuffer<float>& getBuffer() noexcept { return buffer; }

private:
    struct AlignedDelete
    {
        void operator() (float* block) const noexcept { ::operator delete[](block, std::align_val_t { alignment }); }
    };

    static int strideFor (int numSamples) noexcept;

    int numSamples = 0;
    int numChannels = 0;
    int channelStride = 0;
    juce::AudioBuffer<float> buffer;
    std::unique_ptr<float[], AlignedDelete> block;

    JUCE_DECLARE_NON_COPYABLE (HVXAlignedAudioBuffer)
};

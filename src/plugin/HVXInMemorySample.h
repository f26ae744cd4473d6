#pragma once

#include "plugin/HVXSampleBase.h"

// A whole sample decoded into memory, so that playback reads plain float arrays, and converted to
// the processing rate once per rate change (off the audio thread).
//
// A sample holding a value that is not finite (NaN or infinity) is refused whole, with the frame and
// channel in its reason: such a file is damaged or not what its header says, and silence in place of
// those frames would play something that is not the recording, without a word.
//
// `left` is channel 0; `right` is channel 1 when the sample has exactly two channels, else
// channel 0 too. Both are null until a load succeeds; a failed load or conversion keeps them and
// the audio they point at.
class HVXInMemorySample : public HVXSampleBase
{
public:
    // The default limit of the audio held in memory: over 3 hours of stereo at 44.1 kHz.
    static constexpr size_t defaultMaxBufferBytes = size_t (4) << 30;

    // `maxBufferBytes` limits the audio held in memory; a longer sample fails to load or convert.
    explicit HVXInMemorySample (juce::AudioFormatManager& formats, size_t maxBufferBytes = defaultMaxBufferBytes);
    ~HVXInMemorySample() override;

    // Converts the loaded sample to `targetRate` with a very-high-quality one-shot resampler and
    // makes that its rate. Nothing happens when no sample is loaded, it is empty or already at that
    // rate. Answers false, leaving the sample as it was, when the rate is not above 0 or the
    // converted sample cannot be held.
    bool resampleTo (float targetRate);

    const float* getLeft() const noexcept { return left; }
    const float* getRight() const noexcept { return right; }
    // Null until a load succeeds.
    const juce::AudioBuffer<float>* getBuffer() const noexcept { return buffer.get(); }

protected:
    bool readIntoMemory() override;

private:
    using Buffer = juce::AudioBuffer<float>;

    // A buffer of the given size, or null when it would pass the memory limit or cannot be had.
    std::unique_ptr<Buffer> makeBuffer (int channels, juce::int64 length) const;
    void adoptBuffer (std::unique_ptr<Buffer> newBuffer);

    std::unique_ptr<Buffer> buffer;
    float* left = nullptr;
    float* right = nullptr;
    const size_t maxBufferBytes;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HVXInMemorySample)
};

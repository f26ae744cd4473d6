#pragma once

#include "dsp/analyser/HVXAlignedAudioBuffer.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>

// The stereo sample ring between the audio thread and an analyser's thread, and the frame buffer
// the analyser transforms.
//
// One writer (the audio thread, `pushSamples`) and one reader (the analysis thread,
// `readNextFrame`) share the ring without a lock: each stores only its own index, with a release
// store after its samples are copied, and reads the other's index with an acquire load. At most
// `capacity` - 1 samples wait; the part of a block that does not fit is dropped.
//
// The writer never wakes the reader: waking a thread takes the lock of its event and can enter the
// kernel, which the audio thread must not. The reader looks at the ring on its own schedule.
class HVXAnalyzerFifo
{
public:
    HVXAnalyzerFifo (int overlapFactor, int windowLength, int fftSize);

    // Audio thread: copies as much of the block as fits (the tail of a block that does not fit is
    // dropped) and publishes it with one index store. Allocates nothing, takes no lock and makes
    // no system call.
    void pushSamples (const float* left, const float* right, int numSamples) noexcept;

    // Analysis thread: when a window of samples waits, copies `windowLength` samples of each
    // channel to the start of the matching `work` channel, consumes only `hopSize` of them, zeroes
    // the rest of the channel up to `fftSize` and answers true; otherwise answers false.
    bool readNextFrame() noexcept;

    // Number of samples written and not yet consumed.
    int getNumWaiting() const noexcept;

    // Empties the ring and the frame buffer. Only while neither side can run.
    void reset() noexcept;

    int getOverlapFactor() const noexcept { return overlapFactor; }
    int getWindowLength() const noexcept { return windowLength; }
    int getFftSize() const noexcept { return fftSize; }
    int getHopSize() const noexcept { return hopSize; }
    int getWorkLength() const noexcept { return workLength; }
    int getCapacity() const noexcept { return capacity; }

    // The current frame: channel 0 left, channel 1 right, each `workLength` samples on a 64-byte
    // boundary. Written by `readNextFrame`; the analysis thread windows and transforms it in place.
    HVXAlignedAudioBuffer& getWork() noexcept { return work; }

private:
    int waitingBetween (int write, int read) const noexcept;
    void copyIntoRing (const float* source, int channel, int start, int count) noexcept;
    void copyFromRing (float* destination, int channel, int start, int count) const noexcept;

    const int overlapFactor;
    const int windowLength;
    const int fftSize;
    const int hopSize;
    const int workLength;
    const int capacity;
    std::atomic<int> readIndex { 0 };
    std::atomic<int> writeIndex { 0 };
    juce::AudioBuffer<float> ring;
    float* ringChannels[2] {};
    HVXAlignedAudioBuffer work;

    JUCE_DECLARE_NON_COPYABLE (HVXAnalyzerFifo)
};

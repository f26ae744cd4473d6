#pragma once

#include "foundation/HVXProcessorAccess.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_data_structures/juce_data_structures.h>

#include <atomic>
#include <memory>

class HVXInMemorySample;
class HVXSampleLoader;

// The standalone application's test sample: a looping audio file that replaces the live input, so
// that a developer can try the filter without an input device. Two global settings drive it:
// "PLAY_STANDALONE_TEST_SAMPLE" (whether it plays) and "STANDALONE_TEST_SAMPLE_PATH_ID" (the file's
// full path). The file is read through the processor's audio formats (the scrambled ones too) and
// kept at the host's rate.
//
// In a plug-in (VST3, VST2, AAX) the player holds no sample, listens to nothing and never plays.
//
// Threads: settings changes arrive on the message thread and preparation on the host's thread;
// both only ask the sample loader, whose own thread decodes and converts the file (a long or
// hostile file takes seconds) and swaps the finished sample in under the processor's callback
// lock, which the audio callback holds while it reads the sample; a block never sees half a sample. The read position is one for
// the whole process and survives switching the sample off and on.
class HVXProcessorTestAudio : public juce::ValueTree::Listener,
                              public HVXProcessorAccess
{
public:
    explicit HVXProcessorTestAudio (HVXProcessorInterface* processor);
    ~HVXProcessorTestAudio() override;

    // From prepareToPlay (standalone only): keeps the host rate, takes the playing switch from the
    // developer features, and converts the held sample to the rate, or, when none is held, loads the
    // file the settings name.
    void prepare (double hostSampleRate);

    // Audio thread, under the callback lock: while playing, overwrites the first `numSamples` samples
    // of channels 0 and 1 of `input` with the looping sample (a mono sample on both).
    void render (juce::AudioBuffer<float>& input, int numSamples) noexcept;

    bool isStandalone() const noexcept { return standalone; }
    bool isPlaying() const noexcept { return playing.load (std::memory_order_relaxed); }
    double getSampleRate() const noexcept { return sampleRate.load (std::memory_order_relaxed); }

    // Test support: waits until the loader has nothing pending or running (standalone only; true at
    // once otherwise); answers whether that happened within the time.
    bool waitUntilLoaded (int timeoutMs = 30000);
    // Null in plug-in builds. Message thread.
    const HVXInMemorySample* getSample() const noexcept { return sample.get(); }

    // The read position shared by every player of the process.
    static int getReadPosition() noexcept { return readPosition.load (std::memory_order_relaxed); }
    static void setReadPosition (int position) noexcept { readPosition.store (position, std::memory_order_relaxed); }

    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
    void valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&) override {}
    void valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&, int) override {}
    void valueTreeChildOrderChanged (juce::ValueTree&, int, int) override {}
    void valueTreeParentChanged (juce::ValueTree&) override {}
    void valueTreeRedirected (juce::ValueTree&) override {}

    // The file a stored "STANDALONE_TEST_SAMPLE_PATH_ID" names when it is a full path of an
    // existing file that is no folder, else none. The settings menu ticks its item by the same test.
    static juce::File existingFileAt (const juce::String& path);

private:
    void swapIn (std::unique_ptr<HVXInMemorySample> newSample);
    void logLoadFailure (const juce::String& reason);
    bool hasFrames() const noexcept;

    const bool standalone;
    std::atomic<double> sampleRate { 0.0 };
    std::atomic<bool> playing { false };
    std::unique_ptr<HVXInMemorySample> sample;
    // Declared after the sample: it stops (and so stops delivering) before the sample goes.
    std::unique_ptr<HVXSampleLoader> loader;

    static std::atomic<int> readPosition;

    JUCE_DECLARE_NON_COPYABLE (HVXProcessorTestAudio)
};

#pragma once

#include "support/TestProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>
#include <memory>

namespace varnel::fuzz
{
// One plug-in instance over a temporary data root, prepared for audio, shared by all inputs of a
// target: each input is loaded into it, a block of audio is run through it, and then a good state
// is loaded again, which must restore exactly what it restored the first time.
class ProcessorFuzzRig
{
public:
    ProcessorFuzzRig();
    ~ProcessorFuzzRig();

    test::TestProcessor& getProcessor() noexcept { return *processor; }
    const test::TempDataRoot& getDataRoot() const noexcept { return dataRoot; }

    // Runs one block of noise through the instance and checks that every sample is finite.
    void checkAudioStaysFinite();

    // Loads the good state and checks that the instance is exactly as after the first load of it.
    void checkGoodStateRestoresExactly();

    juce::MemoryBlock getState();

private:
    test::TempDataRoot dataRoot;
    std::unique_ptr<test::TestProcessor> processor;
    juce::MemoryBlock goodState;
    juce::MemoryBlock restoredGoodState;
    juce::AudioBuffer<float> buffer { 2, 256 };
    juce::MidiBuffer midi;
    juce::Random random { 1 };
};
} // namespace varnel::fuzz

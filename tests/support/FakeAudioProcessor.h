#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace varnel::test
{
// A juce::AudioProcessor with nothing of its own: the buses, name and MIDI flags it is given, one
// program, no editor, no state, no tail, and a processBlock that leaves the buffer as it is. Tests
// and benchmarks use it as it stands where code only asks a processor for its properties, and
// derive from it for the steps they need.
class FakeAudioProcessor : public juce::AudioProcessor
{
public:
    // Stereo in and out, named as hosts name a plug-in's main buses.
    static BusesProperties stereoBuses (const juce::String& inputName = "Input", const juce::String& outputName = "Output");

    explicit FakeAudioProcessor (const juce::String& name = "Fake Processor", const BusesProperties& buses = stereoBuses(),
                                 bool acceptsMidiInput = false, bool producesMidiOutput = false);
    ~FakeAudioProcessor() override;

    const juce::String getName() const override { return name; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return midiIn; }
    bool producesMidi() const override { return midiOut; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

private:
    const juce::String name;
    const bool midiIn;
    const bool midiOut;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FakeAudioProcessor)
};
} // namespace varnel::test

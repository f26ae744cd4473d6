#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The processor underneath every node of the plug-in's own: it answers juce::AudioProcessor's
// required operations with neutral values, so that a node only writes what it does. Nodes take part
// in MIDI routing (they accept and produce MIDI), have no editor and one unnamed program, and keep
// their state in their state tree rather than in JUCE's state blocks. Processing stays abstract.
class HVXProcessorNodeDeepBase : public juce::AudioProcessor
{
public:
    explicit HVXProcessorNodeDeepBase (const BusesProperties& buses);
    ~HVXProcessorNodeDeepBase() override;

    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override = 0;
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override = 0;
    using juce::AudioProcessor::processBlock;
    using juce::AudioProcessor::processBlockBypassed;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HVXProcessorNodeDeepBase)
};

#pragma once

#include "graph/HalvaneAudioProcessorGraph.h"

namespace HalvaneAudio
{
// The graph's boundary, placed in the graph as four ordinary nodes: during a render the audio input
// node hands the block's input channels to the nodes it feeds, the audio output node collects what
// reaches it into the block's output, and the two MIDI nodes do the same for the block's MIDI.
//
// The audio input node has as many outputs as the graph has inputs and the audio output node as
// many inputs as the graph has outputs; both take their counts from the graph when the graph adds or
// prepares them, so the graph's channel counts must be set before the nodes are added. The MIDI
// nodes have no audio channels.
class AudioProcessorGraph::AudioGraphIOProcessor : public juce::AudioPluginInstance
{
public:
    enum IODeviceType
    {
        audioInputNode = 0,
        audioOutputNode = 1,
        midiInputNode = 2,
        midiOutputNode = 3
    };

    explicit AudioGraphIOProcessor (int type);
    ~AudioGraphIOProcessor() override;

    int getType() const noexcept { return type; }
    AudioProcessorGraph* getParentGraph() const noexcept { return graph; }

    // Stores the graph and, when there is one, takes its channel configuration.
    void setParentGraph (AudioProcessorGraph* newGraph);

    //==============================================================================
    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi) override;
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
    void fillInPluginDescription (juce::PluginDescription& description) const override;

private:
    const int type;
    AudioProcessorGraph* graph = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioGraphIOProcessor)
};
} // namespace HalvaneAudio

#pragma once

#include "params/HVXParameterManager.h"
#include "support/FakeAudioProcessor.h"
#include "support/FakeProcessorNode.h"
#include "support/TestProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>

class HVXAudioGraphManagerInterface;

namespace varnel::test
{
// The test processor with a graph manager that a test hands it.
class GraphTestProcessor : public TestProcessor
{
public:
    // The processor's own graph stays out of the way: its nodes are not the parameter manager's.
    GraphTestProcessor() { getParameterManagerObject().setNodeLookup (nullptr); }
    ~GraphTestProcessor() override { stopBackgroundWork(); }

    HVXAudioGraphManagerInterface* getAudioGraphManager() override { return graphManager; }

    HVXAudioGraphManagerInterface* graphManager = nullptr;
};

// A processor for graph tests: any channel counts, latency and MIDI flags, an optional bypass
// parameter, counts of what the graph called, and an audio path a test sets (pass-through when
// empty).
class ProbeProcessor : public FakeAudioProcessor
{
public:
    ProbeProcessor (int numInputs, int numOutputs, bool midiIn = false, bool midiOut = false);

    // Buses of a processor with these channel counts (no bus for 0 channels).
    static BusesProperties makeBuses (int numInputs, int numOutputs);

    // Adds a host parameter that getBypassParameter answers.
    juce::AudioParameterFloat& addBypassParameter();

    void prepareToPlay (double sampleRate, int blockSize) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    using juce::AudioProcessor::processBlockBypassed;
    juce::AudioProcessorParameter* getBypassParameter() const override { return bypassParameter; }

    std::function<void (juce::AudioBuffer<float>&, juce::MidiBuffer&)> process;

    std::atomic<int> prepareCalls { 0 };
    std::atomic<int> releaseCalls { 0 };
    std::atomic<int> processCalls { 0 };
    std::atomic<int> bypassedCalls { 0 };
    int lastNumChannels = -1;
    double lastSampleRate = 0.0;
    int lastBlockSize = 0;

private:
    juce::AudioParameterFloat* bypassParameter = nullptr;
};

// Makes `probe` a delay of `samples` samples on every channel (reported as its latency), passing
// MIDI through unchanged.
void makeDelay (ProbeProcessor& probe, int samples);

// Makes `probe` add `value` to every sample of every channel it gets.
void makeOffset (ProbeProcessor& probe, float value);

// A node of the plug-in's own kind with the filter node's shape (stereo in and out, node 3, its
// graph name and eleven parameter slots) whose operations record that they ran.
class ProbeNode : public FakeProcessorNode
{
public:
    explicit ProbeNode (HVXProcessorInterface* processor, int nodeId = 3, int numParameters = 11);

    // Registers the processor's eleven host parameters in the node's parameter slots.
    void registerHostParameters (TestProcessor& processor);

    void prepareToPlay (double sampleRate, int blockSize) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using HVXProcessorNodeBase::processBlock;

    std::atomic<int> prepareCalls { 0 };
    std::atomic<int> releaseCalls { 0 };
    std::atomic<int> processCalls { 0 };
};
} // namespace varnel::test

/*
 * Carries a block across the graph's edge. setParentGraph stores the graph and sizes the node from
 * its channel counts; processBlock then branches on the type fixed at construction and moves audio
 * or MIDI between the node's own buffers and the graph's render sequence. Without a graph or a
 * sequence it leaves its buffers as they came.
 */
#include "graph/HalvaneAudioGraphIOProcessor.h"

#include "graph/HalvaneGraphRenderSequence.h"

namespace HalvaneAudio
{
namespace
{
using IOProcessor = AudioProcessorGraph::AudioGraphIOProcessor;

// The first `numSamples` events of `source`, appended to `destination` at their positions.
void appendBlockEvents (juce::MidiBuffer& destination, const juce::MidiBuffer& source, int numSamples)
{
    // The arguments are a start sample, a length in samples and an offset: with 64 samples, events
    // at positions 0 to 63 are added and one at 64 is left out.
    destination.addEvents (source, 0, numSamples, 0);
}
} // namespace

IOProcessor::AudioGraphIOProcessor (int deviceType)
    : type (deviceType)
{
}

IOProcessor::~AudioGraphIOProcessor() = default;

void IOProcessor::setParentGraph (AudioProcessorGraph* newGraph)
{
    graph = newGraph;

    if (graph == nullptr)
        return;

    // The directions cross over: for a graph with 2 inputs and 4 outputs, the input node gets 0 in
    // and 2 out, the output node 4 in and 0 out. The graph's addConnection checks channels against
    // these counts.
    const auto numInputs = type == audioOutputNode ? graph->getTotalNumOutputChannels() : 0;
    const auto numOutputs = type == audioInputNode ? graph->getTotalNumInputChannels() : 0;
    setPlayConfigDetails (numInputs, numOutputs, getSampleRate(), getBlockSize());
    updateHostDisplay();
}

const juce::String IOProcessor::getName() const
{
    switch (type)
    {
        case audioInputNode: return "Audio Input";
        case audioOutputNode: return "Audio Output";
        case midiInputNode: return "MIDI Input";
        case midiOutputNode: return "MIDI Output";
        default: return {};
    }
}

void IOProcessor::prepareToPlay (double, int) {}
void IOProcessor::releaseResources() {}

void IOProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    // Fetched anew for each block, because a rebuild replaces the sequence and destroys the old
    // one, so a kept pointer would dangle.
    auto* sequence = graph != nullptr ? graph->getRenderSequence() : nullptr;

    if (sequence == nullptr)
        return;

    const auto numSamples = buffer.getNumSamples();

    switch (type)
    {
        case audioInputNode:
        {
            auto* input = sequence->getInputBufferInUse();

            if (input == nullptr || numSamples <= 0)
                return;

            // The smaller channel count bounds the copy: a stereo buffer fed from a mono input
            // gets channel 0, and its channel 1 keeps what it held.
            for (int channel = juce::jmin (buffer.getNumChannels(), input->getNumChannels()); --channel >= 0;)
                buffer.copyFrom (channel, 0, *input, channel, 0, numSamples);

            return;
        }

        case audioOutputNode:
        {
            // Adding, not overwriting, keeps what was already collected for this block.
            auto& output = sequence->getOutputAccumulator();

            if (numSamples <= 0)
                return;

            // The accumulator's silent mark makes the first addition a copy.
            for (int channel = juce::jmin (buffer.getNumChannels(), output.getNumChannels()); --channel >= 0;)
                output.addFrom (channel, 0, buffer, channel, 0, numSamples);

            return;
        }

        case midiInputNode:
            // Events already in the node's buffer stay, as these are merged in.
            if (auto* midiInput = sequence->getMidiInputInUse())
                appendBlockEvents (midi, *midiInput, numSamples);

            return;

        case midiOutputNode:
            appendBlockEvents (sequence->getMidiOutputAccumulator(), midi, numSamples);
            return;

        default:
            return;
    }
}

void IOProcessor::processBlock (juce::AudioBuffer<double>&, juce::MidiBuffer&) {}
double IOProcessor::getTailLengthSeconds() const { return 0.0; }
// Seen from inside the graph, the MIDI output node is a destination and the MIDI input node a
// source; addConnection refuses MIDI links that disagree with these two answers.
bool IOProcessor::acceptsMidi() const { return type == midiOutputNode; }
bool IOProcessor::producesMidi() const { return type == midiInputNode; }
juce::AudioProcessorEditor* IOProcessor::createEditor() { return nullptr; }
bool IOProcessor::hasEditor() const { return false; }
int IOProcessor::getNumPrograms() { return 0; }
int IOProcessor::getCurrentProgram() { return 0; }
void IOProcessor::setCurrentProgram (int) {}
const juce::String IOProcessor::getProgramName (int) { return {}; }
void IOProcessor::changeProgramName (int, const juce::String&) {}
void IOProcessor::getStateInformation (juce::MemoryBlock&) {}
void IOProcessor::setStateInformation (const void*, int) {}

void IOProcessor::fillInPluginDescription (juce::PluginDescription& description) const
{
    description.name = getName();
    description.category = "I/O devices";
    description.pluginFormatName = "Internal";
    description.manufacturerName = "JUCE";
    description.version = "1.0";
    description.isInstrument = false;
    // Hashed from the name set above, so the id is the same for every node of one type.
    description.uniqueId = description.name.hashCode();
    description.deprecatedUid = description.uniqueId;

    description.numInputChannels = type == audioOutputNode && graph != nullptr ? graph->getTotalNumInputChannels()
                                                                               : getTotalNumInputChannels();
    description.numOutputChannels = type == audioInputNode && graph != nullptr ? graph->getTotalNumOutputChannels()
                                                                               : getTotalNumOutputChannels();
}
} // namespace HalvaneAudio

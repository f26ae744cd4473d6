/*
 * Implements the probes that tests put into a graph. They count the calls they get and leave the
 * audio as it came, unless a test sets ProbeProcessor's process function. makeDelay and makeOffset
 * set it to something with a known effect, so that the expected output can be worked out by hand.
 * ProbeNode counts in the same way but also runs the plug-in's node base when it prepares and
 * releases.
 */
#include "GraphTestSupport.h"

#include "params/HVXFilterNodeParameterDefinitions.h"
#include "params/HVXParameter.h"
#include "params/HVXParameterManager.h"

namespace varnel::test
{
juce::AudioProcessor::BusesProperties ProbeProcessor::makeBuses (int numInputs, int numOutputs)
{
    BusesProperties buses;

    if (numInputs > 0)
        buses = buses.withInput ("Inputs", juce::AudioChannelSet::canonicalChannelSet (numInputs), true);

    if (numOutputs > 0)
        buses = buses.withOutput ("Outputs", juce::AudioChannelSet::canonicalChannelSet (numOutputs), true);

    return buses;
}

//==============================================================================
ProbeProcessor::ProbeProcessor (int numInputs, int numOutputs, bool acceptsMidiIn, bool producesMidiOut)
    : FakeAudioProcessor ("Probe", makeBuses (numInputs, numOutputs), acceptsMidiIn, producesMidiOut)
{
}

juce::AudioParameterFloat& ProbeProcessor::addBypassParameter()
{
    auto parameter = std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "bypass", 1 }, "Bypass", 0.0f, 1.0f, 0.0f);
    // The raw pointer is kept because addParameter takes ownership; it stays valid as long as the
    // processor does.
    bypassParameter = parameter.get();
    addParameter (parameter.release());
    return *bypassParameter;
}

void ProbeProcessor::prepareToPlay (double sampleRate, int blockSize)
{
    lastSampleRate = sampleRate;
    lastBlockSize = blockSize;
    ++prepareCalls;
}

void ProbeProcessor::releaseResources()
{
    ++releaseCalls;
}

void ProbeProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    ++processCalls;
    lastNumChannels = buffer.getNumChannels();

    if (process)
        process (buffer, midi);
}

void ProbeProcessor::processBlockBypassed (juce::AudioBuffer<float>&, juce::MidiBuffer&)
{
    ++bypassedCalls;
}

void makeDelay (ProbeProcessor& probe, int samples)
{
    probe.setLatencySamples (samples);
    // Held by shared_ptr because std::function copies its closure: each copy then goes on with the
    // same delay lines and position, and the delay carries over from block to block.
    auto lines = std::make_shared<std::vector<std::vector<float>>>();
    auto position = std::make_shared<int> (0);

    probe.process = [lines, position, samples] (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) {
        lines->resize ((size_t) buffer.getNumChannels(), std::vector<float> ((size_t) samples + 1, 0.0f));
        // Each channel starts from the same index, and each ends on the same new one, so the
        // channels stay in step.
        auto start = *position;

        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        {
            auto& line = (*lines)[(size_t) channel];
            auto* data = buffer.getWritePointer (channel);
            auto index = start;

            for (int i = 0; i < buffer.getNumSamples(); ++i)
            {
                // A ring of samples + 1 slots, written before it is read. With samples = 2 the
                // ring has 3 slots: at index 0 the input goes to slot 2, and it is read at index
                // 2, two samples later. With samples = 0 the one slot is written and read at once,
                // which passes the audio through.
                line[(size_t) ((index + samples) % (samples + 1))] = data[i];
                data[i] = line[(size_t) index];
                index = (index + 1) % (samples + 1);
            }

            *position = index;
        }
    };
}

void makeOffset (ProbeProcessor& probe, float value)
{
    probe.process = [value] (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) {
        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
            juce::FloatVectorOperations::add (buffer.getWritePointer (channel), value, buffer.getNumSamples());
    };
}

//==============================================================================
ProbeNode::ProbeNode (HVXProcessorInterface* processor, int nodeId, int numParameters)
    : FakeProcessorNode (processor, ProbeProcessor::makeBuses (2, 2), nodeId, HVXFilterNodeParameterDefinitions::nodeGraphName, numParameters)
{
}

void ProbeNode::registerHostParameters (TestProcessor& processor)
{
    auto& manager = processor.getParameterManagerObject();

    // Slot and host parameter share the same index, so slot 2 of the node is host parameter 2.
    for (int index = 0; index < getParameterHandler().getNumParameters(); ++index)
        getParameterHandler().registerParameter (index, manager.getParameter (index));
}

void ProbeNode::prepareToPlay (double sampleRate, int blockSize)
{
    HVXProcessorNodeBase::prepareToPlay (sampleRate, blockSize);
    ++prepareCalls;
    setNodePrepared (true);
}

void ProbeNode::releaseResources()
{
    HVXProcessorNodeBase::releaseResources();
    ++releaseCalls;
}

void ProbeNode::processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&)
{
    ++processCalls;
}
} // namespace varnel::test

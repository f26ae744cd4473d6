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
    : juce::AudioProcessor (makeBuses (numInputs, numOutputs)),
      midiIn (acceptsMidiIn),
      midiOut (producesMidiOut)
{
}

juce::AudioParameterFloat& ProbeProcessor::addBypassParameter()
{
    auto parameter = std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "bypass", 1 }, "Bypass", 0.0f, 1.0f, 0.0f);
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

//==============================================================================
ProbeNode::ProbeNode (HVXProcessorInterface* processor, int nodeId, int numParameters)
    : HVXProcessorNodeBase (processor, ProbeProcessor::makeBuses (2, 2), nodeId, HVXFilterNodeParameterDefinitions::nodeGraphName, numParameters)
{
}

void ProbeNode::registerHostParameters (TestProcessor& processor)
{
    auto& manager = processor.getParameterManagerObject();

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

#include "plugin/ScaffoldProcessor.h"

ScaffoldProcessor::ScaffoldProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
}

const juce::String ScaffoldProcessor::getName() const
{
    return JucePlugin_Name;
}

bool ScaffoldProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto input = layouts.getMainInputChannelSet();

    if (input != juce::AudioChannelSet::mono() && input != juce::AudioChannelSet::stereo())
        return false;

    return layouts.getMainOutputChannelSet() == juce::AudioChannelSet::stereo();
}

void ScaffoldProcessor::prepareToPlay (double, int) {}

void ScaffoldProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;
    midi.clear();

    // A mono input reaches the right output as a copy of the left, so the output stays stereo.
    const auto numInputs = getTotalNumInputChannels();
    for (auto channel = numInputs; channel < getTotalNumOutputChannels(); ++channel)
    {
        if (numInputs > 0)
            buffer.copyFrom (channel, 0, buffer, 0, 0, buffer.getNumSamples());
        else
            buffer.clear (channel, 0, buffer.getNumSamples());
    }
}

void ScaffoldProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    juce::XmlElement state ("VarnelFilter");
    copyXmlToBinary (state, destData);
}

void ScaffoldProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // Only a well-formed state of this product is accepted; anything else leaves the processor as it is.
    if (auto xml = getXmlFromBinary (data, sizeInBytes))
        jassert (xml->hasTagName ("VarnelFilter"));
}

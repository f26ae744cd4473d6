/*
 * Builds the default stereo layout and hands the buses to the JUCE base class, while the name and
 * MIDI flags are kept for the getters to answer.
 */
#include "support/FakeAudioProcessor.h"

namespace varnel::test
{
juce::AudioProcessor::BusesProperties FakeAudioProcessor::stereoBuses (const juce::String& inputName, const juce::String& outputName)
{
    // The final true enables each bus from the start.
    return BusesProperties()
        .withInput (inputName, juce::AudioChannelSet::stereo(), true)
        .withOutput (outputName, juce::AudioChannelSet::stereo(), true);
}

FakeAudioProcessor::FakeAudioProcessor (const juce::String& processorName, const BusesProperties& buses,
                                        bool acceptsMidiInput, bool producesMidiOutput)
    : juce::AudioProcessor (buses),
      name (processorName),
      midiIn (acceptsMidiInput),
      midiOut (producesMidiOutput)
{
}

FakeAudioProcessor::~FakeAudioProcessor() = default;
} // namespace varnel::test

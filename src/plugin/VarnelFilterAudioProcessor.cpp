#include "plugin/VarnelFilterAudioProcessor.h"

VarnelFilterAudioProcessor::~VarnelFilterAudioProcessor() = default;

juce::AudioProcessorEditor* VarnelFilterAudioProcessor::createEditor()
{
    // The host's own parameter view until the product's editor takes its place.
    return new juce::GenericAudioProcessorEditor (*this);
}

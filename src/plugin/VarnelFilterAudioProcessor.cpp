#include "plugin/VarnelFilterAudioProcessor.h"

#include "plugin/HVXEditorFactory.h"

VarnelFilterAudioProcessor::~VarnelFilterAudioProcessor() = default;

juce::AudioProcessorEditor* VarnelFilterAudioProcessor::createEditor()
{
    return hvx_create_editor (*this);
}

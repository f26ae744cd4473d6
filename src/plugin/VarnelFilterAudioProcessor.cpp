/*
 * Ties the background work to the object's lifetime; the tag constructor skips the start, yet this
 * destructor still calls the stop.
 */
#include "plugin/VarnelFilterAudioProcessor.h"

#include "plugin/HVXEditorFactory.h"

VarnelFilterAudioProcessor::VarnelFilterAudioProcessor()
{
    startBackgroundWork();
}

VarnelFilterAudioProcessor::VarnelFilterAudioProcessor (LeaveBackgroundWorkToDerivedClass) {}

VarnelFilterAudioProcessor::~VarnelFilterAudioProcessor()
{
    stopBackgroundWork();
}

juce::AudioProcessorEditor* VarnelFilterAudioProcessor::createEditor()
{
    return hvx_create_editor (*this);
}

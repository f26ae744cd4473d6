/*
 * Gives the graph's nodes their inert default bodies; no member here keeps any state. The
 * constructor passes the bus layout straight to juce::AudioProcessor, and the empty prepare and
 * release bodies set nothing up for an override to preserve.
 */
#include "graph/HVXProcessorNodeDeepBase.h"

HVXProcessorNodeDeepBase::HVXProcessorNodeDeepBase (const BusesProperties& buses)
    : juce::AudioProcessor (buses)
{
}

HVXProcessorNodeDeepBase::~HVXProcessorNodeDeepBase() = default;

const juce::String HVXProcessorNodeDeepBase::getName() const { return {}; }
void HVXProcessorNodeDeepBase::prepareToPlay (double, int) {}
void HVXProcessorNodeDeepBase::releaseResources() {}
double HVXProcessorNodeDeepBase::getTailLengthSeconds() const { return 0.0; }
bool HVXProcessorNodeDeepBase::acceptsMidi() const { return true; }
bool HVXProcessorNodeDeepBase::producesMidi() const { return true; }
juce::AudioProcessorEditor* HVXProcessorNodeDeepBase::createEditor() { return nullptr; }
bool HVXProcessorNodeDeepBase::hasEditor() const { return false; }
int HVXProcessorNodeDeepBase::getNumPrograms() { return 1; }
// Index 0 is the one valid index for a count of 1.
int HVXProcessorNodeDeepBase::getCurrentProgram() { return 0; }
void HVXProcessorNodeDeepBase::setCurrentProgram (int) {}
const juce::String HVXProcessorNodeDeepBase::getProgramName (int) { return {}; }
void HVXProcessorNodeDeepBase::changeProgramName (int, const juce::String&) {}
// Leaves the block untouched rather than emptying it, so bytes already in it stay.
void HVXProcessorNodeDeepBase::getStateInformation (juce::MemoryBlock&) {}
void HVXProcessorNodeDeepBase::setStateInformation (const void*, int) {}

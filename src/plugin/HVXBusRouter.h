#pragma once

#include "foundation/HVXProcessorAccess.h"

#include <juce_audio_basics/juce_audio_basics.h>

// The processor's record of its host buses: their names and the buffer in which the audio
// callback assembles the graph's stereo input from the host's main input (a mono input reaches
// both channels). prepareToPlay sizes the buffer; until then it has no channels.
class HVXBusRouter : public HVXProcessorAccess
{
public:
    explicit HVXBusRouter (HVXProcessorInterface* processor) : HVXProcessorAccess (processor) {}

    static inline const juce::String inputBusName { "Input" };
    static inline const juce::String sidechainBusName { "Sidechain" };
    static inline const juce::String outputBusName { "Output" };

    juce::AudioBuffer<float> inputBuffer;

private:
    JUCE_DECLARE_NON_COPYABLE (HVXBusRouter)
};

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

    // Sizes the input buffer for blocks of up to `blockSize` samples (contents not kept) and reads
    // the routing from the processor's buses.
    void prepare (int blockSize);

    // Reads which host channels feed the two sides: every enabled input bus that is mono (channel 0
    // to both sides) or stereo (channels 0 and 1) qualifies, the last such bus winning. Called at
    // prepare and whenever the processor's layout changes, never while a block runs.
    void updateRouting();

    // Whether the host buffer already is the stereo input, channel for channel, so that the graph
    // can work on it in place instead of on a copy.
    bool isInputInPlace (const juce::AudioBuffer<float>& hostBuffer) const noexcept;

    // Fills the first `numSamples` samples of the input buffer from the host buffer by the routing.
    // A side whose channel the host buffer lacks, or whose host buffer is marked clear, is silent.
    // Allocates nothing.
    void routeInput (const juce::AudioBuffer<float>& hostBuffer, int numSamples) noexcept;

    static inline const juce::String inputBusName { "Input" };
    static inline const juce::String sidechainBusName { "Sidechain" };
    static inline const juce::String outputBusName { "Output" };

    juce::AudioBuffer<float> inputBuffer;

    static constexpr int numInputSides = 2;

private:
    // The host channel of each side, -1 for none.
    int sides[numInputSides] { 0, 1 };

    JUCE_DECLARE_NON_COPYABLE (HVXBusRouter)
};

#pragma once

#include "foundation/HVXProcessorAccess.h"

#include <juce_dsp/juce_dsp.h>

#include <memory>
#include <vector>

// The processor's oversampling chain and what goes with it: the up- and down-sampling stages
// (JUCE's half-band equiripple FIR stages, 2x each), the oversampled rate and largest block, and the
// MIDI that crosses the chain. MIDI is moved by the filters' delays so that an event stays with the
// audio it belongs to; events that fall past the end of a block are carried into the next one.
//
// prepare allocates and runs where the processor prepares (the host's thread, or the thread of a
// state load that changed the factor, while processing is suspended). Everything else runs on the audio
// thread and allocates nothing: the stage buffers are sized for the prepared block, the MIDI
// buffers reserved.
class HVXOversamplingHolder : public HVXProcessorAccess
{
public:
    explicit HVXOversamplingHolder (HVXProcessorInterface* processor) : HVXProcessorAccess (processor) {}

    // Builds a new chain of `numStages` 2x stages (0: one pass-through stage) for blocks of up to
    // `hostBlockSize` samples at `hostSampleRate`, clears it, empties the MIDI buffers and measures
    // the MIDI delays.
    void prepare (double hostSampleRate, int hostBlockSize, int numStages);

    bool isReady() const noexcept { return oversampling != nullptr; }

    // Up-samples the first `numSamples` samples of the two input channels and answers the
    // oversampled block as a buffer view on the last stage's buffer (numSamples x factor samples).
    // With no samples, the view has none.
    juce::AudioBuffer<float> upsample (const juce::AudioBuffer<float>& input, int numSamples) noexcept;

    // Down-samples the oversampled block (the last upsample's) into the first `numSamples` samples
    // of the output's first two channels, and marks the output not clear.
    void downsample (juce::AudioBuffer<float>& output, int numSamples) noexcept;

    // Fills oversampledMidi for the next graph block of `oversampledLength` samples: the events
    // carried from the previous block, then the host's events moved to the oversampled timeline.
    // At factor 1 host events outside the block are dropped.
    juce::MidiBuffer& placeMidiUp (const juce::MidiBuffer& hostMidi, int oversampledLength) noexcept;

    // Replaces the host's MIDI by the graph's output (oversampledMidi) moved back to the host
    // timeline for a block of `numSamples`: the events carried from the previous block first.
    void placeMidiDown (juce::MidiBuffer& hostMidi, int numSamples) noexcept;

    // The chain's own latency in host samples (without fractional compensation).
    float getLatencyInHostSamples() const noexcept;

    // The latency the processor reports: round(graph latency / factor + chain latency), halves
    // away from zero.
    int getTotalLatency (int graphLatencyOversampled) const noexcept;

    // The largest block the internal graph runs: the base size of the internal block-size table,
    // scaled by max(44100, oversampled rate) / 44100 and never above the oversampled largest block.
    int getGraphBlockSize (int internalBlockSizeIndex) const noexcept;

    // The base size (samples at 44100 Hz) for an index of the internal block-size table; any index
    // outside it (also a negative one) gives the largest.
    static int getBaseBlockSize (int internalBlockSizeIndex) noexcept;

    // The coefficient counts of the up- and down-sampling filters of stage `stage`, designed the way
    // the chain designs them.
    struct StageFilterLengths
    {
        int up = 0;
        int down = 0;
    };
    static StageFilterLengths designStageFilterLengths (int stage);

    //==============================================================================
    int numInputChannels = 2;
    int numOutputChannels = 2;
    std::unique_ptr<juce::dsp::Oversampling<float>> oversampling;
    std::vector<float*> channelPointers;
    int oversamplingFactor = 1;
    double oversampledSampleRate = 0.0;
    int oversampledMaxBlockSize = 0;
    juce::MidiBuffer oversampledMidi;
    juce::MidiBuffer midiCarryIn;
    juce::MidiBuffer midiCarryOut;
    int upsamplingMidiDelay = 0;
    int downsamplingMidiDelay = 0;

    static constexpr int maxStages = 2;
    static constexpr int numChannels = 2;
    static constexpr int oversampledMidiReserveBytes = 512;
    static constexpr int carryMidiReserveBytes = 128;
    static constexpr double referenceSampleRate = 44100.0;
    static constexpr int baseBlockSizes[] { 8, 16, 32, 64, 128, 256 };

private:
    void measureMidiDelays (int numStages);

    JUCE_DECLARE_NON_COPYABLE (HVXOversamplingHolder)
};

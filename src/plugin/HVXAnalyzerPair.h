#pragma once

#include "dsp/analyser/HVXFrequencyAnalyzer.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>

class HVXProcessorInterface;

// The spectrum analysers of the filter node's input and output. They exist while the node is
// prepared. The display holds them through shared references, so a release never frees an analyser
// a view still reads; only prepare, release and the getters take the lock that guards the pointers,
// and the audio thread reads them without it (no block runs during a prepare or a release).
class HVXAnalyzerPair
{
public:
    static constexpr float lowestFrequency = 6.0f;
    static constexpr float highestFrequency = 22000.0f;
    static constexpr float lowestLevel = -96.0f;
    static constexpr float highestLevel = 6.0f;

    HVXAnalyzerPair() = default;
    ~HVXAnalyzerPair();

    // Makes both analysers afresh for `sampleRate` (which allocates).
    void prepare (HVXProcessorInterface* processor, double sampleRate);

    // Lets both analysers go.
    void release();

    // Audio thread: input and output take turns, whether or not a view is watching; the block goes
    // to the side named when it is that side's turn and its analyser is active.
    void push (bool inputSide, const juce::AudioBuffer<float>& buffer, int numSamples) noexcept;

    // Any thread: the analyser of a side, or null while the pair is released.
    std::shared_ptr<HVXFrequencyAnalyzer> getInput() const;
    std::shared_ptr<HVXFrequencyAnalyzer> getOutput() const;

private:
    bool pushInputNext = true;
    std::shared_ptr<HVXFrequencyAnalyzer> input;
    std::shared_ptr<HVXFrequencyAnalyzer> output;
    mutable juce::SpinLock lock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HVXAnalyzerPair)
};

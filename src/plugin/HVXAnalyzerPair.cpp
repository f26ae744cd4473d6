/*
 * Keeps two spectrum analysers that are built and dropped as a pair, and feeds them blocks in
 * strict alternation. New ones are fully set up before the lock is taken, so the lock covers only
 * pointer swaps.
 */
#include "plugin/HVXAnalyzerPair.h"

HVXAnalyzerPair::~HVXAnalyzerPair()
{
    const juce::SpinLock::ScopedLockType scopedLock (lock);
    input.reset();
    output.reset();
}

void HVXAnalyzerPair::prepare (HVXProcessorInterface* processor, double sampleRate)
{
    auto newInput = std::make_shared<HVXFrequencyAnalyzer> (processor);
    auto newOutput = std::make_shared<HVXFrequencyAnalyzer> (processor);

    for (auto* analyzer : { newInput.get(), newOutput.get() })
    {
        analyzer->minDecibels = lowestLevel;
        analyzer->maxDecibels = highestLevel;
        analyzer->setSampleRate (sampleRate);
        analyzer->setFrequencyRange (lowestFrequency, highestFrequency);
    }

    // The previous analysers are freed after the lock, outside the display's way.
    const juce::SpinLock::ScopedLockType scopedLock (lock);
    std::swap (input, newInput);
    std::swap (output, newOutput);
}

void HVXAnalyzerPair::release()
{
    // Declared before the lock, so destroyed after it is let go: an analyser whose last reference
    // is here is freed outside the lock.
    std::shared_ptr<HVXFrequencyAnalyzer> oldInput, oldOutput;

    const juce::SpinLock::ScopedLockType scopedLock (lock);
    std::swap (oldOutput, output);
    std::swap (oldInput, input);
}

void HVXAnalyzerPair::push (bool inputSide, const juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    // A call out of turn changes nothing: two input calls in a row feed only the first.
    if (pushInputNext != inputSide)
        return;

    auto* analyzer = inputSide ? input.get() : output.get();

    if (analyzer != nullptr && analyzer->isActive())
        analyzer->pushSamples (buffer.getReadPointer (0), buffer.getReadPointer (1), numSamples);

    // The turn passes even when the analyser was null or inactive, so the other side isn't held
    // up.
    pushInputNext = ! inputSide;
}

std::shared_ptr<HVXFrequencyAnalyzer> HVXAnalyzerPair::getInput() const
{
    const juce::SpinLock::ScopedLockType scopedLock (lock);
    return input;
}

std::shared_ptr<HVXFrequencyAnalyzer> HVXAnalyzerPair::getOutput() const
{
    const juce::SpinLock::ScopedLockType scopedLock (lock);
    return output;
}

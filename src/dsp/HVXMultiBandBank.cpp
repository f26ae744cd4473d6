#include "dsp/HVXMultiBandBank.h"

void HVXMultiBandBank::prepare (float newSampleRate, float newBlockSize)
{
    HVXDSPBase<0>::prepare (newSampleRate, newBlockSize);

    for (auto* crossover : crossovers)
    {
        crossover->lowPass.prepare (newSampleRate, newBlockSize);
        crossover->highPass.prepare (newSampleRate, newBlockSize);
        crossover->bandAllPass.prepare (newSampleRate, newBlockSize);
        crossover->dryAllPass.prepare (newSampleRate, newBlockSize);
    }

    bandBuffer.setSize (2 * (crossovers.size() + 1), juce::jmax (0, (int) newBlockSize), false, false, false);
    bandBuffer.clear();
    numSplitSamples = 0;
}

void HVXMultiBandBank::resetCrossovers()
{
    if (crossovers.size() == 1)
        return;

    clearCrossovers();
    crossovers.add (new Crossover());
}

void HVXMultiBandBank::clearCrossovers()
{
    // OwnedArray deletes from the last entry to the first and frees its storage.
    crossovers.clear (true);
}

void HVXMultiBandBank::setCrossoverFrequencies (const juce::Array<float>& frequencies) noexcept
{
    // Only crossovers that exist, and whose bands the band buffer was sized for, can be active:
    // frequencies given to a bank whose crossovers were never created (or created after its
    // prepare) would otherwise address sections and band channels that are not there.
    const auto numActive = juce::jmax (0, juce::jmin (frequencies.size(), maxActiveCrossovers, crossovers.size(),
                                                      bandBuffer.getNumChannels() / 2 - 1));
    numActiveCrossovers.store (numActive, std::memory_order_relaxed);
    numBands.store (numActive + 1, std::memory_order_relaxed);

    for (int i = 0; i < numActive; ++i)
    {
        auto& crossover = *crossovers.getUnchecked (i);
        const auto frequency = frequencies.getUnchecked (i);

        crossover.lowPass.setTypeAndFrequency (HVXIIRFilter::ResponseType::LowPass2, frequency);
        crossover.highPass.setTypeAndFrequency (HVXIIRFilter::ResponseType::HighPass2, frequency);
        crossover.bandAllPass.setParameters (HVXIIRFilter::ResponseType::AllPass2, frequency, crossoverQ, 0.0f, 0.0f, false);
        crossover.dryAllPass.setParameters (HVXIIRFilter::ResponseType::AllPass2, frequency, crossoverQ, 0.0f, 0.0f, false);
    }
}

void HVXMultiBandBank::splitBands (juce::AudioBuffer<float>& blockToSplit, int numSamples) noexcept
{
    block = &blockToSplit;

    // The band buffer holds one prepared block; a longer block is an error of the owner, and only
    // the part that fits is split (the rest of the block keeps its input).
    jassert (numSamples <= bandBuffer.getNumSamples());
    numSplitSamples = juce::jmax (0, juce::jmin (numSamples, bandBuffer.getNumSamples(), blockToSplit.getNumSamples()));

    if (numSplitSamples == 0 || blockToSplit.getNumChannels() == 0)
    {
        numSplitSamples = 0;
        return;
    }

    const auto rightSource = juce::jmin (1, blockToSplit.getNumChannels() - 1);
    juce::FloatVectorOperations::copy (getBandChannel (0, 0), blockToSplit.getReadPointer (0), numSplitSamples);
    juce::FloatVectorOperations::copy (getBandChannel (0, 1), blockToSplit.getReadPointer (rightSource), numSplitSamples);

    const auto numActive = numActiveCrossovers.load (std::memory_order_relaxed);

    for (int i = 0; i < numActive; ++i)
    {
        auto& crossover = *crossovers.getUnchecked (i);

        juce::FloatVectorOperations::copy (getBandChannel (i + 1, 0), getBandChannel (i, 0), numSplitSamples);
        juce::FloatVectorOperations::copy (getBandChannel (i + 1, 1), getBandChannel (i, 1), numSplitSamples);

        crossover.lowPass.processBlock (getBandChannel (i, 0), getBandChannel (i, 1), numSplitSamples);
        crossover.highPass.processBlock (getBandChannel (i + 1, 0), getBandChannel (i + 1, 1), numSplitSamples);
    }
}

void HVXMultiBandBank::compensateDry (float* left, float* right, int numSamples) noexcept
{
    if (block == nullptr)
        return;

    const auto numActive = numActiveCrossovers.load (std::memory_order_relaxed);

    for (int i = 0; i < numActive; ++i)
        crossovers.getUnchecked (i)->dryAllPass.processBlock (left, right, numSamples);
}

void HVXMultiBandBank::sumBands() noexcept
{
    if (block == nullptr || numSplitSamples == 0)
        return;

    const auto n = numSplitSamples;
    const auto bands = numBands.load (std::memory_order_relaxed);
    const auto numOutputChannels = juce::jmin (2, block->getNumChannels());

    for (int channel = 0; channel < numOutputChannels; ++channel)
    {
        auto* output = block->getWritePointer (channel);

        // The first two bands in one pass; a cleared channel plus band 0 is band 0 itself.
        if (bands >= 2)
            juce::FloatVectorOperations::add (output, getBandChannel (0, channel), getBandChannel (1, channel), n);
        else
            juce::FloatVectorOperations::copy (output, getBandChannel (0, channel), n);

        for (int band = 2; band < bands; ++band)
            juce::FloatVectorOperations::add (output, getBandChannel (band, channel), n);
    }
}

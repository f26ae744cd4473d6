#pragma once

#include "dsp/HVXDSPBase.h"
#include "dsp/HVXFilterConstants.h"
#include "dsp/HVXIIRFilter.h"
#include "dsp/HVXMultiFilter.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>

/** Splits the filter node's stereo signal into a low and a high band at the low-crossover
    frequency, so that only the high band is filtered, and adds the bands back together.

    The split is a 24 dB per octave Linkwitz-Riley crossover: two cascaded second-order
    Butterworth low-passes for the low band, the same high-passes for the high band. Low plus high
    equals the input through a second-order all-pass at the crossover frequency, and the bank runs
    that same all-pass over the node's dry copy so that the dry/wet mix stays in phase.

    The list of crossovers is built for more than one entry, but at most one is ever active.
*/
class HVXMultiBandBank : public HVXDSPBase<0>
{
public:
    struct Crossover
    {
        HVXMultiFilter<1> lowPass;
        HVXMultiFilter<1> highPass;

        // The phase compensation of lower bands for a further crossover: configured with every
        // block, but not run while only one crossover is active.
        HVXMultiFilter<0> bandAllPass;

        // The phase match of the node's dry copy.
        HVXMultiFilter<0> dryAllPass;
    };

    static constexpr int maxActiveCrossovers = 1;
    static constexpr float crossoverQ = HVXFilterConstants::butterworthQ;

    /** The base's part, then prepares every crossover's sections and sizes the band buffer for two
        channels per band of the block size, cleared. */
    void prepare (float newSampleRate, float newBlockSize) override;

    /** Leaves a list of exactly one crossover alone; otherwise replaces the list by one crossover
        with fresh, unprepared sections (the owner prepares the bank afterwards). */
    void resetCrossovers();

    /** Deletes every crossover and releases the list's storage. */
    void clearCrossovers();

    /** One frequency per crossover, in Hz. Sets the number of active crossovers and bands and
        moves the sections' cutoffs there (they glide along their ramps). */
    void setCrossoverFrequencies (const juce::Array<float>& frequencies) noexcept;

    /** Remembers the block and splits its channels 0 and 1 into the bands: band 0 (the low band)
        in bandBuffer channels 0 and 1, band 1 (the high band) in channels 2 and 3. */
    void splitBands (juce::AudioBuffer<float>& blockToSplit, int numSamples) noexcept;

    /** Runs the dry copy through each active crossover's all-pass, in place. Does nothing before a
        block has been split. */
    void compensateDry (float* left, float* right, int numSamples) noexcept;

    /** Writes the sum of all bands into channels 0 and 1 of the split block. Does nothing before a
        block has been split. */
    void sumBands() noexcept;

    /** A channel (0 left, 1 right) of a band, for the engine that works on it in place. */
    float* getBandChannel (int band, int channel) noexcept { return bandBuffer.getWritePointer (2 * band + channel); }

    // Read by the response display from the message thread while the audio thread runs the bank.
    std::atomic<int> numBands { 2 };
    std::atomic<int> numActiveCrossovers { 1 };

    juce::AudioBuffer<float>* block = nullptr;
    juce::AudioBuffer<float> bandBuffer;
    juce::OwnedArray<Crossover> crossovers;

private:
    // The length of the block last split, which sumBands writes back.
    int numSplitSamples = 0;
};

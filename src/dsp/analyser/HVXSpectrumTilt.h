#pragma once

#include "dsp/HVXFilterConstants.h"
#include "dsp/analyser/HVXAlignedAllocator.h"

#include <vector>

// Weights a magnitude spectrum by a slope in dB per octave around a pivot frequency: each octave
// above the pivot bin raises the gain by the slope, each octave below lowers it by as much. A slope
// of 0 switches the stage off, with no table at all.
class HVXSpectrumTilt
{
public:
    static constexpr float maximumSlope = 60.0f;

    // Number of bins the table covers; the owner sets it to the FFT size / 2 + 1 before `update`.
    void setTableSize (int numBins) noexcept { tableSize = numBins; }

    // Sets the slope (dB per octave, held within ±60), the pivot (Hz; 0 or less puts the pivot at
    // bin 1) and the sample rate (Hz), and rebuilds the table when any of them changed. Throws
    // std::invalid_argument for a slope or pivot that is not finite, or a sample rate that is not
    // a positive finite number. Not for the audio thread: it may allocate.
    void update (float newSlope, float newPivotFrequency, double newSampleRate);

    // Multiplies magnitudes[i] by gain i for i below `count` (at most the table size); leaves the
    // magnitudes as they are while the slope is 0.
    void apply (float* magnitudes, int count) const noexcept;

    float getSlope() const noexcept { return slope; }
    float getPivotFrequency() const noexcept { return pivotFrequency; }
    double getSampleRate() const noexcept { return sampleRate; }
    int getTableSize() const noexcept { return tableSize; }
    const std::vector<float, HVXAlignedAllocator<float, 16>>& getGains() const noexcept { return gains; }

private:
    bool isUnchanged (float clampedSlope, float newPivotFrequency, double newSampleRate) const noexcept;
    void switchOff();
    void buildTable();

    std::vector<float, HVXAlignedAllocator<float, 16>> gains;
    double sampleRate = HVXFilterConstants::defaultSampleRateDouble;
    float slope = 0.0f;
    float pivotFrequency = 0.0f;
    int tableSize = 0;
};

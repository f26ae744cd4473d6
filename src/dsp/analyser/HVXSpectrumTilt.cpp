/*
 * Keeps a table of gains, one per bin, that follows a constant slope in decibels per octave, and
 * multiplies spectra by it. setTableSize comes first; update then checks its input and refills or
 * drops the table, and apply only reads it. Nothing here locks, so update must not overlap apply.
 */
#include "dsp/analyser/HVXSpectrumTilt.h"

#include "dsp/HVXFilterConstants.h"
#include "foundation/HVXApproximatelyEqual.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <stdexcept>

void HVXSpectrumTilt::update (float newSlope, float newPivotFrequency, double newSampleRate)
{
    if (! std::isfinite (newSlope) || ! std::isfinite (newPivotFrequency))
        throw std::invalid_argument ("HVXSpectrumTilt: slope and pivot must be finite");

    if (! (std::isfinite (newSampleRate) && newSampleRate > 0.0))
        throw std::invalid_argument ("HVXSpectrumTilt: the sample rate must be a positive finite number");

    if (tableSize <= 0)
    {
        // The requested slope is dropped, not stored for later: getSlope answers 0 afterwards.
        switchOff();
        return;
    }

    const auto clampedSlope = juce::jlimit (-maximumSlope, maximumSlope, newSlope);

    // Compares the clamped slope, so 80 after 60 counts as unchanged.
    if (isUnchanged (clampedSlope, newPivotFrequency, newSampleRate))
        return;

    slope = clampedSlope;
    pivotFrequency = newPivotFrequency;
    sampleRate = newSampleRate;

    if (hvx::approximatelyEqual (slope, 0.0f))
    {
        switchOff();
        return;
    }

    buildTable();
}

bool HVXSpectrumTilt::isUnchanged (float clampedSlope, float newPivotFrequency, double newSampleRate) const noexcept
{
    return hvx::approximatelyEqual (clampedSlope, slope)
           && hvx::approximatelyEqual (newPivotFrequency, pivotFrequency)
           && hvx::approximatelyEqual (newSampleRate, sampleRate)
           && gains.size() == (size_t) tableSize;
}

void HVXSpectrumTilt::switchOff()
{
    // Exactly 0, even for a slope that was only close to it, because apply tests for equality.
    slope = 0.0f;
    gains.clear();
    gains.shrink_to_fit();
}

void HVXSpectrumTilt::buildTable()
{
    gains.resize ((size_t) tableSize);
    gains[0] = 1.0f; // the DC bin is never weighted

    // With 2049 bins at 48 kHz, a 1000 Hz pivot falls at bin 85.4, so a slope of 3 gives bin 171
    // about +3 dB.
    const auto pivotBin = pivotFrequency > 0.0f ? (double) tableSize * 2.0 * (double) pivotFrequency / sampleRate
                                                : 1.0;

    for (int i = 1; i < tableSize; ++i)
        gains[(size_t) i] = (float) std::pow (HVXFilterConstants::decadeFactorDouble,
                                              HVXFilterConstants::decadesPerDecibelDouble * (double) slope * std::log2 ((double) i / pivotBin));
}

void HVXSpectrumTilt::apply (float* magnitudes, int count) const noexcept
{
    if (slope == 0.0f || gains.empty())
        return;

    jassert (count <= (int) gains.size());
    juce::FloatVectorOperations::multiply (magnitudes, gains.data(), juce::jmin (count, (int) gains.size()));
}

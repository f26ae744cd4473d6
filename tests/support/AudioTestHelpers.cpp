/*
 * Makes test signals and measures levels in decibels as RMS, as peak, or as the magnitude at one
 * frequency. The signals depend on their arguments alone, noise on its seed, so they can be
 * repeated exactly. The measuring functions only read their samples and leave the step from linear
 * gain to decibels to gainToDb.
 */
#include "support/AudioTestHelpers.h"

#include <fftw3.h>

#include <cmath>
#include <mutex>
#include <vector>

namespace varnel::test
{
void fillSine (float* destination, int numSamples, double sampleRate, double frequency, float amplitude, double startPhase)
{
    const auto step = juce::MathConstants<double>::twoPi * frequency / sampleRate;

    // The phase is worked out afresh from i in double precision, so rounding does not build up
    // over a long signal. At 48000 Hz a 1000 Hz tone repeats every 48 samples.
    for (int i = 0; i < numSamples; ++i)
        destination[i] = amplitude * (float) std::sin (startPhase + step * i);
}

void fillSine (juce::AudioBuffer<float>& buffer, double sampleRate, double frequency, float amplitude)
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        fillSine (buffer.getWritePointer (channel), buffer.getNumSamples(), sampleRate, frequency, amplitude);
}

void fillNoise (float* destination, int numSamples, juce::int64 seed, float amplitude)
{
    juce::Random random (seed);

    // nextFloat gives 0 to just below 1, which this maps to a range centred on zero.
    for (int i = 0; i < numSamples; ++i)
        destination[i] = amplitude * (2.0f * random.nextFloat() - 1.0f);
}

double rmsDb (const float* samples, int numSamples)
{
    if (numSamples <= 0)
        return -std::numeric_limits<double>::infinity();

    double sum = 0.0;
    for (int i = 0; i < numSamples; ++i)
        sum += (double) samples[i] * samples[i];

    return gainToDb (std::sqrt (sum / numSamples));
}

double peakDb (const float* samples, int numSamples)
{
    double peak = 0.0;
    for (int i = 0; i < numSamples; ++i)
        peak = std::max (peak, (double) std::abs (samples[i]));

    return gainToDb (peak);
}

double magnitudeDbAt (const float* samples, int numSamples, double sampleRate, double frequency)
{
    jassert (numSamples > 16);

    // Flat-top window (five terms): its pass band is flat to about 0.01 dB over one bin.
    constexpr double a[] = { 0.21557895, 0.41663158, 0.277263158, 0.083578947, 0.006947368 };

    std::vector<float> windowed ((size_t) numSamples);
    double windowSum = 0.0;

    for (int i = 0; i < numSamples; ++i)
    {
        const auto x = juce::MathConstants<double>::twoPi * i / (numSamples - 1);
        const auto w = a[0] - a[1] * std::cos (x) + a[2] * std::cos (2 * x) - a[3] * std::cos (3 * x) + a[4] * std::cos (4 * x);
        windowed[(size_t) i] = (float) (w * samples[i]);
        windowSum += w;
    }

    // The spectrum of real input is mirrored, so this many bins hold it all: 2049 for 4096
    // samples.
    const auto numBins = numSamples / 2 + 1;
    auto* spectrum = fftwf_alloc_complex ((size_t) numBins);

    {
        // FFTW's planner is not thread-safe.
        static std::mutex plannerLock;
        std::lock_guard<std::mutex> lock (plannerLock);
        // FFTW_ESTIMATE plans without overwriting the arrays, so windowed can be filled
        // beforehand.
        auto plan = fftwf_plan_dft_r2c_1d (numSamples, windowed.data(), spectrum, FFTW_ESTIMATE);
        fftwf_execute (plan);
        fftwf_destroy_plan (plan);
    }

    // The main lobe of the flat-top window spans about five bins: take the largest bin near the target.
    const auto centre = (int) std::lround (frequency * numSamples / sampleRate);
    double best = 0.0;

    // At 48000 Hz, 1000 Hz over 4096 samples falls at bin 85.33, so centre is 85 and bins 82 to 88
    // are searched. The limits keep the search inside the spectrum at both ends.
    for (int bin = std::max (0, centre - 3); bin <= std::min (numBins - 1, centre + 3); ++bin)
        best = std::max (best, (double) std::hypot (spectrum[bin][0], spectrum[bin][1]));

    fftwf_free (spectrum);

    // A sine splits evenly into a positive and a negative frequency and the spectrum holds only
    // the first, hence the factor 2; a constant at bin 0 is not split. Dividing by windowSum
    // undoes the window's gain.
    const auto scale = (centre == 0 ? 1.0 : 2.0) / windowSum;
    return gainToDb (best * scale);
}
} // namespace varnel::test

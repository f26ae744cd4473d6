#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace varnel::test
{
// Fills `numSamples` samples with a sine of the given amplitude, frequency and start phase (radians).
void fillSine (float* destination, int numSamples, double sampleRate, double frequency,
               float amplitude = 1.0f, double startPhase = 0.0);

// Fills every channel of `buffer` with the same sine.
void fillSine (juce::AudioBuffer<float>& buffer, double sampleRate, double frequency, float amplitude = 1.0f);

// Fills `numSamples` samples with uniform white noise in -amplitude..amplitude from a seeded generator.
void fillNoise (float* destination, int numSamples, juce::int64 seed, float amplitude = 1.0f);

// Level of a run of samples in decibels relative to full scale (an amplitude of 1);
// silence gives -infinity.
double rmsDb (const float* samples, int numSamples);
double peakDb (const float* samples, int numSamples);

// Amplitude, in dB, of the sinusoidal component at `frequency`, measured with an FFT (FFTW) over
// the whole run under a flat-top window, which keeps the reading within a few hundredths of a dB
// wherever the frequency falls between bins. A full-scale sine reads 0 dB.
double magnitudeDbAt (const float* samples, int numSamples, double sampleRate, double frequency);

inline double gainToDb (double gain) { return gain > 0.0 ? 20.0 * std::log10 (gain) : -std::numeric_limits<double>::infinity(); }
} // namespace varnel::test

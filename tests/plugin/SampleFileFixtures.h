#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

namespace varnel::test
{
// Writes `audio` as a WAV file of `bitsPerSample` bits (32 writes floats); answers `file`.
juce::File writeWav (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate, int bitsPerSample);

// Writes the bytes of `plain` (a file, or a block of bytes) as a scrambled sample file.
void scrambleFile (const juce::File& plain, const juce::File& scrambled);
void writeScrambled (const juce::MemoryBlock& plainBytes, const juce::File& scrambled);

// Encodes a WAV file as a constant-bit-rate MP3 with the `lame` command-line encoder (installed by
// scripts/deps); answers an empty text, or what went wrong.
juce::String encodeMp3 (const juce::File& wav, const juce::File& mp3);

// The audio-format list as the processor builds it: JUCE's standard formats, then the scrambled
// WAV and MP3 formats.
std::unique_ptr<juce::AudioFormatManager> makeProcessorFormats();

// Every sample of the file as `format` reads it (an empty buffer when it cannot).
juce::AudioBuffer<float> readWholeFile (juce::AudioFormat& format, const juce::File& file);

// Stereo noise, each channel from its own seed.
juce::AudioBuffer<float> makeNoise (int numChannels, int numSamples, float amplitude = 0.5f);
} // namespace varnel::test

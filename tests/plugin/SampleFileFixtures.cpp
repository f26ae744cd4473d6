/*
 * Makes the audio files and buffers that tests work on: noise is generated, written as WAV, then
 * scrambled or encoded to MP3, and read back through a given format. Problems while writing or
 * scrambling are recorded as non-fatal test failures, whereas encodeMp3 and readWholeFile report
 * theirs through the return value, which the caller has to check.
 */
#include "SampleFileFixtures.h"

#include "plugin/HVXCipherStreamInput.h"
#include "plugin/HVXHalvaneMP3Format.h"
#include "plugin/HVXHalvaneWavFormat.h"
#include "plugin/HVXProcessorManagers.h"
#include "support/AudioTestHelpers.h"

#include <gtest/gtest.h>

namespace varnel::test
{
juce::File writeWav (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate, int bitsPerSample)
{
    // A JUCE file output stream appends to an existing file, so old contents would otherwise stay
    // in front of the new audio.
    file.deleteFile();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (file.createOutputStream().release(), sampleRate,
                                                                          (unsigned int) audio.getNumChannels(), bitsPerSample, {}, 0));
    EXPECT_NE (writer, nullptr) << file.getFullPathName();

    // EXPECT_NE lets the function carry on, so a null writer must still be kept from being used.
    // The writer owns the stream and completes the header when destroyed, so the file is finished
    // once this function returns.
    if (writer != nullptr)
    {
        EXPECT_TRUE (writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples()));
    }

    return file;
}

void writeScrambled (const juce::MemoryBlock& plainBytes, const juce::File& scrambled)
{
    // Scrambling and unscrambling are one operation: reading through the unscrambling stream
    // scrambles.
    HVXCipherStreamInput scrambler (new juce::MemoryInputStream (plainBytes, false), true);
    juce::MemoryBlock bytes;
    scrambler.readIntoMemoryBlock (bytes);
    EXPECT_TRUE (scrambled.replaceWithData (bytes.getData(), bytes.getSize())) << scrambled.getFullPathName();
}

void scrambleFile (const juce::File& plain, const juce::File& scrambled)
{
    juce::MemoryBlock bytes;
    EXPECT_TRUE (plain.loadFileAsData (bytes)) << plain.getFullPathName();
    writeScrambled (bytes, scrambled);
}

// Returns an empty string on success and otherwise the reason, so a caller can skip or fail with
// it.
juce::String encodeMp3 (const juce::File& wav, const juce::File& mp3)
{
    juce::ChildProcess lame;

    if (! lame.start (juce::StringArray { "lame", "--quiet", "--cbr", "-b", "128", wav.getFullPathName(), mp3.getFullPathName() }))
        return "cannot start the lame encoder (scripts/deps installs it)";

    // Waits at most 60 seconds, then kills the process so that a stuck encoder neither blocks the
    // run nor outlives it.
    if (! lame.waitForProcessToFinish (60000))
    {
        lame.kill();
        return "the lame encoder did not finish";
    }

    if (const auto exitCode = lame.getExitCode(); exitCode != 0)
        return "the lame encoder failed with exit code " + juce::String (exitCode);

    // A zero exit code alone is not taken as success; the output must also hold at least one byte.
    return mp3.getSize() > 0 ? juce::String() : "the lame encoder wrote nothing";
}

std::unique_ptr<juce::AudioFormatManager> makeProcessorFormats()
{
    auto formats = std::make_unique<juce::AudioFormatManager>();
    HVXProcessorManagers::registerAudioFormats (*formats);
    return formats;
}

juce::AudioBuffer<float> readWholeFile (juce::AudioFormat& format, const juce::File& file)
{
    // The reader owns the stream, and true has the stream deleted if no reader can be made. The
    // result is then a buffer with no channels and no samples.
    std::unique_ptr<juce::AudioFormatReader> reader (format.createReaderFor (file.createInputStream().release(), true));

    if (reader == nullptr)
        return {};

    juce::AudioBuffer<float> audio ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (audio.getArrayOfWritePointers(), audio.getNumChannels(), 0, audio.getNumSamples());
    return audio;
}

juce::AudioBuffer<float> makeNoise (int numChannels, int numSamples, float amplitude)
{
    juce::AudioBuffer<float> audio (numChannels, numSamples);

    // Each channel passes its own number to fillNoise, 1000 for the first and 1001 for the second.
    for (int channel = 0; channel < numChannels; ++channel)
        fillNoise (audio.getWritePointer (channel), numSamples, 1000 + channel, amplitude);

    return audio;
}
} // namespace varnel::test

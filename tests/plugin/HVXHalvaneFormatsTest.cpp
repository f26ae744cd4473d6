/*
 * Checks read-only audio formats that read scrambled WAV and MP3 files like the plain files they
 * were made from. A plain file is written and scrambled, the format under test reads the scrambled
 * copy, and its samples are compared with what JUCE's own format reads from the plain one. The
 * remaining tests cover the choice of format by file extension and who deletes the source stream
 * when a reader opens or fails.
 */
#include "plugin/HVXCipherStreamInput.h"
#include "plugin/HVXGuardedMP3Format.h"
#include "plugin/HVXHalvaneMP3Format.h"
#include "plugin/HVXHalvaneWavFormat.h"
#include "SampleFileFixtures.h"
#include "support/AudioTestHelpers.h"
#include "support/TempDataRoot.h"

#include <gtest/gtest.h>

namespace
{
// A suite of its own for the tests that write files, since GoogleTest does not allow TEST and
// TEST_F under one suite name.
class HVXHalvaneFormatFiles : public varnel::test::TempDataRootTest
{
};

// Samples must be equal, not just near. A failing ASSERT leaves only this helper, so the calling
// test goes on after a mismatch.
void expectSameAudio (const juce::AudioBuffer<float>& actual, const juce::AudioBuffer<float>& expected)
{
    ASSERT_EQ (actual.getNumChannels(), expected.getNumChannels());
    ASSERT_EQ (actual.getNumSamples(), expected.getNumSamples());

    for (int channel = 0; channel < expected.getNumChannels(); ++channel)
        for (int i = 0; i < expected.getNumSamples(); ++i)
            ASSERT_EQ (actual.getSample (channel, i), expected.getSample (channel, i)) << "channel " << channel << ", sample " << i;
}

// A stream that tells when it is deleted.
class WatchedStream : public juce::MemoryInputStream
{
public:
    WatchedStream (const juce::MemoryBlock& bytes, bool& deletedFlag)
        : juce::MemoryInputStream (bytes, true), deleted (deletedFlag) {}
    ~WatchedStream() override { deleted = true; }

private:
    // Written by the destructor, so the flag has to outlive the stream.
    bool& deleted;
};
} // namespace

TEST (HVXHalvaneFormats, DescribeThemselvesAsReadOnlyFormatsChosenByExtension)
{
    HVXHalvaneWavFormat wav;
    HVXHalvaneMP3Format mp3;

    EXPECT_EQ (wav.getFormatName(), "Halvane Audio Wav");
    EXPECT_EQ (wav.getFileExtensions(), (juce::StringArray { ".ha_wav", ".ha_table" }));
    EXPECT_EQ (wav.getPossibleSampleRates(), (juce::Array<int> { 8000, 11025, 12000, 16000, 22050, 32000, 44100, 48000,
                                                                 88200, 96000, 176400, 192000, 352800, 384000 }));
    EXPECT_EQ (wav.getPossibleBitDepths(), (juce::Array<int> { 8, 16, 24, 32 }));

    EXPECT_EQ (mp3.getFormatName(), "Halvane Audio Mp3");
    EXPECT_EQ (mp3.getFileExtensions(), (juce::StringArray { ".ha_mp3" }));
    EXPECT_TRUE (mp3.getPossibleSampleRates().isEmpty());
    EXPECT_TRUE (mp3.getPossibleBitDepths().isEmpty());

    for (juce::AudioFormat* format : { (juce::AudioFormat*) &wav, (juce::AudioFormat*) &mp3 })
    {
        EXPECT_TRUE (format->canDoStereo());
        EXPECT_TRUE (format->canDoMono());
        EXPECT_FALSE (format->isCompressed());
        EXPECT_TRUE (format->getQualityOptions().isEmpty());

        // Both overloads refuse to write. The target can live on the stack because a caller keeps
        // its stream when no writer comes back.
        juce::MemoryOutputStream target;
        EXPECT_EQ (format->createWriterFor (&target, 44100.0, 2u, 16, {}, 0), nullptr);
        EXPECT_EQ (format->createWriterFor (&target, 44100.0, juce::AudioChannelSet::stereo(), 16, {}, 0), nullptr);
    }

    // Matching ignores case and needs the extension at the very end, so "ha_wav" without a dot and
    // a name ending in ".bak" are refused, as are the plain extensions.
    const struct
    {
        const char* name;
        bool wavHandles, mp3Handles;
    } files[] = {
        { "/x/a.ha_wav", true, false },
        { "/x/a.HA_WAV", true, false },
        { "/x/a.Ha_Table", true, false },
        { "/x/a.ha_mp3", false, true },
        { "/x/a.HA_Mp3", false, true },
        { "/x/a.wav", false, false },
        { "/x/a.mp3", false, false },
        { "/x/ha_wav", false, false },
        { "/x/a.ha_wav.bak", false, false },
    };

    for (const auto& file : files)
    {
        // The test creates none of these files, so the answer has to come from the name alone.
        EXPECT_EQ (wav.canHandleFile (juce::File (file.name)), file.wavHandles) << file.name;
        EXPECT_EQ (mp3.canHandleFile (juce::File (file.name)), file.mp3Handles) << file.name;
    }
}

TEST_F (HVXHalvaneFormatFiles, ScrambledWavReadsLikeTheWavItWasMadeFrom)
{
    // The pairs take in each bit depth the format lists, and one, two and three channels.
    for (const auto& [numChannels, bits] : { std::pair { 1, 8 }, { 2, 16 }, { 2, 24 }, { 1, 32 }, { 3, 16 } })
    {
        SCOPED_TRACE (juce::String (numChannels) + " channels, " + juce::String (bits) + " bits");
        const auto plain = varnel::test::writeWav (dataRoot().getChildFile ("plain.wav"), varnel::test::makeNoise (numChannels, 3000), 48000.0, bits);
        const auto scrambled = dataRoot().getChildFile ("sample.ha_wav");
        varnel::test::scrambleFile (plain, scrambled);

        juce::WavAudioFormat plainFormat;
        HVXHalvaneWavFormat scrambledFormat;
        // The expected samples are read back from the plain file, not taken from the noise,
        // because writing at a depth such as 8 bits rounds them.
        const auto expected = varnel::test::readWholeFile (plainFormat, plain);
        // Without this check, two failed reads would both be empty and compare as equal.
        ASSERT_EQ (expected.getNumSamples(), 3000);
        expectSameAudio (varnel::test::readWholeFile (scrambledFormat, scrambled), expected);

        // The scrambled bytes are no WAV file for the plain reader.
        EXPECT_EQ (varnel::test::readWholeFile (plainFormat, scrambled).getNumSamples(), 0);

        // Reading a stretch in the middle seeks through the unscrambling stream.
        std::unique_ptr<juce::AudioFormatReader> reader (scrambledFormat.createReaderFor (scrambled.createInputStream().release(), true));
        ASSERT_NE (reader, nullptr);
        EXPECT_EQ (reader->sampleRate, 48000.0);
        EXPECT_EQ (reader->bitsPerSample, (unsigned int) bits);
        juce::AudioBuffer<float> middle (numChannels, 500);
        // Frame 1234 lies well inside the audio data: with 2 channels of 16 bits it starts 1234 x
        // 4 = 4936 bytes in. A seek that lost its place in the scrambling would give wrong samples
        // here, even though reading from the start works.
        reader->read (middle.getArrayOfWritePointers(), numChannels, 1234, 500);

        for (int channel = 0; channel < numChannels; ++channel)
            for (int i = 0; i < 500; ++i)
                ASSERT_EQ (middle.getSample (channel, i), expected.getSample (channel, 1234 + i));
    }
}

TEST_F (HVXHalvaneFormatFiles, ScrambledMp3DecodesLikeTheMp3ItWasMadeFrom)
{
    constexpr double rate = 44100.0, toneHz = 1000.0;
    juce::AudioBuffer<float> tone (2, 44100);
    varnel::test::fillSine (tone, rate, toneHz, 0.5f);
    const auto wav = varnel::test::writeWav (dataRoot().getChildFile ("tone.wav"), tone, rate, 16);
    const auto mp3 = dataRoot().getChildFile ("tone.mp3");
    ASSERT_EQ (varnel::test::encodeMp3 (wav, mp3), juce::String());
    const auto scrambled = dataRoot().getChildFile ("tone.ha_mp3");
    varnel::test::scrambleFile (mp3, scrambled);

    // An encoder's file decodes through the guard exactly as through JUCE's decoder alone.
    juce::MP3AudioFormat plainFormat;
    HVXHalvaneMP3Format scrambledFormat;
    HVXGuardedMP3Format guardedFormat;
    const auto expected = varnel::test::readWholeFile (plainFormat, mp3);
    expectSameAudio (varnel::test::readWholeFile (guardedFormat, mp3), expected);
    const auto decoded = varnel::test::readWholeFile (scrambledFormat, scrambled);
    expectSameAudio (decoded, expected);

    // The decoder's output is the tone: the encoder adds some silence at the start, so measure the
    // middle second's half.
    ASSERT_GE (decoded.getNumSamples(), 44100);
    // 11025 + 22050 = 33075 stays within the 44100 samples asserted above; a shorter result would
    // let the measurement run past the buffer.
    const auto* middle = decoded.getReadPointer (1) + 11025;
    // Comparing the decoders with each other would also pass if both gave the same wrong sound.
    // The tone went in at 0.5, about -6 dB, and 1500 Hz should hold next to nothing.
    EXPECT_NEAR (varnel::test::magnitudeDbAt (middle, 22050, rate, toneHz), varnel::test::gainToDb (0.5), 0.5);
    EXPECT_LT (varnel::test::magnitudeDbAt (middle, 22050, rate, 1500.0), -60.0);
}

TEST (HVXHalvaneFormats, AReaderOwnsTheStreamsItReadsAndAFailureHonoursTheDeleteFlag)
{
    juce::MemoryBlock wavBytes;
    {
        // The scope ends the writer before the bytes are used: JUCE's WAV writer puts the final
        // lengths in the header when it is destroyed, and it deletes its output stream then too.
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (new juce::MemoryOutputStream (wavBytes, false), 44100.0, 1u, 16, {}, 0));
        ASSERT_NE (writer, nullptr);
        const auto audio = varnel::test::makeNoise (1, 100);
        writer->writeFromAudioSampleBuffer (audio, 0, 100);
    }

    juce::MemoryBlock scrambledWav;
    {
        // Reading plain bytes through the stream scrambles them, so the format's own pass turns
        // them back into the WAV.
        HVXCipherStreamInput scrambler (new juce::MemoryInputStream (wavBytes, false), true);
        scrambler.readIntoMemoryBlock (scrambledWav);
    }
    // 64 bytes set to zero, which do not turn into a WAV header when they are unscrambled.
    const juce::MemoryBlock garbage (64, true);

    const struct
    {
        const juce::MemoryBlock* bytes;
        bool deleteIfFails;
        bool readable;
    } cases[] = {
        { &scrambledWav, false, true },
        { &scrambledWav, true, true },
        { &garbage, true, false },
        { &garbage, false, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.readable ? "readable" : "garbage") + (c.deleteIfFails ? ", delete if fails" : ", keep if fails"));
        HVXHalvaneWavFormat format;
        bool sourceDeleted = false;
        // A raw pointer, because who owns the stream depends on the case: the reader when one
        // opens, the format when it fails with the flag set, and this test when it fails without.
        // The flag is declared before the reader, so it still exists when the stream's destructor
        // writes to it.
        auto* source = new WatchedStream (*c.bytes, sourceDeleted);
        std::unique_ptr<juce::AudioFormatReader> reader (format.createReaderFor (source, c.deleteIfFails));

        EXPECT_EQ (reader != nullptr, c.readable);

        if (reader != nullptr)
        {
            EXPECT_EQ (reader->lengthInSamples, 100);
            // Checked on both sides of the reset: the reader needs the stream for as long as it
            // lives and deletes it at its own end, whatever deleteIfFails said.
            EXPECT_FALSE (sourceDeleted);
            reader.reset();
            EXPECT_TRUE (sourceDeleted);
        }
        else
        {
            EXPECT_EQ (sourceDeleted, c.deleteIfFails);

            // Only the garbage case without the delete flag should get here with a live stream.
            // Deleting it in the other case would free it twice.
            if (! sourceDeleted)
                delete source;
        }
    }

    HVXHalvaneMP3Format mp3;
    // A null source gives no reader, even with the delete flag set.
    EXPECT_EQ (mp3.createReaderFor (nullptr, true), nullptr);
}

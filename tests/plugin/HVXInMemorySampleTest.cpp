/*
 * Checks how HVXInMemorySample loads, keeps, refuses and resamples audio, using WAV and MP3 files
 * made on the spot under the fixture's data root. The usual path is to write a known signal,
 * scramble it, load it through the fixture's format manager and compare the samples, lengths,
 * rates and pointers that come out. makeWavBytes and makeIntensityStereoMp3 build files by hand
 * whose headers no ordinary writer would produce. The recurring rule is that a refused load or
 * conversion leaves the earlier audio at the same address, so tests note the left pointer before
 * the call and compare it afterwards.
 */
#include "plugin/HVXInMemorySample.h"
#include "plugin/HVXMp3HeaderGuard.h"
#include "SampleFileFixtures.h"
#include "support/AudioTestHelpers.h"
#include "support/ChildProcess.h"
#include "support/TempDataRoot.h"

#include <gtest/gtest.h>

#include <cmath>

#if ! JUCE_WINDOWS
 #include <grp.h>
 #include <sys/stat.h>
 #include <unistd.h>
#endif

namespace
{
// A hand-made 16-bit PCM WAV file (RIFF, or RF64 with a ds64 chunk) whose headers claim
// `claimedDataBytes` of audio and `numChannels` channels, followed by the interleaved samples of
// `audio` (all of its channels, whatever the header claims).
juce::MemoryBlock makeWavBytes (bool rf64, juce::uint64 claimedDataBytes, int numChannels, const juce::AudioBuffer<float>& audio)
{
    constexpr int rate = 44100, bits = 16;
    // Two bytes a sample: 2 channels give 4, 3000 give 6000 and 65535 give 131070, which no longer
    // fits the 16-bit header field below and is stored there as 65534.
    const auto blockAlign = numChannels * bits / 8;
    juce::MemoryOutputStream out;
    const auto name = [&out] (const char* text) { out.write (text, 4); };

    if (rf64)
    {
        name ("RF64");
        out.writeInt (-1);
        name ("WAVE");
        name ("ds64");
        // Three 64-bit values and one 32-bit table length: 8 + 8 + 8 + 4 = 28 bytes.
        out.writeInt (28);
        // What follows the first 8 bytes of the file: 4 for WAVE, 36 for ds64, 24 for fmt and 8
        // for the data header, 72 in all, then the audio.
        out.writeInt64 ((juce::int64) (claimedDataBytes + 72));
        out.writeInt64 ((juce::int64) claimedDataBytes);
        out.writeInt64 ((juce::int64) (claimedDataBytes / (juce::uint64) blockAlign));
        out.writeInt (0);
    }
    else
    {
        name ("RIFF");
        // Without a ds64 chunk, 36 bytes come before the audio. The sum is made in 64 bits and
        // clamped: 0xfffffff0 + 36 would otherwise wrap to 20.
        out.writeInt ((int) (juce::uint32) juce::jmin (claimedDataBytes + 36, (juce::uint64) 0xffffffff));
        name ("WAVE");
    }

    name ("fmt ");
    out.writeInt (16);
    out.writeShort (1);
    out.writeShort ((short) numChannels);
    out.writeInt (rate);
    // Bytes per second in 32 bits: a hostile channel count wraps it, as it would in such a file.
    out.writeInt ((int) ((juce::uint32) rate * (juce::uint32) blockAlign));
    out.writeShort ((short) blockAlign);
    out.writeShort ((short) bits);

    name ("data");
    out.writeInt (rf64 ? -1 : (int) (juce::uint32) claimedDataBytes);

    for (int i = 0; i < audio.getNumSamples(); ++i)
        for (int channel = 0; channel < audio.getNumChannels(); ++channel)
            out.writeShort ((short) juce::roundToInt (audio.getSample (channel, i) * 32767.0f));

    return out.getMemoryBlock();
}

// Gives each test its own format manager and short ways to make files under the data root. The
// samples under test are built on a reference to that manager; as locals of the test body, they
// are gone before the fixture frees it.
class HVXInMemorySampleTest : public varnel::test::TempDataRootTest
{
protected:
    juce::File file (const juce::String& name) const { return dataRoot().getChildFile (name); }

    // A scrambled WAV sample of noise; answers its path.
    juce::String makeScrambledWav (const juce::String& name, int numChannels, int numSamples, double rate = 44100.0)
    {
        // Each call writes over plain.wav, so it holds the unscrambled twin of the latest sample
        // only. The 32-bit format keeps the float values unchanged, which lets tests compare for
        // equality.
        const auto plain = varnel::test::writeWav (file ("plain.wav"), varnel::test::makeNoise (numChannels, numSamples), rate, 32);
        varnel::test::scrambleFile (plain, file (name));
        return file (name).getFullPathName();
    }

    static void expectEqualSamples (const float* actual, const float* expected, int numSamples)
    {
        for (int i = 0; i < numSamples; ++i)
            ASSERT_EQ (actual[i], expected[i]) << "sample " << i;
    }

    std::unique_ptr<juce::AudioFormatManager> formats = varnel::test::makeProcessorFormats();
};
} // namespace

// The extension decides how the content is read: scrambled bytes under .wav fail just as plain
// ones under .ha_wav do. An upper-case extension is accepted, and a folder is treated as a missing
// file although its name exists.
TEST_F (HVXInMemorySampleTest, ReportsEachLoadResult)
{
    const auto good = makeScrambledWav ("good.ha_wav", 2, 100);
    const auto table = makeScrambledWav ("good.HA_TABLE", 1, 100);
    // plain.wav comes from the second makeScrambledWav call, so this is a valid mono WAV whose
    // only trouble is the extension it is given.
    file ("plain.wav").copyFileTo (file ("unscrambled.ha_wav"));
    file ("good.ha_wav").copyFileTo (file ("scrambled.wav"));
    file ("noise.xyz").replaceWithText ("not audio");
    file ("noextension").replaceWithText ("not audio");
    file ("damaged.ha_mp3").replaceWithText ("not audio either");
    file ("folder.ha_wav").createDirectory();

    const struct
    {
        juce::String path;
        HVXSampleBase::LoadResult result;
    } cases[] = {
        { good, HVXSampleBase::LoadResult::loaded },
        { table, HVXSampleBase::LoadResult::loaded },
        { "", HVXSampleBase::LoadResult::noSuchFile },
        { file ("missing.ha_wav").getFullPathName(), HVXSampleBase::LoadResult::noSuchFile },
        { file ("folder.ha_wav").getFullPathName(), HVXSampleBase::LoadResult::noSuchFile },
        { file ("noise.xyz").getFullPathName(), HVXSampleBase::LoadResult::unknownExtension },
        { file ("noextension").getFullPathName(), HVXSampleBase::LoadResult::unknownExtension },
        { file ("unscrambled.ha_wav").getFullPathName(), HVXSampleBase::LoadResult::unreadableWritableFile },
        { file ("scrambled.wav").getFullPathName(), HVXSampleBase::LoadResult::unreadableWritableFile },
        { file ("damaged.ha_mp3").getFullPathName(), HVXSampleBase::LoadResult::unreadableWritableFile },
    };

    for (const auto& c : cases)
    {
        HVXInMemorySample sample (*formats);
        EXPECT_EQ (sample.loadFromFile (c.path), c.result) << c.path;
        EXPECT_EQ (sample.isSampleLoaded(), c.result == HVXSampleBase::LoadResult::loaded) << c.path;
        EXPECT_EQ (sample.getReader() != nullptr, c.result == HVXSampleBase::LoadResult::loaded) << c.path;
    }

    // A relative path is taken from the working folder.
    const auto previousFolder = juce::File::getCurrentWorkingDirectory();
    // The working folder belongs to the whole process. The checks made before it is put back are
    // EXPECT, which go on after a failure, so the old folder is restored either way.
    dataRoot().setAsCurrentWorkingDirectory();
    HVXInMemorySample relative (*formats);
    EXPECT_EQ (relative.loadFromFile ("good.ha_wav"), HVXSampleBase::LoadResult::loaded);
    EXPECT_EQ (relative.getFile(), file ("good.ha_wav"));
    previousFolder.setAsCurrentWorkingDirectory();
}

#if ! JUCE_WINDOWS
// File modes and a forked copy of this process, which Windows has not.
TEST_F (HVXInMemorySampleTest, AnUnreadableFileThatMayNotBeWrittenReportsOne)
{
    // Root may write any file: the load runs in a child process that has given up root.
    constexpr uid_t nobody = 65534;
    const auto damaged = file ("damaged.ha_wav");
    damaged.replaceWithText ("not audio");
    // The child may run as another user, who has to pass through this folder to reach the file.
    ASSERT_EQ (::chmod (dataRoot().getFullPathName().toRawUTF8(), 0755), 0);
    // Readable but not writable for anyone, so the content is what stops the load and the mode is
    // what picks the result.
    ASSERT_EQ (::chmod (damaged.getFullPathName().toRawUTF8(), 0444), 0);

    const auto outcome = varnel::test::runInChildProcess ([this, &damaged] {
        // Groups go first and the user last, since a process that has given up root may no longer
        // change the others. A failed step returns 100 in place of a load result.
        if (geteuid() == 0 && (setgroups (0, nullptr) != 0 || setgid (nobody) != 0 || setuid (nobody) != 0))
            return 100;

        HVXInMemorySample sample (*formats);
        return (int) sample.loadFromFile (damaged.getFullPathName());
    });

    EXPECT_TRUE (outcome.ended && ! outcome.signalled);
    EXPECT_EQ (outcome.exitCode, (int) HVXSampleBase::LoadResult::unreadableReadOnlyFile);
}
#endif

// Loads 1, 2 and 3 channels and compares every sample. Right is the second channel for a stereo
// file only; with 1 or 3 channels it is the first, the same as left.
TEST_F (HVXInMemorySampleTest, HoldsTheWholeFileWithLeftAndRightOnTheRightChannels)
{
    for (const int numChannels : { 1, 2, 3 })
    {
        SCOPED_TRACE (juce::String (numChannels) + " channels");
        const auto path = makeScrambledWav ("sample.ha_wav", numChannels, 5000, 48000.0);
        // makeNoise is called again with the arguments makeScrambledWav used and must give the
        // same values, or the comparison below fails.
        const auto original = varnel::test::makeNoise (numChannels, 5000);

        // Held through the base, whose destructor must free the whole sample.
        std::unique_ptr<HVXSampleBase> base = std::make_unique<HVXInMemorySample> (*formats);
        ASSERT_EQ (base->loadFromFile (path), HVXSampleBase::LoadResult::loaded);
        const auto& sample = dynamic_cast<const HVXInMemorySample&> (*base);

        EXPECT_EQ (sample.getNumChannels(), numChannels);
        EXPECT_EQ (sample.getNumSamples(), 5000);
        EXPECT_EQ (sample.getSampleRate(), 48000.0f);
        EXPECT_EQ (sample.getFile().getFullPathName(), path);
        ASSERT_NE (sample.getBuffer(), nullptr);

        for (int channel = 0; channel < numChannels; ++channel)
            expectEqualSamples (sample.getBuffer()->getReadPointer (channel), original.getReadPointer (channel), 5000);

        EXPECT_EQ (sample.getLeft(), sample.getBuffer()->getReadPointer (0));
        EXPECT_EQ (sample.getRight(), sample.getBuffer()->getReadPointer (numChannels == 2 ? 1 : 0));
    }
}

// Each case first loads a mono sample of 300 frames, then a file whose header is cut short or does
// not match its content. The second load either gives the audio really present or refuses and
// leaves those 300 frames in place.
TEST_F (HVXInMemorySampleTest, ADamagedOrHostileHeaderNeverCostsThePreviousSample)
{
    const auto audio = varnel::test::makeNoise (2, 1000);
    // A claimed frame of 3000 channels takes 6000 bytes. These 16000 bytes hold two of them, where
    // the 4000 bytes of the shorter noise would not hold one.
    const auto longAudio = varnel::test::makeNoise (2, 4000);
    const juce::AudioBuffer<float> noAudio (2, 0);
    constexpr juce::uint64 trueBytes = 1000 * 4;

    // The first case stops after 30 bytes, inside the fmt chunk, whose body runs from byte 20 to
    // byte 35.
    const struct
    {
        const char* what;
        juce::MemoryBlock bytes;
        // The audio put after the header, by which a loaded result is judged. It is not read for
        // the cases that are refused.
        const juce::AudioBuffer<float>* audioWritten;
        bool loads;
    } cases[] = {
        { "header cut short", juce::MemoryBlock (makeWavBytes (false, trueBytes, 2, audio).getData(), 30), &noAudio, false },
        { "no audio after the header", makeWavBytes (false, trueBytes, 2, noAudio), &noAudio, true },
        { "data chunk claims 4 GiB", makeWavBytes (false, 0xfffffff0, 2, audio), &audio, true },
        { "RF64 data claims 2^62 bytes", makeWavBytes (true, juce::uint64 (1) << 62, 2, audio), &audio, true },
        // No file holds 2^63 bytes, and JUCE's reader would overflow adding its position to them.
        { "RF64 data size beyond the signed range", makeWavBytes (true, juce::uint64 (1) << 63, 2, audio), &audio, false },
        // Frames larger than JUCE's PCM read buffer would make its reader loop for ever.
        { "header claims 3000 channels", makeWavBytes (false, 0xfffffff0, 3000, longAudio), &longAudio, false },
        { "header claims 65535 channels", makeWavBytes (false, trueBytes, 0xffff, audio), &audio, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        HVXInMemorySample sample (*formats);
        ASSERT_EQ (sample.loadFromFile (makeScrambledWav ("previous.ha_wav", 1, 300, 22050.0)), HVXSampleBase::LoadResult::loaded);
        // Compared by address later: a refused load must not even swap the old buffer for an equal
        // one.
        const auto* previousLeft = sample.getLeft();

        const auto hostile = file ("hostile.ha_wav");
        varnel::test::writeScrambled (c.bytes, hostile);
        // The whole file counted as 4-byte frames, header included: 44 bytes of header and 4000 of
        // audio make 1011, eleven more than the 1000 present.
        const auto fileFrames = (int) (hostile.getSize() / 4);
        const auto result = sample.loadFromFile (hostile.getFullPathName());

        if (! c.loads)
        {
            EXPECT_EQ (result, HVXSampleBase::LoadResult::unreadableWritableFile);
            // isSampleLoaded and the reader speak of the latest load, which failed, while the
            // samples, length and rate below are still those of the earlier one.
            EXPECT_FALSE (sample.isSampleLoaded());
            EXPECT_EQ (sample.getReader(), nullptr);
            EXPECT_EQ (sample.getLeft(), previousLeft);
            EXPECT_EQ (sample.getNumSamples(), 300);
            EXPECT_EQ (sample.getNumChannels(), 1);
            EXPECT_EQ (sample.getSampleRate(), 22050.0f);
            continue;
        }

        // A claimed length is never taken beyond what the file holds: the audio that is there, then
        // silence for the header bytes counted as frames.
        ASSERT_EQ (result, HVXSampleBase::LoadResult::loaded);
        const auto& written = *c.audioWritten;
        const auto present = written.getNumSamples();
        EXPECT_GE (sample.getNumSamples(), present);
        EXPECT_LE (sample.getNumSamples(), fileFrames);

        for (int i = 0; i < sample.getNumSamples(); ++i)
        {
            // Written as v * 32767 and read back as n / 32768, so a full-scale 1.0 returns as
            // 0.99997.
            const auto expected = i < present ? (float) juce::roundToInt (written.getSample (1, i) * 32767.0f) / 32768.0f : 0.0f;
            ASSERT_EQ (sample.getRight()[i], expected) << "sample " << i;
        }
    }
}

TEST_F (HVXInMemorySampleTest, ASampleBeyondTheMemoryLimitFailsAndKeepsThePreviousOne)
{
    // Room for 2 x 1000 samples.
    HVXInMemorySample sample (*formats, 2 * 1000 * sizeof (float));
    ASSERT_EQ (sample.loadFromFile (makeScrambledWav ("small.ha_wav", 2, 1000)), HVXSampleBase::LoadResult::loaded);
    const auto* previousLeft = sample.getLeft();

    // 1001 stereo frames take 8008 bytes against a limit of 8000. The limit has no result of its
    // own and shows as an unreadable file.
    EXPECT_EQ (sample.loadFromFile (makeScrambledWav ("large.ha_wav", 2, 1001)), HVXSampleBase::LoadResult::unreadableWritableFile);
    EXPECT_EQ (sample.getLeft(), previousLeft);
    EXPECT_EQ (sample.getNumSamples(), 1000);

    // Conversion needs room for the new length too.
    ASSERT_EQ (sample.loadFromFile (makeScrambledWav ("small.ha_wav", 2, 1000)), HVXSampleBase::LoadResult::loaded);
    const auto* loadedLeft = sample.getLeft();
    // 1000 frames at 44.1 kHz become 1089 at 48 kHz, or 8712 bytes, over the 8000. The 500 frames
    // at 22.05 kHz take 4000 and fit.
    EXPECT_FALSE (sample.resampleTo (48000.0f));
    EXPECT_EQ (sample.getLeft(), loadedLeft);
    EXPECT_EQ (sample.getNumSamples(), 1000);
    EXPECT_EQ (sample.getSampleRate(), 44100.0f);
    EXPECT_TRUE (sample.resampleTo (22050.0f));
    EXPECT_EQ (sample.getNumSamples(), 500);
}

// The new length is the old one times the ratio of the rates, rounded up: 1000 samples from 96000
// to 8000 Hz are 83.3 and so 84. In single precision the result can land one above or below the
// exact ceiling, and the expected values pin that down.
TEST_F (HVXInMemorySampleTest, ResamplesToTheSinglePrecisionCeilingOfTheNewLength)
{
    const struct
    {
        int numSamples;
        float from, to;
        int expected;
    } cases[] = {
        { 1000, 48000.0f, 96000.0f, 2000 },
        { 44100, 44100.0f, 48000.0f, 48000 },
        { 441, 44100.0f, 48000.0f, 481 },       // 480 exactly, 480.00003 in single precision
        { 142683, 48000.0f, 44100.0f, 131090 }, // 131090.03 exactly, 131090 in single precision
        { 1000, 96000.0f, 8000.0f, 84 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.numSamples) + " samples from " + juce::String (c.from) + " to " + juce::String (c.to));
        HVXInMemorySample sample (*formats);
        ASSERT_EQ (sample.loadFromFile (makeScrambledWav ("sample.ha_wav", 2, c.numSamples, c.from)), HVXSampleBase::LoadResult::loaded);
        ASSERT_TRUE (sample.resampleTo (c.to));
        EXPECT_EQ (sample.getNumSamples(), c.expected);
        EXPECT_EQ (sample.getBuffer()->getNumSamples(), c.expected);
        EXPECT_EQ (sample.getSampleRate(), c.to);
        EXPECT_EQ (sample.getLeft(), sample.getBuffer()->getReadPointer (0));
        EXPECT_EQ (sample.getRight(), sample.getBuffer()->getReadPointer (1));
    }
}

// The same fillSine makes the input at 44.1 kHz and the ideal output at 48 kHz, so the converter
// must keep the start in place as well as pitch and level: a shift in time would show as a
// difference.
TEST_F (HVXInMemorySampleTest, ASineResampledStaysTheSameSineAtTheNewRate)
{
    // A tone low in the band on the left, one near its top on the right: the tolerances hold for a
    // very-high-quality converter only.
    const struct
    {
        double frequency;
        // The tolerance is relative to the amplitude, so the error allowed is 5e-7 on the left and
        // 2.5e-4 on the right.
        float amplitude, tolerance;
    } channels[] = {
        { 1000.0, 0.5f, 1.0e-6f },
        { 18000.0, 0.25f, 1.0e-3f },
    };

    juce::AudioBuffer<float> tones (2, 44100);

    for (int channel = 0; channel < 2; ++channel)
        varnel::test::fillSine (tones.getWritePointer (channel), 44100, 44100.0, channels[channel].frequency, channels[channel].amplitude);

    // 32-bit samples, because a 16-bit step of about 3e-5 would be far above the error allowed on
    // the left.
    varnel::test::scrambleFile (varnel::test::writeWav (file ("tones.wav"), tones, 44100.0, 32), file ("tones.ha_wav"));

    HVXInMemorySample sample (*formats);
    ASSERT_EQ (sample.loadFromFile (file ("tones.ha_wav").getFullPathName()), HVXSampleBase::LoadResult::loaded);
    ASSERT_TRUE (sample.resampleTo (48000.0f));
    ASSERT_EQ (sample.getNumSamples(), 48000);

    // Away from the ends, where the converter's filter sees the sample's edges, every sample is
    // the sine's value at its time.
    std::vector<float> ideal (48000);

    for (int channel = 0; channel < 2; ++channel)
    {
        const auto& tone = channels[channel];
        SCOPED_TRACE (juce::String (tone.frequency) + " Hz");
        const auto* data = channel == 0 ? sample.getLeft() : sample.getRight();
        varnel::test::fillSine (ideal.data(), 48000, 48000.0, tone.frequency, tone.amplitude);
        float worst = 0.0f;

        for (int i = 2000; i < 46000; ++i)
            worst = std::max (worst, std::abs (data[i] - ideal[(size_t) i]));

        EXPECT_LT (worst, tone.tolerance * tone.amplitude);
        EXPECT_NEAR (varnel::test::magnitudeDbAt (data + 2000, 44000, 48000.0, tone.frequency), varnel::test::gainToDb (tone.amplitude), 0.05);
    }
}

TEST_F (HVXInMemorySampleTest, RefusedOrNeedlessConversionsChangeNothing)
{
    // With no sample loaded there is nothing to convert, and that counts as success, not refusal.
    HVXInMemorySample empty (*formats);
    EXPECT_TRUE (empty.resampleTo (48000.0f));
    EXPECT_EQ (empty.getNumSamples(), 0);
    EXPECT_EQ (empty.getLeft(), nullptr);

    HVXInMemorySample sample (*formats);
    ASSERT_EQ (sample.loadFromFile (makeScrambledWav ("sample.ha_wav", 2, 1000)), HVXSampleBase::LoadResult::loaded);
    const auto* left = sample.getLeft();
    const auto first = left[10];

    // clang-format off
    const struct { float rate; bool accepted; } cases[] = {
        { 44100.0f, true }, { 0.0f, false }, { -48000.0f, false }, { std::numeric_limits<float>::quiet_NaN(), false },
        { 1.0e30f, false }, // far more samples than a channel may hold
        // clang-format on
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (sample.resampleTo (c.rate), c.accepted) << c.rate;
        EXPECT_EQ (sample.getLeft(), left);
        // The address alone would not show samples overwritten in place.
        EXPECT_EQ (sample.getLeft()[10], first);
        EXPECT_EQ (sample.getNumSamples(), 1000);
        EXPECT_EQ (sample.getSampleRate(), 44100.0f);
    }

    // An empty file loads, and there is nothing to convert.
    HVXInMemorySample silent (*formats);
    ASSERT_EQ (silent.loadFromFile (makeScrambledWav ("empty.ha_wav", 1, 0)), HVXSampleBase::LoadResult::loaded);
    EXPECT_EQ (silent.getNumSamples(), 0);
    EXPECT_TRUE (silent.resampleTo (48000.0f));
    // The rate stays at the file's own, although resampleTo answered true for 48 kHz.
    EXPECT_EQ (silent.getSampleRate(), 44100.0f);
}

namespace
{
// MPEG-1 layer 3 frames (128 kbit/s, 44.1 kHz, 417 bytes) whose headers ask for joint stereo with
// intensity stereo, over random bodies: side information and Huffman data that JUCE 7.0.5's
// decoder reads as band limits beyond its 576-value arrays.
juce::MemoryBlock makeIntensityStereoMp3 (int numFrames, juce::int64 seed)
{
    // Such a frame is 144 * bit rate / sample rate bytes long: 144 * 128000 / 44100 is 417.96, cut
    // to 417 as the header asks for no padding byte.
    constexpr int frameBytes = 417;
    const juce::uint8 header[] = { 0xff, 0xfb, 0x90, 0x74 };
    juce::Random random (seed);
    juce::MemoryOutputStream out;

    for (int frame = 0; frame < numFrames; ++frame)
    {
        out.write (header, sizeof (header));

        for (int i = (int) sizeof (header); i < frameBytes; ++i)
            out.writeByte ((char) random.nextInt (256));
    }

    return out.getMemoryBlock();
}
} // namespace

// Each file breaks a single limit: the two odd rates come with lengths of 10 s and 0.1 ms, and the
// long file has an accepted rate but lasts 601 seconds. One sample object takes all three, so its
// 300 frames must survive every refusal.
TEST_F (HVXInMemorySampleTest, AHeaderOutsideTheRatesAndLengthsIsRefusedBeforeDecoding)
{
    HVXInMemorySample sample (*formats);
    ASSERT_EQ (sample.loadFromFile (makeScrambledWav ("previous.ha_wav", 1, 300, 22050.0)), HVXSampleBase::LoadResult::loaded);

    const struct
    {
        const char* name;
        double rate;
        int frames;
        const char* reason;
    } cases[] = {
        { "three.wav", 3.0, 30, "its sample rate of 3 Hz is outside 8000 to 768000 Hz" },
        { "fast.wav", 1000000.0, 100, "its sample rate of 1000000 Hz is outside 8000 to 768000 Hz" },
        { "long.wav", 8000.0, 8000 * 601, "it is longer than 600 seconds" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto wav = varnel::test::writeWav (file (c.name), juce::AudioBuffer<float> (1, c.frames), c.rate, 16);

        EXPECT_EQ (sample.loadFromFile (wav.getFullPathName()), HVXSampleBase::LoadResult::unreadableWritableFile);
        EXPECT_TRUE (sample.getLoadError().startsWith ("Sample " + wav.getFullPathName().quoted() + " not loaded: "));
        EXPECT_TRUE (sample.getLoadError().contains (c.reason)) << sample.getLoadError();
        EXPECT_EQ (sample.getNumSamples(), 300);
        EXPECT_EQ (sample.getSampleRate(), 22050.0f);
    }

    // Nor is any sample converted to a rate outside them, or beyond the decoded-length cap.
    ASSERT_EQ (sample.loadFromFile (makeScrambledWav ("ok.ha_wav", 1, 300, 22050.0)), HVXSampleBase::LoadResult::loaded);
    EXPECT_FALSE (sample.resampleTo (3.0f));
    EXPECT_FALSE (sample.resampleTo (1.0e6f));
    EXPECT_EQ (sample.getNumSamples(), 300);
}

TEST_F (HVXInMemorySampleTest, IntensityStereoHeadersNeverReachTheMp3Decoder)
{
    const auto bytes = makeIntensityStereoMp3 (200, 59);

    // The decoder is given the 200 frames back to back, none asking for intensity stereo any more,
    // and reads them to their end.
    {
        const auto rebuilt = HVXMp3HeaderGuard::rebuild (bytes);
        EXPECT_EQ (rebuilt.numFrames, 200);
        EXPECT_EQ (rebuilt.numNeutralised, 200);
        // Clearing the intensity bit changes no lengths, and there is no junk to drop, so the size
        // stays at 200 * 417 = 83400 bytes.
        EXPECT_EQ (rebuilt.frames.getSize(), bytes.getSize());

        juce::MP3AudioFormat mp3;
        // The stream does not copy the data, so rebuilt has to outlive the reader; declared first,
        // it is destroyed last. The reader owns the stream.
        std::unique_ptr<juce::AudioFormatReader> reader (mp3.createReaderFor (new juce::MemoryInputStream (rebuilt.frames, false), true));
        ASSERT_NE (reader, nullptr);
        juce::AudioBuffer<float> audio (2, (int) reader->lengthInSamples);
        // The values are not looked at: what counts is that decoding runs to the last sample.
        reader->read (&audio, 0, audio.getNumSamples(), 0, true, true);
    }

    // Junk and tags around and between the frames are left out, and with them whatever the decoder
    // could have taken for a header there.
    {
        juce::MemoryOutputStream wrapped;
        // An ID3 tag header whose last four bytes give the length of its content, 20. That is
        // exactly the five false frame headers written next, so they lie inside the tag and must
        // not be taken for frames.
        const juce::uint8 id3[] = { 'I', 'D', '3', 4, 0, 0, 0, 0, 0, 20 };
        wrapped.write (id3, sizeof (id3));
        const juce::uint8 fakeHeaders[] = { 0xff, 0xfb, 0x90, 0x74, 0xff, 0xfb, 0x90, 0x74, 0xff, 0xfb, 0x90, 0x74, 0xff, 0xfb, 0x90, 0x74, 0xff, 0xfb, 0x90, 0x74 };
        wrapped.write (fakeHeaders, sizeof (fakeHeaders));
        wrapped.write (bytes.getData(), 417 * 100);
        wrapped.write ("JUNK\0\0\0", 7);
        wrapped.write (static_cast<const char*> (bytes.getData()) + 417 * 100, 417 * 100);
        // After the closing TAG come just 20 bytes, far fewer than the 417 a frame with such a
        // header needs.
        wrapped.write ("TAG", 3);
        wrapped.write (fakeHeaders, sizeof (fakeHeaders));

        const auto rebuilt = HVXMp3HeaderGuard::rebuild (wrapped.getMemoryBlock());
        EXPECT_EQ (rebuilt.numFrames, 200);
        // The expected data is a copy of the original with the header at each multiple of 417
        // cleared. Comparing whole blocks shows that no body byte was changed or lost.
        EXPECT_EQ (rebuilt.frames, [&] { auto cleared = bytes; for (int f = 0; f < 200; ++f) HVXMp3HeaderGuard::clearIntensityStereo (static_cast<juce::uint8*> (cleared.getData()) + 417 * f); return cleared; }());
    }

    juce::uint8 header[] = { 0xff, 0xfb, 0x90, 0x74 };
    EXPECT_TRUE (HVXMp3HeaderGuard::asksForIntensityStereo (header));
    // Takes the 0x10 bit out of the fourth byte and leaves the rest: 0x74 becomes 0x64.
    HVXMp3HeaderGuard::clearIntensityStereo (header);
    EXPECT_FALSE (HVXMp3HeaderGuard::asksForIntensityStereo (header));
    EXPECT_EQ (header[3], 0x64); // mid/side stays

    // The processor's formats decode the file, plain and scrambled, through the guard (under
    // the sanitizers, nothing is reported).
    const auto plain = file ("hostile.mp3");
    ASSERT_TRUE (plain.replaceWithData (bytes.getData(), bytes.getSize()));
    const auto scrambled = file ("hostile.ha_mp3");
    varnel::test::writeScrambled (bytes, scrambled);

    for (const auto& path : { plain, scrambled })
    {
        SCOPED_TRACE (path.getFileName());
        HVXInMemorySample sample (*formats);
        ASSERT_EQ (sample.loadFromFile (path.getFullPathName()), HVXSampleBase::LoadResult::loaded);
        EXPECT_EQ (sample.getNumChannels(), 2);

        for (int i = 0; i < sample.getNumSamples(); ++i)
            ASSERT_TRUE (std::isfinite (sample.getLeft()[i]) && std::isfinite (sample.getRight()[i])) << i;
    }
}

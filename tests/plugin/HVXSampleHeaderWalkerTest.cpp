/*
 * Builds WAV, RF64 and AIFF images in memory and checks how the header walk and the sample loader
 * treat them. Two tables drive the main tests: one pairs broken images with a part of the expected
 * refusal, the other pairs valid images with the expected channels, frames and rate. Each image is
 * written to the temporary folder, loaded through a new `HVXInMemorySample` and judged by its
 * result, error text, byte count or samples. The last two tests take the walk alone on a memory
 * stream and a very large file with a bad rate.
 */
#include "plugin/HVXInMemorySample.h"
#include "plugin/HVXSampleHeaderWalker.h"
#include "HostileSampleFiles.h"
#include "SampleFileFixtures.h"
#include "support/TempDataRoot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>

namespace
{
using namespace varnel::test::hostile;

// What the header walk may read of any file: chunk headers and a few format fields. The hostile
// files hold far more audio than this behind their headers, so a load that read them whole, or a
// walk that followed a claimed size, would read more.
constexpr juce::int64 maxHeaderBytesRead = 16 << 10;
// Also the index of the first frame that `floatsWith` appends, which is why its refusals name
// frame 32768.
constexpr int bigFrames = 32768; // 128 KiB of 16-bit stereo behind each hostile header

const auto nan = std::numeric_limits<float>::quiet_NaN();
const auto inf = std::numeric_limits<float>::infinity();

// The default format is 16-bit stereo PCM at 44100 Hz with a 16-byte body. With the 12-byte RIFF
// header and its own 8-byte chunk header it ends at byte 36, the position named in the refusal of
// the 'smpl' chunk that follows it.
juce::MemoryBlock fmt16() { return riffChunk ("fmt ", formatBody ({})); }
juce::MemoryBlock bigData() { return riffChunk ("data", pcmFrames (2, bigFrames, 16)); }
juce::MemoryBlock zeros (size_t size) { return juce::MemoryBlock (size, true); }

// Appends the values after `bigFrames` valid stereo frames, so a check of only the first samples
// would miss them. Samples are interleaved: of { 0.5, nan } the first lands in channel 0 and the
// second in channel 1 of frame 32768, hence "channel 1" in that refusal. Pass an even number of
// values to keep whole frames.
juce::MemoryBlock floatsWith (std::initializer_list<float> values)
{
    juce::MemoryOutputStream out;
    out << floatFrames (2, bigFrames);

    for (auto value : values)
        out.writeFloat (value);

    return out.getMemoryBlock();
}

// In RF64 the two 32-bit size fields hold 0xffffffff and the real sizes stand in the ds64 chunk,
// which has to come first. The arguments go only into ds64, so a caller can claim 2^63 bytes while
// the file still carries 128 KiB of audio.
juce::MemoryBlock rf64 (juce::uint64 riffSize, juce::uint64 dataSize)
{
    return wavFile ({ riffChunk ("ds64", ds64Body (riffSize, dataSize, 0)), fmt16(), riffChunk ("data", pcmFrames (2, bigFrames, 16), 0xffffffff) },
                    "RF64", 0xffffffff);
}

// The labels are chunks nested in the LIST body after its 'adtl' type. The LIST size is taken from
// the bytes really there, so a label with a false size runs past a list that is itself correct.
juce::MemoryBlock cueLabels (std::initializer_list<juce::MemoryBlock> labels)
{
    return riffChunk ("LIST", join ({ bytesOf ({ 'a', 'd', 't', 'l' }), join (labels) }));
}

// Each empty chunk is only its 8-byte header. The 1100 of the hostile case take 8800 bytes, less
// than `maxHeaderBytesRead`, so it is the limit on the number of chunks that must stop the walk,
// not the amount read.
juce::MemoryBlock manyChunks (int count)
{
    juce::MemoryOutputStream out;

    for (int i = 0; i < count; ++i)
        out << riffChunk ("JUNK", {});

    return out.getMemoryBlock();
}

// The COMM chunk has 18 bytes of fields after its 8-byte header. Behind the 12-byte FORM header it
// ends at byte 38, where the refusal of the 'INST' chunk places that chunk.
juce::MemoryBlock aiffCommon16() { return aiffChunk ("COMM", commonBody (2, bigFrames, 16, 44100.0)); }
// AIFF stores its samples big-endian, which the last argument asks for. The "sowt" case in
// `goodCases` leaves it out because that AIFF-C type is little-endian.
juce::MemoryBlock aiffBigSound() { return aiffChunk ("SSND", soundDataBody (pcmFrames (2, bigFrames, 16, true))); }

// `reason` is matched as a substring, so an entry can leave out a byte position that depends on
// the chunks before it. `refusedByHeader` is false only for the float files with NaN or
// infinities: their headers are valid and the fault shows only once the samples are read, so the
// limit on bytes read does not apply to them.
struct HostileCase
{
    const char* what;
    juce::MemoryBlock bytes;
    const char* extension;
    const char* reason; // a part of the refusal
    bool refusedByHeader = true;
};

// The numbers in a reason follow from the bytes of its entry. A mask of 0x3 names two speakers, so
// 200 channels leave 198 unnamed. The SSND offset bytes 0, 0x10, 0, 0 are big-endian 0x00100000,
// which is 1048576. The MARK count 0xff, 0xff is 65535, though the chunk holds 10 bytes. When the
// wording or a limit in the walker changes, the matching text here has to change with it.
std::vector<HostileCase> hostileCases()
{
    // clang-format off
    return {
        { "smpl chunk claims 4 GiB", wavFile ({ fmt16(), riffChunk ("smpl", zeros (60), 0xffffffff), bigData() }), ".wav",
          "its 'smpl' chunk at byte 36 claims 4294967295 bytes" },
        { "a chunk after the data runs past the end", wavFile ({ fmt16(), bigData(), riffChunk ("LIST", zeros (12), 112) }), ".wav",
          "its 'LIST' chunk at byte" },
        { "an odd chunk without its pad byte", wavFile ({ fmt16(), riffChunk ("JUNK", zeros (3), {}, false), bigData() }), ".wav",
          "claims" },
        { "RF64 size of 2^63", rf64 (juce::uint64 (1) << 63, bigFrames * 4), ".wav",
          "its RF64 size of 9223372036854775808 bytes is beyond what a 64-bit position holds" },
        { "RF64 data size of 2^63", rf64 (bigFrames * 4 + 100, juce::uint64 (1) << 63), ".wav",
          "its RF64 size of 9223372036854775808 bytes" },
        { "RF64 without a ds64 chunk", wavFile ({ fmt16(), bigData() }, "RF64", 0xffffffff), ".wav",
          "its RF64 header has no ds64 chunk first" },
        { "float tag on 16-bit data", wavFile ({ riffChunk ("fmt ", formatBody ({ 3, 2, 44100, 16 })), bigData() }), ".wav",
          "its format says floating-point samples of 16 bits (they are 32)" },
        { "float tag on 24-bit data", wavFile ({ riffChunk ("fmt ", formatBody ({ 3, 2, 44100, 24 })), bigData() }), ".wav",
          "floating-point samples of 24 bits" },
        { "extensible float sub-format on 16-bit data",
          wavFile ({ riffChunk ("fmt ", formatBody ({ 0xfffe, 2, 44100, 16, 0x3u, floatSubFormat })), bigData() }), ".wav",
          "floating-point samples of 16 bits" },
        { "channel mask with undefined speakers",
          wavFile ({ riffChunk ("fmt ", formatBody ({ 0xfffe, 2, 44100, 16, 0x80000003u })), bigData() }), ".ha_wav",
          "its channel mask 0x80000003 names speakers that WAVE_FORMAT_EXTENSIBLE does not define" },
        { "channel mask leaving 198 channels unnamed",
          wavFile ({ riffChunk ("fmt ", formatBody ({ 0xfffe, 200, 44100, 16, 0x3u })), bigData() }), ".ha_wav",
          "its channel mask leaves 198 channels unnamed (at most 128 are read)" },
        { "extensible format chunk too short", wavFile ({ riffChunk ("fmt ", formatBody ({ 0xfffe })), bigData() }), ".wav",
          "its extensible format chunk has 16 bytes, fewer than 40" },
        { "ADPCM", wavFile ({ riffChunk ("fmt ", formatBody ({ 2 })), bigData() }), ".wav",
          "its encoding (format tag 0x0002) is neither PCM nor floating point" },
        { "12-bit PCM", wavFile ({ riffChunk ("fmt ", formatBody ({ 1, 2, 44100, 12 })), bigData() }), ".wav",
          "its PCM samples are 12 bits" },
        { "data before format", wavFile ({ bigData(), fmt16() }), ".wav",
          "its data chunk comes before its format chunk" },
        { "two format chunks", wavFile ({ fmt16(), riffChunk ("fmt ", formatBody ({ 1, 1, 8000, 8 })), bigData() }), ".wav",
          "it has more than one format chunk" },
        { "no data chunk", wavFile ({ fmt16(), riffChunk ("JUNK", pcmFrames (2, bigFrames, 16)) }), ".wav",
          "it has no data chunk" },
        { "3 Hz", wavFile ({ riffChunk ("fmt ", formatBody ({ 1, 2, 3, 16 })), bigData() }), ".wav",
          "its sample rate of 3 Hz is outside 8000 to 768000 Hz" },
        { "labelled text shorter than its fields",
          wavFile ({ fmt16(), cueLabels ({ riffChunk ("ltxt", zeros (4)) }), bigData() }), ".wav",
          "its cue label 'ltxt' has 4 bytes, fewer than 20" },
        { "cue label running past its list",
          wavFile ({ fmt16(), cueLabels ({ riffChunk ("labl", zeros (8), 4000) }), bigData() }), ".wav",
          "its 'labl' chunk at byte" },
        { "more than 1024 chunks", wavFile ({ fmt16(), manyChunks (1100), bigData() }), ".wav",
          "it has more than 1024 chunks" },
        { "header cut short", bytesOf ({ 'R', 'I', 'F', 'F', 0, 0, 1, 0, 'W', 'A' }), ".wav",
          "it is shorter than a RIFF header" },
        { "float data holding NaN", wavFile ({ riffChunk ("fmt ", formatBody ({ 3, 2, 44100, 32 })), riffChunk ("data", floatsWith ({ 0.5f, nan })) }), ".wav",
          "frame 32768 of channel 1 is not a finite number (nan)", false },
        { "float data holding infinities", wavFile ({ riffChunk ("fmt ", formatBody ({ 3, 2, 44100, 32 })), riffChunk ("data", floatsWith ({ inf, -inf })) }), ".ha_wav",
          "frame 32768 of channel 0 is not a finite number (inf)", false },
        { "AIFF INST chunk claims 4 GiB", aiffFile ({ aiffCommon16(), aiffChunk ("INST", zeros (20), 0xffffffff), aiffBigSound() }), ".aif",
          "its 'INST' chunk at byte 38 claims 4294967295 bytes" },
        { "AIFF markers beyond their chunk", aiffFile ({ aiffCommon16(), aiffChunk ("MARK", bytesOf ({ 0xff, 0xff, 0, 1, 0, 0, 0, 0, 0, 0 })), aiffBigSound() }), ".aif",
          "its 'MARK' chunk claims 65535 entries, more than its 10 bytes hold" },
        { "AIFF at 3 Hz", aiffFile ({ aiffChunk ("COMM", commonBody (2, bigFrames, 16, 3.0)), aiffBigSound() }), ".aif",
          "its sample rate of 3 Hz is outside 8000 to 768000 Hz" },
        { "AIFF-C compressed", aiffFile ({ aiffChunk ("COMM", commonBody (2, bigFrames, 16, 44100.0, "ima4")), aiffBigSound() }, "AIFC"), ".aif",
          "its compression 'ima4' is neither PCM nor floating point" },
        { "AIFF-C float tag on 16-bit data", aiffFile ({ aiffChunk ("COMM", commonBody (2, bigFrames, 16, 44100.0, "fl32")), aiffBigSound() }, "AIFC"), ".aif",
          "floating-point samples of 16 bits" },
        { "AIFF category running to its end", aiffFile ({ aiffCommon16(), aiffChunk ("cate", join ({ zeros (4), bytesOf ({ 'A', 'b', 'c' }) })), aiffBigSound() }), ".aif",
          "its 'cate' chunk does not end its last tag with zero bytes" },
        { "AIFF sound offset beyond its chunk",
          aiffFile ({ aiffCommon16(), aiffChunk ("SSND", join ({ bytesOf ({ 0, 0x10, 0, 0, 0, 0, 0, 0 }), pcmFrames (2, bigFrames, 16, true) })) }), ".aif",
          "its SSND offset of 1048576 bytes lies beyond its chunk" },
        { "AIFF without sound data", aiffFile ({ aiffCommon16(), aiffChunk ("JUNK", pcmFrames (2, bigFrames, 16)) }), ".aif",
          "it has no SSND chunk" },
    };
    // clang-format on
}

// `channels`, `frames` and `rate` are what the loaded sample must report. They are written out by
// hand and not derived from `bytes`, so an error in a header builder shows up as a mismatch.
struct GoodCase
{
    const char* what;
    juce::MemoryBlock bytes;
    const char* extension;
    int channels, frames;
    double rate;
};

constexpr int goodFrames = 500;

juce::MemoryBlock goodWav (const WavFormat& format, const juce::MemoryBlock& frames)
{
    return wavFile ({ riffChunk ("fmt ", formatBody (format)), riffChunk ("data", frames) });
}

// Several entries are the valid twins of hostile ones, such as the odd chunk with its pad byte and
// the complete cue labels, and guard against a walk that refuses too much. The recording cut short
// is 44 + 2000 = 2044 bytes long and must give 2044 / 4 = 511 frames: 500 with audio and 11 of
// silence.
std::vector<GoodCase> goodCases()
{
    const auto pcm16 = pcmFrames (2, goodFrames, 16);
    // The RIFF size counts everything after the first 8 bytes: the 'WAVE' type, the ds64 and
    // format chunks with their headers, the data header and the audio. Here that is 72 + 2000 =
    // 2072 bytes.
    const auto rf64Riff = 4 + 8 + 28 + 8 + 16 + 8 + pcm16.getSize();

    // clang-format off
    return {
        { "8-bit", goodWav ({ 1, 1, 22050, 8 }, pcmFrames (1, goodFrames, 8)), ".wav", 1, goodFrames, 22050.0 },
        { "16-bit", goodWav ({}, pcm16), ".wav", 2, goodFrames, 44100.0 },
        { "24-bit", goodWav ({ 1, 2, 48000, 24 }, pcmFrames (2, goodFrames, 24)), ".wav", 2, goodFrames, 48000.0 },
        { "32-bit integer", goodWav ({ 1, 2, 96000, 32 }, pcmFrames (2, goodFrames, 32)), ".ha_wav", 2, goodFrames, 96000.0 },
        { "32-bit float", goodWav ({ 3, 2, 44100, 32 }, floatFrames (2, goodFrames)), ".wav", 2, goodFrames, 44100.0 },
        { "extensible PCM, three named speakers", goodWav ({ 0xfffe, 3, 48000, 24, 0x7u }, pcmFrames (3, goodFrames, 24)), ".wav", 3, goodFrames, 48000.0 },
        { "extensible float, stereo", goodWav ({ 0xfffe, 2, 44100, 32, 0x3u, floatSubFormat }, floatFrames (2, goodFrames)), ".ha_wav", 2, goodFrames, 44100.0 },
        { "RF64", wavFile ({ riffChunk ("ds64", ds64Body (rf64Riff, pcm16.getSize(), goodFrames)), fmt16(), riffChunk ("data", pcm16, 0xffffffff) }, "RF64", 0xffffffff),
          ".wav", 2, goodFrames, 44100.0 },
        { "an odd chunk with its pad byte", wavFile ({ fmt16(), riffChunk ("JUNK", zeros (3)), riffChunk ("data", pcm16) }), ".wav", 2, goodFrames, 44100.0 },
        { "cue labels", wavFile ({ fmt16(), cueLabels ({ riffChunk ("labl", join ({ zeros (4), bytesOf ({ 'h', 'i', 0 }) })), riffChunk ("ltxt", zeros (20)) }), riffChunk ("data", pcm16) }),
          ".wav", 2, goodFrames, 44100.0 },
        // The file's bytes after the header count as frames, as they always have: silence after the audio.
        { "a recording cut short", wavFile ({ fmt16(), riffChunk ("data", pcm16, 0x7ffffff0) }, "RIFF", 0x7ffffff8), ".wav", 2, (44 + goodFrames * 4) / 4, 44100.0 },
        { "AIFF 16-bit", aiffFile ({ aiffChunk ("COMM", commonBody (2, goodFrames, 16, 44100.0)), aiffChunk ("SSND", soundDataBody (pcmFrames (2, goodFrames, 16, true))) }),
          ".aif", 2, goodFrames, 44100.0 },
        { "AIFF 8-bit, a marker and an odd-sized annotation", aiffFile ({ aiffChunk ("COMM", commonBody (1, goodFrames, 8, 22050.0)), aiffChunk ("MARK", bytesOf ({ 0, 1, 0, 1, 0, 0, 0, 0, 0, 0 })),
                                                                                 aiffChunk ("ANNO", bytesOf ({ 'a', 'b', 'c' })),
                                                            aiffChunk ("SSND", soundDataBody (pcmFrames (1, goodFrames, 8, true))) }),
          ".aiff", 1, goodFrames, 22050.0 },
        { "AIFF 24-bit", aiffFile ({ aiffChunk ("COMM", commonBody (2, goodFrames, 24, 48000.0)), aiffChunk ("SSND", soundDataBody (pcmFrames (2, goodFrames, 24, true))) }),
          ".aif", 2, goodFrames, 48000.0 },
        { "AIFF-C little-endian", aiffFile ({ aiffChunk ("COMM", commonBody (2, goodFrames, 16, 44100.0, "sowt")), aiffChunk ("SSND", soundDataBody (pcm16)) }, "AIFC"),
          ".aif", 2, goodFrames, 44100.0 },
        { "AIFF-C float", aiffFile ({ aiffChunk ("COMM", commonBody (2, goodFrames, 32, 44100.0, "fl32")), aiffChunk ("SSND", soundDataBody (floatFrames (2, goodFrames, true))) }, "AIFC"),
          ".aif", 2, goodFrames, 44100.0 },
    };
    // clang-format on
}

class HVXSampleHeaderWalkerTest : public varnel::test::TempDataRootTest
{
protected:
    // Cases with the same extension share one path, so a file has to be loaded before the next one
    // is written. An extension starting with ".ha_" gets the scrambled form of the bytes, which
    // takes the same images through the loader's other way of reading.
    juce::File write (const juce::MemoryBlock& bytes, const juce::String& extension) const
    {
        const auto file = dataRoot().getChildFile ("sample" + extension);

        if (extension.startsWith (".ha_"))
            varnel::test::writeScrambled (bytes, file);
        else
            EXPECT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));

        return file;
    }

    // Shared by the loader and the direct `createReaderFor` check, so both use the same set of
    // formats.
    std::unique_ptr<juce::AudioFormatManager> formats = varnel::test::makeProcessorFormats();
};
} // namespace

TEST_F (HVXSampleHeaderWalkerTest, HostileFilesAreRefusedWithTheirReasonHavingReadOnlyTheHeader)
{
    for (const auto& c : hostileCases())
    {
        SCOPED_TRACE (juce::String (c.what) + " (" + c.extension + ")");
        const auto file = write (c.bytes, c.extension);
        // A new sample for each case, so that no error text, byte count or loaded state of an
        // earlier file can satisfy the checks.
        HVXInMemorySample sample (*formats);

        EXPECT_EQ (sample.loadFromFile (file.getFullPathName()), HVXSampleBase::LoadResult::unreadableWritableFile);
        EXPECT_FALSE (sample.isSampleLoaded());
        EXPECT_TRUE (sample.getLoadError().contains (c.reason)) << sample.getLoadError();

        if (! c.refusedByHeader)
            continue;

        // Neither the loader nor the format (whose reader would parse every chunk) went past the
        // header: all but the shortest of these files are far larger than it may be.
        EXPECT_LE (sample.getBytesRead(), juce::jmin (maxHeaderBytesRead, file.getSize() - 1));
        // Asks the format directly, without the loader in front, to show that it refuses the file
        // by itself. `release()` hands the stream over, and the `true` makes the format delete it
        // when no reader is made. The `unique_ptr` frees a reader that is returned against
        // expectation.
        auto* format = formats->findFormatForFileExtension (c.extension);
        ASSERT_NE (format, nullptr);
        EXPECT_EQ (std::unique_ptr<juce::AudioFormatReader> (format->createReaderFor (file.createInputStream().release(), true)), nullptr);
    }
}

TEST_F (HVXSampleHeaderWalkerTest, GoodFilesLoadEveryFrame)
{
    for (const auto& c : goodCases())
    {
        SCOPED_TRACE (juce::String (c.what) + " (" + c.extension + ")");
        HVXInMemorySample sample (*formats);
        // An assertion and not an expectation: the loops below index the buffer by the expected
        // channels and frames, which is valid only once the load and both counts are confirmed.
        ASSERT_EQ (sample.loadFromFile (write (c.bytes, c.extension).getFullPathName()), HVXSampleBase::LoadResult::loaded)
            << sample.getLoadError();
        ASSERT_EQ (sample.getNumChannels(), c.channels);
        ASSERT_EQ (sample.getNumSamples(), c.frames);
        EXPECT_EQ (sample.getSampleRate(), (float) c.rate);

        // Samples are compared exactly, so `patternSample` must give values that every depth in
        // the table, down to 8 bits, holds without rounding. From frame 500 on, which only the
        // recording cut short reaches, the samples must be 0.
        for (int channel = 0; channel < c.channels; ++channel)
            for (int frame = 0; frame < c.frames; ++frame)
                ASSERT_EQ (sample.getBuffer()->getSample (channel, frame), frame < goodFrames ? patternSample (frame, channel) : 0.0f)
                    << "channel " << channel << ", frame " << frame;
    }
}

TEST_F (HVXSampleHeaderWalkerTest, TheWalkReadsTheHeaderOnlyAndLeavesTheStreamWhereItWas)
{
    // The 100000-byte chunk stands before the data, so the walk has to pass over it to find the
    // audio. Reading its body instead of seeking past it would show in `bytesRead`, which must be
    // 52 for a file of more than 230000 bytes.
    const auto bytes = wavFile ({ fmt16(), riffChunk ("JUNK", zeros (100000)), bigData() });
    // `false` makes the stream refer to `bytes` without copying, so `bytes` must outlive it.
    juce::MemoryInputStream stream (bytes, false);
    stream.setPosition (0);

    const auto result = HVXSampleHeaderWalker::walk (stream, HVXSampleHeaderWalker::Container::wave);

    ASSERT_TRUE (result.isAccepted()) << result.refusal;
    // A format reader opened on the same stream afterwards expects the file's start, so the walk
    // has to restore the position.
    EXPECT_EQ (stream.getPosition(), 0);
    // "RIFF" header, three chunk headers and the format fields.
    EXPECT_EQ (result.bytesRead, 12 + 3 * 8 + 16);
    // Derived from the size of the data chunk: 131072 bytes at 4 bytes a frame give 32768.
    EXPECT_EQ (result.header.numFrames, bigFrames);
    EXPECT_EQ (result.header.numChannels, 2u);
    EXPECT_EQ (result.header.sampleRate, 44100.0);
}

TEST_F (HVXSampleHeaderWalkerTest, AHugeFileWithAHostileRateIsRefusedFromItsHeader)
{
    // 250 MB behind a 3 Hz header; sparse, so that making it costs nothing.
    constexpr juce::int64 fileBytes = 250'000'000;
    // Both sizes agree with the final length: 249999956 bytes of data after the 44-byte header,
    // and 249999992 after the first 8 bytes. That leaves the rate as the reason for the refusal,
    // not a chunk running past the end.
    const auto header = wavFile ({ riffChunk ("fmt ", formatBody ({ 1, 2, 3, 16 })), riffChunk ("data", {}, (juce::uint32) (fileBytes - 44)) },
                                 "RIFF", (juce::uint32) (fileBytes - 8));
    const auto file = write (header, ".wav");
    // Growing the file fills the new part with zeros, so the 44 written bytes remain the whole
    // header and the rest reads as silent audio.
    std::filesystem::resize_file (file.getFullPathName().toStdString(), (std::uintmax_t) fileBytes);
    ASSERT_EQ (file.getSize(), fileBytes);

    HVXInMemorySample sample (*formats);
    EXPECT_EQ (sample.loadFromFile (file.getFullPathName()), HVXSampleBase::LoadResult::unreadableWritableFile);
    EXPECT_TRUE (sample.getLoadError().contains ("its sample rate of 3 Hz is outside")) << sample.getLoadError();
    EXPECT_LE (sample.getBytesRead(), maxHeaderBytesRead);
}

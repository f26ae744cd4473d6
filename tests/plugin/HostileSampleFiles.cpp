/*
 * Builds audio files in memory from the inside out: the body functions lay out the fields,
 * riffChunk or aiffChunk puts a name and size before a body, and wavFile or aiffFile joins the
 * chunks behind the outer header. Chunk and file sizes are measured from the bytes already built,
 * so a false one gets in only through claimedSize; other fields are written as the caller gives
 * them, without a check that they agree. No state is shared between calls.
 */
#include "HostileSampleFiles.h"

#include <cmath>

namespace varnel::test::hostile
{
const juce::uint8 pcmSubFormat[16] = { 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71 };
const juce::uint8 floatSubFormat[16] = { 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71 };

namespace
{
// Copies exactly four bytes and no terminator, so a name needs four characters, with any trailing
// space included, as in "fmt ".
void writeName (juce::MemoryOutputStream& out, const char* name)
{
    out.write (name, 4);
}

// A claimed size changes only the size field; the body is still written whole and the padding
// follows its real length. A 3-byte body gives 4 + 4 + 3 + 1 = 12 bytes with 3 in the size field,
// as the pad is not counted.
juce::MemoryBlock chunk (const char* name, const juce::MemoryBlock& body, std::optional<juce::uint32> claimedSize, bool pad, bool bigEndian)
{
    juce::MemoryOutputStream out;
    writeName (out, name);
    const auto size = claimedSize.value_or ((juce::uint32) body.getSize());
    bigEndian ? out.writeIntBigEndian ((int) size) : out.writeInt ((int) size);
    out << body;

    if (pad && (body.getSize() & 1) != 0)
        out.writeByte (0);

    return out.getMemoryBlock();
}

// An 80-bit extended number, as AIFF stores its rate.
void writeExtended (juce::MemoryOutputStream& out, double value)
{
    int exponent = 0;
    // frexp gives a mantissa from 0.5 up to 1, but the format counts from 1 up to 2, so the
    // exponent drops by one before the bias of 16383 is added. For 44100 it is 16, and 16398 is
    // stored.
    const auto mantissa = std::frexp (value, &exponent);
    out.writeShortBigEndian ((short) (exponent - 1 + 16383));
    // Scaling a positive mantissa by 2^64 sets the top bit, which this format stores explicitly.
    // That is too large for a signed 64-bit integer, hence the cast through juce::uint64.
    out.writeInt64BigEndian ((juce::int64) (juce::uint64) std::ldexp (mantissa, 64));
}
} // namespace

int patternValue (int frame, int channel)
{
    // For non-negative arguments this stays within -100 to 99, so it fits a signed byte. Frame 1
    // of channel 1 gives 10 - 100 = -90.
    return (frame * 7 + channel * 3) % 200 - 100;
}

float patternSample (int frame, int channel)
{
    return (float) patternValue (frame, channel) / 128.0f;
}

juce::MemoryBlock riffChunk (const char* name, const juce::MemoryBlock& body, std::optional<juce::uint32> claimedSize, bool pad)
{
    return chunk (name, body, claimedSize, pad, false);
}

juce::MemoryBlock aiffChunk (const char* name, const juce::MemoryBlock& body, std::optional<juce::uint32> claimedSize, bool pad)
{
    return chunk (name, body, claimedSize, pad, true);
}

juce::MemoryBlock wavFile (std::initializer_list<juce::MemoryBlock> chunks, const char* top, std::optional<juce::uint32> claimedSize)
{
    const auto body = join (chunks);
    juce::MemoryOutputStream out;
    writeName (out, top);
    // The 4 counts "WAVE" but not the name and size before it: 24 bytes of chunks give 28 here and
    // a 36-byte file.
    out.writeInt ((int) claimedSize.value_or ((juce::uint32) body.getSize() + 4));
    writeName (out, "WAVE");
    out << body;
    return out.getMemoryBlock();
}

juce::MemoryBlock aiffFile (std::initializer_list<juce::MemoryBlock> chunks, const char* form)
{
    const auto body = join (chunks);
    juce::MemoryOutputStream out;
    writeName (out, "FORM");
    out.writeIntBigEndian ((int) body.getSize() + 4);
    writeName (out, form);
    out << body;
    return out.getMemoryBlock();
}

juce::MemoryBlock formatBody (const WavFormat& format)
{
    juce::MemoryOutputStream out;
    const auto blockAlign = format.channels * format.bits / 8;
    out.writeShort ((short) format.tag);
    out.writeShort ((short) format.channels);
    out.writeInt ((int) format.rate);
    out.writeInt ((int) (format.rate * (juce::uint32) blockAlign));
    out.writeShort ((short) blockAlign);
    out.writeShort ((short) format.bits);

    // The mask alone decides whether the extension is written; the tag is not adjusted, so a
    // caller has to set both.
    if (format.channelMask.has_value())
    {
        // Counts the extension bytes that follow, 2 + 4 + 16, which makes the body 40 bytes
        // instead of 16.
        out.writeShort (22);
        out.writeShort ((short) format.bits);
        out.writeInt ((int) *format.channelMask);
        out.write (format.subFormat, 16);
    }

    return out.getMemoryBlock();
}

juce::MemoryBlock ds64Body (juce::uint64 riffSize, juce::uint64 dataSize, juce::uint64 frames)
{
    juce::MemoryOutputStream out;
    out.writeInt64 ((juce::int64) riffSize);
    out.writeInt64 ((juce::int64) dataSize);
    out.writeInt64 ((juce::int64) frames);
    // A table length of zero: no further chunk sizes follow, and the body ends at 28 bytes.
    out.writeInt (0);
    return out.getMemoryBlock();
}

juce::MemoryBlock commonBody (juce::uint16 channels, juce::uint32 frames, juce::uint16 bits, double rate, const char* compression)
{
    juce::MemoryOutputStream out;
    out.writeShortBigEndian ((short) channels);
    out.writeIntBigEndian ((int) frames);
    out.writeShortBigEndian ((short) bits);
    writeExtended (out, rate);

    if (compression != nullptr)
    {
        writeName (out, compression);
        out.writeShort (0); // an empty Pascal-string name, padded
    }

    return out.getMemoryBlock();
}

juce::MemoryBlock soundDataBody (const juce::MemoryBlock& frames)
{
    juce::MemoryOutputStream out;
    // The offset and block size of the sound data, both zero, so the frames start right after
    // these 8 bytes.
    out.writeInt (0);
    out.writeInt (0);
    out << frames;
    return out.getMemoryBlock();
}

juce::MemoryBlock pcmFrames (int channels, int frames, int bits, bool bigEndian)
{
    juce::MemoryOutputStream out;

    for (int frame = 0; frame < frames; ++frame)
    {
        for (int channel = 0; channel < channels; ++channel)
        {
            const auto value = patternValue (frame, channel);

            // 8-bit WAV is unsigned, 8-bit AIFF signed; wider samples carry the value in their top byte.
            if (bits == 8)
            {
                out.writeByte ((char) (bigEndian ? value : value + 128));
                continue;
            }

            // Going through an unsigned type keeps the two's complement bits of a negative value.
            // At 16 bits -100 becomes 0xffff9c00, whose low half is -25600, and -25600 / 32768 is
            // again -100 / 128.
            const auto word = (juce::uint32) value << (bits - 8);

            for (int i = 0; i < bits / 8; ++i)
            {
                // Big-endian starts from the top byte, little-endian from the bottom: the 16-bit
                // sample above is written as 9c 00 or 00 9c.
                const auto shift = bigEndian ? bits - 8 - 8 * i : 8 * i;
                out.writeByte ((char) ((word >> shift) & 0xff));
            }
        }
    }

    return out.getMemoryBlock();
}

juce::MemoryBlock floatFrames (int channels, int frames, bool bigEndian)
{
    juce::MemoryOutputStream out;

    for (int frame = 0; frame < frames; ++frame)
        for (int channel = 0; channel < channels; ++channel)
            bigEndian ? out.writeFloatBigEndian (patternSample (frame, channel)) : out.writeFloat (patternSample (frame, channel));

    return out.getMemoryBlock();
}

juce::MemoryBlock join (std::initializer_list<juce::MemoryBlock> parts)
{
    juce::MemoryOutputStream out;

    for (const auto& part : parts)
        out << part;

    return out.getMemoryBlock();
}

juce::MemoryBlock bytesOf (std::initializer_list<int> bytes)
{
    juce::MemoryOutputStream out;

    for (auto byte : bytes)
        out.writeByte ((char) byte);

    return out.getMemoryBlock();
}
} // namespace varnel::test::hostile

/*
 * Checks the header of a RIFF or RF64 WAVE file field by field; each step returns the reason for
 * refusing the file, or an empty string to go on. readTop settles the file kind and where the
 * chunks end, with readDs64 supplying the 64-bit sizes for RF64. visit then sends format, data and
 * cue-label chunks to their own checks and lets others pass. The steps share the reader's
 * position, so each one must read its fields in file order, and the data chunk depends on the
 * format chunk having been taken before it.
 */
#include "plugin/HVXRiffHeaderWalker.h"

#include <algorithm>
#include <bit>

namespace
{
using Reader = HVXHeaderByteReader;

// "RIFF", its size and "WAVE": where the first chunk starts, and what the RIFF size counts from.
constexpr juce::int64 riffSizeOrigin = 8;
// Tag 2, channels 2, rate 4, bytes per second 4, block align 2 and bits 2 make 16 bytes; the
// extensible form adds 2 + 2 + 4 and a 16-byte sub-format, which makes 40.
constexpr juce::uint64 minFormatBytes = 16;
constexpr juce::uint64 extensibleFormatBytes = 40;
// Three 64-bit sizes and a 32-bit table length: 3 * 8 + 4 = 28. Only the first two sizes are read
// here.
constexpr juce::uint64 ds64Bytes = 28;
constexpr juce::uint64 listTypeBytes = 4;
// The fixed fields of the cue-label sub-chunks JUCE reads: an identifier, and for a labelled text
// also a length, a purpose and four language fields.
constexpr juce::uint64 labelBytes = 4;
// Three four-byte fields and four two-byte ones: 12 + 8 = 20.
constexpr juce::uint64 labelledTextBytes = 20;

constexpr juce::uint16 pcmTag = 1;
constexpr juce::uint16 floatTag = 3;
constexpr juce::uint16 extensibleTag = 0xfffe;

constexpr int guidBytes = 16;
// WAVE_FORMAT_EXTENSIBLE's sub-formats that JUCE reads, as stored: PCM, IEEE float, and PCM
// ambisonics.
constexpr juce::uint8 pcmGuid[guidBytes] = { 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71 };
constexpr juce::uint8 floatGuid[guidBytes] = { 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71 };
constexpr juce::uint8 ambisonicGuid[guidBytes] = { 0x01, 0x00, 0x00, 0x00, 0x21, 0x07, 0xd3, 0x11, 0x86, 0x44, 0xc8, 0xc1, 0xca, 0x00, 0x00, 0x00 };

constexpr auto riffName = Reader::fourCC ("RIFF");
constexpr auto rf64Name = Reader::fourCC ("RF64");
constexpr auto waveName = Reader::fourCC ("WAVE");
constexpr auto ds64Name = Reader::fourCC ("ds64");
constexpr auto formatName = Reader::fourCC ("fmt ");
constexpr auto dataName = Reader::fourCC ("data");
constexpr auto listName = Reader::fourCC ("LIST");
constexpr auto cueLabelsName = Reader::fourCC ("adtl");
constexpr auto labelName = Reader::fourCC ("labl");
constexpr auto noteName = Reader::fourCC ("note");
constexpr auto labelledTextName = Reader::fourCC ("ltxt");

// Pads with zeros to a fixed width, so tag 2 with 4 digits reads "0x0002".
juce::String hex (juce::uint32 value, int digits)
{
    return "0x" + juce::String::toHexString ((juce::int64) value).paddedLeft ('0', digits);
}
} // namespace

HVXRiffHeaderWalker::HVXRiffHeaderWalker (HVXHeaderByteReader& readerToUse)
    : HVXChunkWalker (readerToUse, { SizeOrder::littleEndian, Padding::afterOddSize, "format", "data", dataName })
{
}

juce::String HVXRiffHeaderWalker::readTop (juce::int64& chunksEnd)
{
    juce::uint32 name = 0, size = 0, form = 0;

    if (! reader.readBigEndian (name) || ! readSize (size) || ! reader.readBigEndian (form))
        return "it is shorter than a RIFF header";

    // The 32-bit size is ignored for RF64, where the ds64 chunk gives the real one. For plain RIFF
    // a size of 36 puts the end of the chunks at byte 44.
    if (name == rf64Name)
        isRf64 = true;
    else if (name == riffName)
        chunksEnd = riffSizeOrigin + size;
    else
        return "it is not a RIFF or RF64 file";

    if (form != waveName)
        return "its RIFF form is " + Reader::nameOf (form) + ", not 'WAVE'";

    return isRf64 ? readDs64 (chunksEnd) : juce::String();
}

juce::String HVXRiffHeaderWalker::readDs64 (juce::int64& chunksEnd)
{
    Chunk chunk;

    // The file's length is the limit here, because the end of the chunks is known only after this
    // chunk has been read.
    if (auto refusal = readChunkHeader (chunk, reader.getFileBytes()); refusal.isNotEmpty())
        return refusal;

    if (chunk.name != ds64Name)
        return "its RF64 header has no ds64 chunk first";

    if (chunk.size < ds64Bytes)
        return "its ds64 chunk has " + juce::String (chunk.size) + " bytes, fewer than " + juce::String (ds64Bytes);

    if (auto refusal = checkFits (chunk, reader.getFileBytes()); refusal.isNotEmpty())
        return refusal;

    juce::uint64 riffSize = 0, dataSize = 0;

    if (! reader.readLittleEndian (riffSize) || ! reader.readLittleEndian (dataSize))
        return "its ds64 chunk is cut short";

    // This has to come before the casts to signed 64 bits below; within the limit, adding the
    // 8-byte origin cannot overflow either.
    for (const auto size : { riffSize, dataSize })
        if (size > (juce::uint64) maxRf64SizeBytes)
            return "its RF64 size of " + juce::String (size) + " bytes is beyond what a 64-bit position holds";

    chunksEnd = riffSizeOrigin + (juce::int64) riffSize;
    rf64DataBytes = dataSize;
    // Skips what is left of the chunk, such as the sample count and the table, without moving past
    // the end of the file.
    reader.seek (juce::jmin (endOf (chunk), reader.getFileBytes()));
    return {};
}

// The chunk is taken by reference, so a data size replaced from ds64 also changes the caller's
// copy.
juce::String HVXRiffHeaderWalker::visit (Chunk& chunk)
{
    if (chunk.name == dataName)
    {
        // JUCE's reader takes an RF64 data chunk's size from the ds64 chunk, unless that says 0.
        if (isRf64 && rf64DataBytes > 0)
            chunk.size = rf64DataBytes;

        return takeData (chunk);
    }

    if (chunk.name == formatName)
        return readFormat (chunk);

    if (chunk.name == listName)
        return walkCueLabels (chunk);

    return {};
}

juce::String HVXRiffHeaderWalker::readFormat (const Chunk& chunk)
{
    if (auto refusal = takeFormat (chunk, minFormatBytes); refusal.isNotEmpty())
        return refusal;

    // These two are read only to move the position on to the bit depth; their values are not
    // checked.
    juce::uint32 bytesPerSecond = 0;
    juce::uint16 blockAlign = 0;

    if (! reader.readLittleEndian (formatTag) || ! reader.readLittleEndian (format.numChannels)
        || ! reader.readLittleEndian (format.sampleRate) || ! reader.readLittleEndian (bytesPerSecond)
        || ! reader.readLittleEndian (blockAlign) || ! reader.readLittleEndian (format.bitsPerSample))
        return "its format chunk is cut short";

    // Provisional for the extensible tag: readExtensible sets it again from the sub-format, which
    // is why the encoding is checked last.
    format.isFloat = formatTag == floatTag;

    if (formatTag == extensibleTag)
        if (auto refusal = readExtensible (chunk); refusal.isNotEmpty())
            return refusal;

    return checkEncoding();
}

// Carries on at byte 16 of the chunk, where readFormat stopped, so it must run directly after the
// plain fields are read.
juce::String HVXRiffHeaderWalker::readExtensible (const Chunk& chunk)
{
    if (chunk.size < extensibleFormatBytes)
        return "its extensible format chunk has " + juce::String (chunk.size) + " bytes, fewer than " + juce::String (extensibleFormatBytes);

    juce::uint16 extraBytes = 0, validBits = 0;
    juce::uint32 channelMask = 0;
    juce::uint8 subFormat[guidBytes] {};

    if (! reader.readLittleEndian (extraBytes) || ! reader.readLittleEndian (validBits) || ! reader.readLittleEndian (channelMask)
        || ! reader.readBytes (subFormat, guidBytes))
        return "its format chunk is cut short";

    if ((channelMask & ~definedSpeakerMask) != 0)
        return "its channel mask " + hex (channelMask, 8) + " names speakers that WAVE_FORMAT_EXTENSIBLE does not define";

    const auto named = (unsigned int) std::popcount (channelMask);

    // The first comparison keeps the unsigned subtraction from wrapping when the mask names more
    // speakers than there are channels. With a mask of 0x3, which names two, 130 channels leave
    // 128 unnamed and pass; 131 are refused.
    if (format.numChannels > named && format.numChannels - named > maxUnnamedChannels)
        return "its channel mask leaves " + juce::String (format.numChannels - named) + " channels unnamed (at most "
               + juce::String (maxUnnamedChannels) + " are read)";

    const auto is = [&subFormat] (const juce::uint8 (&guid)[guidBytes]) { return std::equal (guid, guid + guidBytes, subFormat); };

    if (! is (pcmGuid) && ! is (floatGuid) && ! is (ambisonicGuid))
        return "its extensible sub-format is neither PCM nor floating point";

    // Ambisonic audio counts as integer PCM here.
    format.isFloat = is (floatGuid);
    return {};
}

juce::String HVXRiffHeaderWalker::checkEncoding() const
{
    // The extensible tag passes because readExtensible has already checked the sub-format.
    if (formatTag != pcmTag && formatTag != floatTag && formatTag != extensibleTag)
        return "its encoding (format tag " + hex (formatTag, 4) + ") is neither PCM nor floating point";

    return checkSampleEncoding();
}

juce::String HVXRiffHeaderWalker::takeData (const Chunk& chunk)
{
    if (auto refusal = checkFirstAudio(); refusal.isNotEmpty())
        return refusal;

    // Without the format the size of a frame is unknown, so the audio could not be interpreted.
    if (! hasFormat)
        return "its data chunk comes before its format chunk";

    takeAudio (chunk, 0);
    return {};
}

juce::String HVXRiffHeaderWalker::walkCueLabels (const Chunk& list)
{
    juce::uint32 type = 0;

    // A list of another type, or one too short to name its type, is accepted unread. Otherwise the
    // position is now at the first sub-chunk, where the nested walk starts.
    if (list.size < listTypeBytes || ! reader.readBigEndian (type) || type != cueLabelsName)
        return {};

    // As JUCE's reader walks it: up to the list's end and its pad byte.
    const auto end = juce::jmin (endOf (list), reader.getFileBytes());
    return walkChunks ({ end, end, std::nullopt }, checkCueLabel);
}

juce::String HVXRiffHeaderWalker::checkCueLabel (const Chunk& label)
{
    // A "labl" of 3 bytes or an "ltxt" of 19 is refused; a sub-chunk with another name has a
    // minimum of 0 and passes at any size.
    const auto minBytes = label.name == labelledTextName                        ? labelledTextBytes
                          : (label.name == labelName || label.name == noteName) ? labelBytes
                                                                                : 0;

    if (label.size < minBytes)
        return "its cue label " + Reader::nameOf (label.name) + " has " + juce::String (label.size) + " bytes, fewer than "
               + juce::String (minBytes);

    return {};
}

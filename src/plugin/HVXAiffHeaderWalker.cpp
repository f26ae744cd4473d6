#include "plugin/HVXAiffHeaderWalker.h"

#include <algorithm>
#include <iterator>
#include <limits>

namespace
{
using Reader = HVXHeaderByteReader;

// "FORM" and its size: what the FORM size counts from.
constexpr juce::int64 formSizeOrigin = 8;
// JUCE's reader takes the FORM size as a signed 32-bit number.
constexpr juce::uint32 maxFormSize = (juce::uint32) std::numeric_limits<juce::int32>::max();
// Channels, frames, bits and the 80-bit rate; a compression type follows in AIFF-C.
constexpr juce::uint64 commonBytes = 18;
constexpr int extendedRateBytes = 10;
// The offset and block size before the sound data.
constexpr juce::uint64 soundDataHeaderBytes = 8;
constexpr juce::uint64 countBytes = 2;
// A marker: identifier, position and a padded Pascal string of at least its count byte; a comment:
// time stamp, marker and text length.
constexpr juce::int64 minMarkerBytes = 8;
constexpr juce::int64 minCommentBytes = 8;
constexpr juce::uint64 versionBytes = 4;
constexpr juce::uint32 aiffCVersion = 0xa2805140;
// JUCE's reader skips four bytes of a category chunk before its tags.
constexpr juce::uint64 categoryHeaderBytes = 4;
constexpr int categoryTailBytes = 2;
constexpr unsigned int floatBits = 32;

// JUCE's reader takes an 80-bit rate only with an exponent from 2^1 to 2^29 (its shift of the top
// 32 bits of the mantissa stays within range); anything else leaves it without a rate.
constexpr int minRateExponent = 0x4000;
constexpr int maxRateExponent = 0x401c;
constexpr int rateShiftBase = 16414;

constexpr auto formName = Reader::fourCC ("FORM");
constexpr auto aiffName = Reader::fourCC ("AIFF");
constexpr auto aiffCName = Reader::fourCC ("AIFC");
constexpr auto commonName = Reader::fourCC ("COMM");
constexpr auto soundDataName = Reader::fourCC ("SSND");
constexpr auto markerName = Reader::fourCC ("MARK");
constexpr auto commentName = Reader::fourCC ("COMT");
constexpr auto versionName = Reader::fourCC ("FVER");
constexpr auto categoryName = Reader::fourCC ("cate");

// The compression types JUCE reads: big-endian PCM, little-endian PCM and big-endian floats.
constexpr juce::uint32 pcmTypes[] = { Reader::fourCC ("NONE"), Reader::fourCC ("twos"), Reader::fourCC ("sowt") };
constexpr juce::uint32 floatTypes[] = { Reader::fourCC ("fl32"), Reader::fourCC ("FL32") };

bool isPcmBitDepth (unsigned int bits) noexcept
{
    return bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// As JUCE's reader moves on: past the body, then to the next even position.
juce::int64 endOf (juce::int64 start, juce::uint64 size) noexcept
{
    const auto end = start + (juce::int64) size;
    return end + (end & 1);
}
} // namespace

HVXAiffHeaderWalker::HVXAiffHeaderWalker (HVXHeaderByteReader& readerToUse)
    : HVXChunkWalker (readerToUse, SizeOrder::bigEndian)
{
}

juce::String HVXAiffHeaderWalker::walk (HVXSampleHeaderWalker::Header& header)
{
    if (auto refusal = readTop(); refusal.isNotEmpty())
        return refusal;

    if (auto refusal = walkChunks(); refusal.isNotEmpty())
        return refusal;

    if (! hasCommon)
        return "it has no COMM chunk";

    if (! hasSoundData)
        return "it has no SSND chunk";

    const auto bytesPerFrame = (juce::int64) numChannels * bitsPerSample / 8;
    const auto framesInFile = bytesPerFrame > 0 ? audioBytesInFile / bytesPerFrame : 0;
    header = { (double) sampleRate, numChannels, bitsPerSample, isFloat, juce::jmin ((juce::int64) commonFrames, framesInFile) };
    return {};
}

juce::String HVXAiffHeaderWalker::readTop()
{
    juce::uint32 name = 0, size = 0, form = 0;

    if (! reader.readBigEndian (name) || ! reader.readBigEndian (size) || ! reader.readBigEndian (form))
        return "it is shorter than an AIFF header";

    if (name != formName)
        return "it is not an AIFF file";

    if (size > maxFormSize)
        return "its FORM size of " + juce::String (size) + " bytes is beyond " + juce::String (maxFormSize);

    if (form != aiffName && form != aiffCName)
        return "its FORM type is " + Reader::nameOf (form) + ", not 'AIFF' or 'AIFC'";

    formEnd = formSizeOrigin + size;
    return {};
}

juce::String HVXAiffHeaderWalker::walkChunks()
{
    const auto end = juce::jmin (formEnd, reader.getFileBytes());

    while (reader.getPosition() < end)
    {
        Chunk chunk;

        if (auto refusal = countChunk(); refusal.isNotEmpty())
            return refusal;

        if (auto refusal = readChunkHeader (chunk, reader.getFileBytes()); refusal.isNotEmpty())
            return refusal;

        if (auto refusal = visit (chunk); refusal.isNotEmpty())
            return refusal;

        const auto next = endOf (chunk.start, chunk.size);

        // The last chunk: sound data cut short, or an odd chunk whose pad byte the file lacks.
        if (next >= reader.getFileBytes())
            break;

        reader.seek (next);
    }

    return {};
}

juce::String HVXAiffHeaderWalker::visit (const Chunk& chunk)
{
    if (chunk.name == soundDataName)
        return takeSoundData (chunk);

    if (auto refusal = checkFits (chunk, reader.getFileBytes()); refusal.isNotEmpty())
        return refusal;

    if (chunk.name == commonName)
        return readCommon (chunk);

    if (chunk.name == markerName)
        return checkEntries (chunk, minMarkerBytes);

    if (chunk.name == commentName)
        return checkEntries (chunk, minCommentBytes);

    if (chunk.name == versionName)
        return checkVersion (chunk);

    if (chunk.name == categoryName)
        return checkCategories (chunk);

    return {};
}

juce::String HVXAiffHeaderWalker::readCommon (const Chunk& chunk)
{
    if (hasCommon)
        return "it has more than one COMM chunk";

    if (chunk.size < commonBytes)
        return "its COMM chunk has " + juce::String (chunk.size) + " bytes, fewer than " + juce::String (commonBytes);

    hasCommon = true;

    if (! reader.readBigEndian (numChannels) || ! reader.readBigEndian (commonFrames) || ! reader.readBigEndian (bitsPerSample))
        return "its COMM chunk is cut short";

    if (auto refusal = readRate(); refusal.isNotEmpty())
        return refusal;

    if (auto refusal = readCompression (chunk); refusal.isNotEmpty())
        return refusal;

    return checkEncoding();
}

juce::String HVXAiffHeaderWalker::readRate()
{
    juce::uint8 rate[extendedRateBytes] {};

    if (! reader.readBytes (rate, extendedRateBytes))
        return "its COMM chunk is cut short";

    const auto exponent = (int) juce::ByteOrder::bigEndianShort (rate);

    if (exponent < minRateExponent || exponent > maxRateExponent)
        return "its sample rate is not a number JUCE's reader takes";

    sampleRate = juce::ByteOrder::bigEndianInt (rate + 2) >> (rateShiftBase - exponent);
    return {};
}

juce::String HVXAiffHeaderWalker::readCompression (const Chunk& chunk)
{
    // Plain AIFF has no compression type, and JUCE's reader reads none from a COMM chunk too short
    // for one.
    if (chunk.size <= commonBytes)
        return {};

    juce::uint32 type = 0;

    if (! reader.readBigEndian (type))
        return "its COMM chunk is cut short";

    const auto isOneOf = [type] (const auto& types) { return std::find (std::begin (types), std::end (types), type) != std::end (types); };
    isFloat = isOneOf (floatTypes);

    if (! isFloat && ! isOneOf (pcmTypes))
        return "its compression " + Reader::nameOf (type) + " is neither PCM nor floating point";

    return {};
}

juce::String HVXAiffHeaderWalker::checkEncoding() const
{
    if (isFloat && bitsPerSample != floatBits)
        return "its format says floating-point samples of " + juce::String (bitsPerSample) + " bits (they are "
               + juce::String (floatBits) + ")";

    if (! isFloat && ! isPcmBitDepth (bitsPerSample))
        return "its PCM samples are " + juce::String (bitsPerSample) + " bits (8, 16, 24 or 32 are read)";

    return {};
}

juce::String HVXAiffHeaderWalker::takeSoundData (const Chunk& chunk)
{
    if (hasSoundData)
        return "it has more than one SSND chunk";

    juce::uint32 offset = 0, blockSize = 0;

    if (chunk.size < soundDataHeaderBytes || ! reader.readBigEndian (offset) || ! reader.readBigEndian (blockSize))
        return "its SSND chunk is cut short";

    if (offset > chunk.size - soundDataHeaderBytes)
        return "its SSND offset of " + juce::String (offset) + " bytes lies beyond its chunk";

    // Only the last chunk can run past the end: what the file holds of it is read.
    hasSoundData = true;
    const auto inFile = juce::jmin ((juce::int64) chunk.size, reader.getFileBytes() - chunk.start);
    audioBytesInFile = juce::jmax ((juce::int64) 0, inFile - (juce::int64) soundDataHeaderBytes - (juce::int64) offset);
    return {};
}

juce::String HVXAiffHeaderWalker::checkEntries (const Chunk& chunk, juce::int64 minEntryBytes)
{
    juce::uint16 count = 0;

    if (chunk.size < countBytes || ! reader.readBigEndian (count))
        return "its " + Reader::nameOf (chunk.name) + " chunk is cut short";

    if ((juce::int64) count * minEntryBytes > (juce::int64) (chunk.size - countBytes))
        return "its " + Reader::nameOf (chunk.name) + " chunk claims " + juce::String (count) + " entries, more than its "
               + juce::String (chunk.size) + " bytes hold";

    return {};
}

juce::String HVXAiffHeaderWalker::checkVersion (const Chunk& chunk)
{
    juce::uint32 version = 0;

    if (chunk.size < versionBytes || ! reader.readBigEndian (version))
        return "its FVER chunk is cut short";

    if (version != 0 && version != aiffCVersion)
        return "its AIFF-C version " + juce::String::toHexString ((juce::int64) version) + " is unknown";

    return {};
}

juce::String HVXAiffHeaderWalker::checkCategories (const Chunk& chunk)
{
    if (chunk.size < categoryHeaderBytes)
        return "its 'cate' chunk is cut short";

    // JUCE's reader looks at up to three bytes where a tag may start without checking that they lie
    // within the chunk; its last tag ending in zero bytes keeps that look inside.
    const auto tailBytes = (int) juce::jmin ((juce::uint64) categoryTailBytes, chunk.size - categoryHeaderBytes);
    juce::uint8 tail[categoryTailBytes] {};

    if (! reader.seek (chunk.start + (juce::int64) chunk.size - tailBytes) || ! reader.readBytes (tail, tailBytes))
        return "its 'cate' chunk is cut short";

    if (std::any_of (tail, tail + tailBytes, [] (juce::uint8 byte) { return byte != 0; }))
        return "its 'cate' chunk does not end its last tag with zero bytes";

    return {};
}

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

} // namespace

HVXAiffHeaderWalker::HVXAiffHeaderWalker (HVXHeaderByteReader& readerToUse)
    : HVXChunkWalker (readerToUse, { SizeOrder::bigEndian, Padding::toEvenPosition, "COMM", "SSND", soundDataName })
{
}

juce::String HVXAiffHeaderWalker::readTop (juce::int64& chunksEnd)
{
    juce::uint32 name = 0, size = 0, form = 0;

    if (! reader.readBigEndian (name) || ! readSize (size) || ! reader.readBigEndian (form))
        return "it is shorter than an AIFF header";

    if (name != formName)
        return "it is not an AIFF file";

    if (size > maxFormSize)
        return "its FORM size of " + juce::String (size) + " bytes is beyond " + juce::String (maxFormSize);

    if (form != aiffName && form != aiffCName)
        return "its FORM type is " + Reader::nameOf (form) + ", not 'AIFF' or 'AIFC'";

    chunksEnd = formSizeOrigin + size;
    return {};
}

juce::String HVXAiffHeaderWalker::visit (Chunk& chunk)
{
    if (chunk.name == soundDataName)
        return takeSoundData (chunk);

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
    if (auto refusal = takeFormat (chunk, commonBytes); refusal.isNotEmpty())
        return refusal;

    juce::uint32 commonFrames = 0;

    if (! reader.readBigEndian (format.numChannels) || ! reader.readBigEndian (commonFrames) || ! reader.readBigEndian (format.bitsPerSample))
        return "its COMM chunk is cut short";

    claimedFrames = commonFrames;

    if (auto refusal = readRate(); refusal.isNotEmpty())
        return refusal;

    if (auto refusal = readCompression (chunk); refusal.isNotEmpty())
        return refusal;

    return checkSampleEncoding();
}

juce::String HVXAiffHeaderWalker::readRate()
{
    juce::uint8 rate[extendedRateBytes] {};

    if (! reader.readBytes (rate, extendedRateBytes))
        return "its COMM chunk is cut short";

    const auto exponent = (int) juce::ByteOrder::bigEndianShort (rate);

    if (exponent < minRateExponent || exponent > maxRateExponent)
        return "its sample rate is not a number JUCE's reader takes";

    format.sampleRate = juce::ByteOrder::bigEndianInt (rate + 2) >> (rateShiftBase - exponent);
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
    format.isFloat = isOneOf (floatTypes);

    if (! format.isFloat && ! isOneOf (pcmTypes))
        return "its compression " + Reader::nameOf (type) + " is neither PCM nor floating point";

    return {};
}

juce::String HVXAiffHeaderWalker::takeSoundData (const Chunk& chunk)
{
    if (auto refusal = checkFirstAudio(); refusal.isNotEmpty())
        return refusal;

    juce::uint32 offset = 0, blockSize = 0;

    if (chunk.size < soundDataHeaderBytes || ! reader.readBigEndian (offset) || ! reader.readBigEndian (blockSize))
        return "its SSND chunk is cut short";

    if (offset > chunk.size - soundDataHeaderBytes)
        return "its SSND offset of " + juce::String (offset) + " bytes lies beyond its chunk";

    takeAudio (chunk, (juce::int64) soundDataHeaderBytes + offset);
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

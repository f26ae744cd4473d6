/*
 * Walks the chunks of a sample file's header and gathers its format and the audio bytes really
 * present. walk reads the container's top, then sends each chunk through counting, header and fit
 * checks to the container's visit, which records what it finds through takeFormat and takeAudio.
 * The first non-empty string stops everything and is the refusal. The counts and flags gathered
 * are not reset by walk, so an object serves one walk.
 */
#include "plugin/HVXChunkWalker.h"

namespace
{
constexpr unsigned int floatBits = 32;

bool isPcmBitDepth (unsigned int bits) noexcept
{
    return bits == 8 || bits == 16 || bits == 24 || bits == 32;
}
} // namespace

HVXChunkWalker::HVXChunkWalker (HVXHeaderByteReader& readerToUse, const Layout& layoutToUse)
    : reader (readerToUse), layout (layoutToUse)
{
}

juce::String HVXChunkWalker::walk (HVXSampleHeaderWalker::Header& header)
{
    juce::int64 chunksEnd = 0;

    if (auto refusal = readTop (chunksEnd); refusal.isNotEmpty())
        return refusal;

    // JUCE's readers take a chunk that starts before the end the container's header gives from the
    // file, wherever the chunk ends.
    const auto fileBytes = reader.getFileBytes();
    // With a container end of 50 in an 80-byte file, a chunk starting at 48 may run to 80; with an
    // end of 100, both limits are 80.
    const Span topLevel { juce::jmin (chunksEnd, fileBytes), fileBytes, layout.audioName };

    if (auto refusal = walkChunks (topLevel, [this] (Chunk& chunk) { return visit (chunk); }); refusal.isNotEmpty())
        return refusal;

    // Checked only after the walk, so the format and audio chunks may come in either order.
    if (! hasFormat)
        return juce::String ("it has no ") + layout.formatChunk + " chunk";

    if (! hasAudio)
        return juce::String ("it has no ") + layout.audioChunk + " chunk";

    // Stereo at 24 bits makes 6 bytes a frame, so 1000 audio bytes give 166 frames and the partial
    // one is dropped. Zero channels would give 0 here, hence the guard on the division.
    const auto bytesPerFrame = (juce::int64) format.numChannels * format.bitsPerSample / 8;
    const auto framesInFile = bytesPerFrame > 0 ? audioBytesInFile / bytesPerFrame : 0;
    header = { (double) format.sampleRate, format.numChannels, format.bitsPerSample, format.isFloat, juce::jmin (claimedFrames, framesInFile) };
    return {};
}

juce::String HVXChunkWalker::walkChunks (const Span& span, const Visit& visitChunk)
{
    while (reader.getPosition() < span.end)
    {
        Chunk chunk;

        if (auto refusal = countChunk(); refusal.isNotEmpty())
            return refusal;

        if (auto refusal = readChunkHeader (chunk, span.room); refusal.isNotEmpty())
            return refusal;

        // An empty mayOverrun equals no name, so in such a run every chunk must fit.
        if (chunk.name != span.mayOverrun)
        {
            if (auto refusal = checkFits (chunk, span.room); refusal.isNotEmpty())
                return refusal;
        }

        // Runs before endOf, because the visit may change the chunk's size and with it where the
        // walk goes next.
        if (auto refusal = visitChunk (chunk); refusal.isNotEmpty())
            return refusal;

        // A chunk that reaches the end of the room is the last: audio cut short, or an odd chunk
        // whose pad byte the file lacks.
        if (const auto next = endOf (chunk); next >= span.room || ! reader.seek (next))
            break;
    }

    return {};
}

bool HVXChunkWalker::readSize (juce::uint32& size)
{
    return layout.sizeOrder == SizeOrder::littleEndian ? reader.readLittleEndian (size) : reader.readBigEndian (size);
}

juce::String HVXChunkWalker::readChunkHeader (Chunk& chunk, juce::int64 end)
{
    const auto at = reader.getPosition();
    juce::uint32 name = 0, size = 0;

    if (end - at < chunkHeaderBytes || ! reader.readBigEndian (name) || ! readSize (size))
        return "a chunk header at byte " + juce::String (at) + " is cut short";

    chunk = { name, size, reader.getPosition() };
    return {};
}

juce::String HVXChunkWalker::checkFits (const Chunk& chunk, juce::int64 end) const
{
    const auto room = end - chunk.start;

    // The room is raised to 0 before the cast, as a negative one would turn into a huge unsigned
    // number and let any size pass.
    if (chunk.size <= (juce::uint64) juce::jmax ((juce::int64) 0, room))
        return {};

    return "its " + HVXHeaderByteReader::nameOf (chunk.name) + " chunk at byte " + juce::String (chunk.start - chunkHeaderBytes)
           + " claims " + juce::String (chunk.size) + " bytes where " + juce::String (room) + " remain";
}

juce::int64 HVXChunkWalker::endOf (const Chunk& chunk) const noexcept
{
    const auto end = chunk.start + (juce::int64) chunk.size;

    // The two rules differ when a body starts at an odd position: 5 bytes from 21 end at 26, which
    // this rule moves to 27 and the other leaves at 26.
    if (layout.padding == Padding::afterOddSize)
        return end + (juce::int64) (chunk.size & 1);

    return end + (end & 1);
}

juce::String HVXChunkWalker::takeFormat (const Chunk& chunk, juce::uint64 minBytes)
{
    if (hasFormat)
        return juce::String ("it has more than one ") + layout.formatChunk + " chunk";

    if (chunk.size < minBytes)
        return juce::String ("its ") + layout.formatChunk + " chunk has " + juce::String (chunk.size) + " bytes, fewer than "
               + juce::String (minBytes);

    // Set only once the size has passed; the caller still has to read the fields into format.
    hasFormat = true;
    return {};
}

juce::String HVXChunkWalker::checkSampleEncoding() const
{
    if (format.isFloat && format.bitsPerSample != floatBits)
        return "its format says floating-point samples of " + juce::String (format.bitsPerSample) + " bits (they are "
               + juce::String (floatBits) + ")";

    if (! format.isFloat && ! isPcmBitDepth (format.bitsPerSample))
        return "its PCM samples are " + juce::String (format.bitsPerSample) + " bits (8, 16, 24 or 32 are read)";

    return {};
}

juce::String HVXChunkWalker::checkFirstAudio() const
{
    if (hasAudio)
        return juce::String ("it has more than one ") + layout.audioChunk + " chunk";

    return {};
}

void HVXChunkWalker::takeAudio (const Chunk& chunk, juce::int64 leadingBytes)
{
    hasAudio = true;
    // A chunk claiming 1000 bytes with 600 left in the file and 8 leading bytes yields 592. One
    // shorter than its leading bytes yields 0.
    const auto inFile = juce::jmin ((juce::int64) chunk.size, reader.getFileBytes() - chunk.start);
    audioBytesInFile = juce::jmax ((juce::int64) 0, inFile - leadingBytes);
}

juce::String HVXChunkWalker::countChunk()
{
    // The count belongs to the object, not the run, so chunks in a nested walkChunks use up the
    // same limit.
    if (++numChunks > HVXSampleHeaderWalker::maxChunks)
        return "it has more than " + juce::String (HVXSampleHeaderWalker::maxChunks) + " chunks";

    return {};
}

#include "plugin/HVXChunkWalker.h"

#include "plugin/HVXSampleHeaderWalker.h"

HVXChunkWalker::HVXChunkWalker (HVXHeaderByteReader& readerToUse, SizeOrder order)
    : reader (readerToUse), sizeOrder (order)
{
}

juce::String HVXChunkWalker::readChunkHeader (Chunk& chunk, juce::int64 end)
{
    const auto at = reader.getPosition();
    juce::uint32 name = 0, size = 0;
    const auto readSize = [this, &size] { return sizeOrder == SizeOrder::littleEndian ? reader.readLittleEndian (size) : reader.readBigEndian (size); };

    if (end - at < chunkHeaderBytes || ! reader.readBigEndian (name) || ! readSize())
        return "a chunk header at byte " + juce::String (at) + " is cut short";

    chunk = { name, size, reader.getPosition() };
    return {};
}

juce::String HVXChunkWalker::checkFits (const Chunk& chunk, juce::int64 end) const
{
    const auto room = end - chunk.start;

    if (chunk.size <= (juce::uint64) juce::jmax ((juce::int64) 0, room))
        return {};

    return "its " + HVXHeaderByteReader::nameOf (chunk.name) + " chunk at byte " + juce::String (chunk.start - chunkHeaderBytes)
           + " claims " + juce::String (chunk.size) + " bytes where " + juce::String (room) + " remain";
}

juce::String HVXChunkWalker::countChunk()
{
    if (++numChunks > HVXSampleHeaderWalker::maxChunks)
        return "it has more than " + juce::String (HVXSampleHeaderWalker::maxChunks) + " chunks";

    return {};
}

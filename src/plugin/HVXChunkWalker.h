#pragma once

#include "plugin/HVXHeaderByteReader.h"

// What the RIFF and AIFF header walks share: a chunk's header read and checked against the room
// it has, and the count of chunks visited (see HVXSampleHeaderWalker::maxChunks).
class HVXChunkWalker
{
protected:
    enum class SizeOrder
    {
        littleEndian, // RIFF
        bigEndian     // AIFF
    };

    struct Chunk
    {
        juce::uint32 name = 0;
        juce::uint64 size = 0; // as claimed
        juce::int64 start = 0; // of the body, after the chunk header
    };

    static constexpr juce::int64 chunkHeaderBytes = 8;

    HVXChunkWalker (HVXHeaderByteReader& reader, SizeOrder sizeOrder);
    ~HVXChunkWalker() = default;

    // Reads the header of a chunk at the position, which must lie wholly before `end`.
    juce::String readChunkHeader (Chunk& chunk, juce::int64 end);
    // Empty when the chunk's body lies wholly before `end`, else why not.
    juce::String checkFits (const Chunk& chunk, juce::int64 end) const;
    // Counts one more chunk; refuses the one past the limit.
    juce::String countChunk();

    HVXHeaderByteReader& reader;

private:
    const SizeOrder sizeOrder;
    int numChunks = 0;

    JUCE_DECLARE_NON_COPYABLE (HVXChunkWalker)
};

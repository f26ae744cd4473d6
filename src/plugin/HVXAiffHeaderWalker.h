#pragma once

#include "plugin/HVXChunkWalker.h"
#include "plugin/HVXSampleHeaderWalker.h"

// The header walk of an AIFF or AIFF-C file (see HVXSampleHeaderWalker), visiting the chunks JUCE's
// AIFF reader visits, with its padding rule, so that what it accepts is what that reader will parse:
// - every chunk lies within the file; only the sound data chunk, when it is the last, may claim more
//   than the file holds (a recording cut short);
// - one COMM chunk and one SSND chunk, the COMM chunk with a rate JUCE can read, PCM of 8, 16, 24 or
//   32 bits or 32-bit floats; the marker and comment chunks hold the entries they claim.
class HVXAiffHeaderWalker : private HVXChunkWalker
{
public:
    explicit HVXAiffHeaderWalker (HVXHeaderByteReader& reader);

    // Walks the header from the reader's start; answers why it is refused, or empty with `header`
    // filled in.
    juce::String walk (HVXSampleHeaderWalker::Header& header);

private:
    juce::String readTop();
    juce::String walkChunks();
    juce::String visit (const Chunk& chunk);
    juce::String readCommon (const Chunk& chunk);
    juce::String readRate();
    juce::String readCompression (const Chunk& chunk);
    juce::String checkEncoding() const;
    juce::String takeSoundData (const Chunk& chunk);
    juce::String checkEntries (const Chunk& chunk, juce::int64 minEntryBytes);
    juce::String checkVersion (const Chunk& chunk);
    juce::String checkCategories (const Chunk& chunk);

    juce::int64 formEnd = 0;
    bool hasCommon = false, hasSoundData = false, isFloat = false;
    juce::uint16 numChannels = 0, bitsPerSample = 0;
    juce::uint32 commonFrames = 0, sampleRate = 0;
    juce::int64 audioBytesInFile = 0;
};

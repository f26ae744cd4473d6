#pragma once

#include "plugin/HVXChunkWalker.h"
#include "plugin/HVXSampleHeaderWalker.h"

// The header walk of an AIFF or AIFF-C file (see HVXSampleHeaderWalker), visiting the chunks JUCE's
// AIFF reader visits, with its padding rule, so that what it accepts is what that reader will parse:
// - every chunk lies within the file; only the sound data chunk, when it is the last, may claim more
//   than the file holds (a recording cut short);
// - one COMM chunk and one SSND chunk, the COMM chunk with a rate JUCE can read, PCM of 8, 16, 24 or
//   32 bits or 32-bit floats; the marker and comment chunks hold the entries they claim.
class HVXAiffHeaderWalker final : private HVXChunkWalker
{
public:
    explicit HVXAiffHeaderWalker (HVXHeaderByteReader& reader);

    using HVXChunkWalker::walk;

private:
    [[nodiscard]] juce::String readTop (juce::int64& chunksEnd) override;
    [[nodiscard]] juce::String visit (Chunk& chunk) override;
    [[nodiscard]] juce::String readCommon (const Chunk& chunk);
    [[nodiscard]] juce::String readRate();
    [[nodiscard]] juce::String readCompression (const Chunk& chunk);
    [[nodiscard]] juce::String takeSoundData (const Chunk& chunk);
    [[nodiscard]] juce::String checkEntries (const Chunk& chunk, juce::int64 minEntryBytes);
    [[nodiscard]] juce::String checkVersion (const Chunk& chunk);
    [[nodiscard]] juce::String checkCategories (const Chunk& chunk);
};

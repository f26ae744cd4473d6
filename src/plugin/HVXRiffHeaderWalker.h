#pragma once

#include "plugin/HVXChunkWalker.h"
#include "plugin/HVXSampleHeaderWalker.h"

#include <limits>

// The header walk of a RIFF or RF64 WAVE file (see HVXSampleHeaderWalker), visiting the chunks JUCE's
// WAV reader visits, in its order and with its padding rule, so that what it accepts is what that
// reader will parse:
// - every chunk lies within the file, and so do the sub-chunks of a LIST of cue labels; only the
//   data chunk, when it is the last, may claim more than the file holds (a recording cut short);
// - RF64 has its ds64 chunk first, and sizes a 64-bit position can hold;
// - one format chunk, before the one data chunk; PCM of 8, 16, 24 or 32 bits or 32-bit floats, plain
//   or WAVE_FORMAT_EXTENSIBLE with a known sub-format and a channel mask of defined speakers only.
class HVXRiffHeaderWalker final : private HVXChunkWalker
{
public:
    explicit HVXRiffHeaderWalker (HVXHeaderByteReader& reader);

    using HVXChunkWalker::walk;

    // The largest RF64 size taken: JUCE's reader adds its position to sizes in signed 64 bits, so
    // a size at or near 2^63 would overflow there; no storage comes within a terabyte of this.
    static constexpr juce::int64 maxRf64SizeBytes = std::numeric_limits<juce::int64>::max() - (juce::int64 (1) << 40);

    // The speaker positions WAVE_FORMAT_EXTENSIBLE defines (front left to top back right).
    static constexpr juce::uint32 definedSpeakerMask = 0x3ffff;
    // JUCE numbers channels a mask leaves unnamed as discrete channel types, of which its enum holds
    // 128; more would be values outside it.
    static constexpr unsigned int maxUnnamedChannels = 128;

private:
    [[nodiscard]] juce::String readTop (juce::int64& chunksEnd) override;
    [[nodiscard]] juce::String readDs64 (juce::int64& chunksEnd);
    [[nodiscard]] juce::String visit (Chunk& chunk) override;
    [[nodiscard]] juce::String readFormat (const Chunk& chunk);
    [[nodiscard]] juce::String readExtensible (const Chunk& chunk);
    [[nodiscard]] juce::String checkEncoding() const;
    [[nodiscard]] juce::String takeData (const Chunk& chunk);
    [[nodiscard]] juce::String walkCueLabels (const Chunk& list);
    [[nodiscard]] static juce::String checkCueLabel (const Chunk& label);

    bool isRf64 = false;
    juce::uint64 rf64DataBytes = 0; // the data size the ds64 chunk gives
    juce::uint16 formatTag = 0;
};

#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// Keeps malformed MP3 data from driving JUCE 7.0.5's decoder out of bounds. Its layer-3 decoder
// applies intensity stereo with band limits taken from the frame's own data, and a malformed frame
// drives it past the end of its 576-value arrays (undefined behaviour: memory beyond them is read
// and written).
//
// Which bytes the decoder takes for a frame header depends on how it scans (through a buffer of
// its own, resynchronising on anything that looks like a header), so checking the file in place
// cannot tell which headers it will act on. Instead the guard rebuilds the stream the decoder is
// given: only whole frames of one layer, sample rate and channel count, back to back from the
// first byte, none in free format (whose length the decoder guesses), without tags before, between
// or after them, and with the intensity-stereo flag cleared in every header. Over such a stream the
// decoder steps from header to header exactly as the guard did, and never applies intensity
// stereo; such a frame is decoded as plain (or mid/side) stereo. Common encoders never write
// intensity stereo, so real files decode as before.
class HVXMp3HeaderGuard
{
public:
    // The decoder reads the first 194 bytes of a stream to look for a VBR tag; a stream shorter
    // than that would make it read memory it never filled.
    static constexpr size_t minStreamBytes = 194;

    struct Result
    {
        juce::MemoryBlock frames; // the stream to decode; empty when there is none
        int numFrames = 0;
        int numNeutralised = 0; // headers whose intensity-stereo flag was cleared
    };

    // The frames of `bytes` rebuilt as above.
    static Result rebuild (const juce::MemoryBlock& bytes);

    // The length in bytes of the frame whose header is at `header` (header included), as the
    // decoder computes it; 0 when the decoder would not take it for a header of `layer` (any layer
    // when 0) or it is in free format.
    static int frameLength (const juce::uint8* header, int layer) noexcept;

    // Whether the four bytes are a layer-3 header with intensity stereo; and the same header with
    // that flag cleared (mid/side stays).
    static bool asksForIntensityStereo (const juce::uint8* header) noexcept;
    static void clearIntensityStereo (juce::uint8* header) noexcept;

private:
    HVXMp3HeaderGuard() = delete;
};

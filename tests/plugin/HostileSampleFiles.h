#pragma once

#include <juce_core/juce_core.h>

#include <initializer_list>
#include <optional>

// Hand-made WAV, RF64 and AIFF files, chunk by chunk, so that a test can make every size, field and
// padding a hostile file may have. Audio frames follow one pattern whatever the encoding: the value
// patternValue (frame, channel) / 128 once decoded.
namespace varnel::test::hostile
{
// WAVE_FORMAT_EXTENSIBLE's PCM and IEEE-float sub-formats, as stored.
extern const juce::uint8 pcmSubFormat[16];
extern const juce::uint8 floatSubFormat[16];

int patternValue (int frame, int channel);
float patternSample (int frame, int channel);

struct WavFormat
{
    juce::uint16 tag = 1;
    juce::uint16 channels = 2;
    juce::uint32 rate = 44100;
    juce::uint16 bits = 16;
    // Set for WAVE_FORMAT_EXTENSIBLE (tag 0xfffe).
    std::optional<juce::uint32> channelMask {};
    const juce::uint8* subFormat = pcmSubFormat;
};

// A chunk: name, size (the body's, unless `claimedSize` says otherwise), body, and a pad byte after
// an odd body unless `pad` is false.
juce::MemoryBlock riffChunk (const char* name, const juce::MemoryBlock& body, std::optional<juce::uint32> claimedSize = {}, bool pad = true);
juce::MemoryBlock aiffChunk (const char* name, const juce::MemoryBlock& body, std::optional<juce::uint32> claimedSize = {}, bool pad = true);

// "RIFF" (or `top`), its size (that of what follows, unless `claimedSize`), "WAVE" and the chunks.
juce::MemoryBlock wavFile (std::initializer_list<juce::MemoryBlock> chunks, const char* top = "RIFF", std::optional<juce::uint32> claimedSize = {});
// "FORM", its size, `form` and the chunks.
juce::MemoryBlock aiffFile (std::initializer_list<juce::MemoryBlock> chunks, const char* form = "AIFF");

juce::MemoryBlock formatBody (const WavFormat& format);
juce::MemoryBlock ds64Body (juce::uint64 riffSize, juce::uint64 dataSize, juce::uint64 frames);
// A COMM chunk's body; `compression` adds AIFF-C's type (and an empty name).
juce::MemoryBlock commonBody (juce::uint16 channels, juce::uint32 frames, juce::uint16 bits, double rate, const char* compression = nullptr);
juce::MemoryBlock soundDataBody (const juce::MemoryBlock& frames);

// Interleaved frames of the pattern: integer PCM (8-bit unsigned in WAV, signed in AIFF) or floats.
juce::MemoryBlock pcmFrames (int channels, int frames, int bits, bool bigEndian = false);
juce::MemoryBlock floatFrames (int channels, int frames, bool bigEndian = false);

juce::MemoryBlock join (std::initializer_list<juce::MemoryBlock> parts);
juce::MemoryBlock bytesOf (std::initializer_list<int> bytes);
} // namespace varnel::test::hostile

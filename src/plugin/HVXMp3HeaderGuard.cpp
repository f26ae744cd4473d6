#include "plugin/HVXMp3HeaderGuard.h"

namespace
{
constexpr int headerBytes = 4;
constexpr juce::uint32 syncMask = 0xffe00000;
constexpr juce::uint32 jointStereoMode = 1;
constexpr juce::uint8 intensityStereoBit = 0x10; // the low bit of the mode extension, in byte 3

// The decoder's tables (JUCE 7.0.5, MP3Frame::decodeHeader).
constexpr int frequencies[] = { 44100, 48000, 32000, 22050, 24000, 16000, 11025, 12000, 8000 };
constexpr int bitRates[2][3][16] = {
    { { 0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448 },
      { 0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384 },
      { 0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320 } },
    { { 0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256 },
      { 0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160 },
      { 0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160 } }
};

juce::uint32 read32 (const juce::uint8* bytes) noexcept { return juce::ByteOrder::bigEndianInt (bytes); }

// The decoder's own header test (MP3Stream::isValidHeader).
bool isValidHeader (juce::uint32 header, int oldLayer) noexcept
{
    const auto newLayer = (int) (4 - ((header >> 17) & 3));

    return (header & syncMask) == syncMask
           && newLayer != 4
           && (oldLayer <= 0 || newLayer == oldLayer)
           && ((header >> 12) & 15) != 15
           && ((header >> 10) & 3) != 3
           && (header & 3) != 2;
}

struct FrameKind
{
    int layer = 0, lsf = 0, sampleRateIndex = 0, numChannels = 0;
    bool mpeg25 = false;

    bool operator== (const FrameKind& other) const noexcept
    {
        return layer == other.layer && lsf == other.lsf && sampleRateIndex == other.sampleRateIndex
               && numChannels == other.numChannels && mpeg25 == other.mpeg25;
    }
};

FrameKind kindOf (juce::uint32 header) noexcept
{
    FrameKind kind;
    kind.mpeg25 = (header & (1u << 20)) == 0;
    kind.lsf = kind.mpeg25 ? 1 : ((header & (1u << 19)) ? 0 : 1);
    kind.layer = (int) (4 - ((header >> 17) & 3));
    kind.sampleRateIndex = (int) ((header >> 10) & 3) + (kind.mpeg25 ? 6 : (kind.lsf * 3));
    kind.numChannels = ((header >> 6) & 3) == 3 ? 1 : 2;
    return kind;
}

// The decoder's VBR tag test (VBRTagData::read) on the first bytes of the stream.
bool holdsVbrTag (const juce::uint8* data) noexcept
{
    if (((data[1] >> 1) & 3) != 1)
        return false;

    const int type = (data[1] >> 3) & 1;
    const int mode = (data[3] >> 6) & 3;
    const auto* tag = data + (type != 0 ? (mode != 3 ? (32 + 4) : (17 + 4)) : (mode != 3 ? (17 + 4) : (9 + 4)));

    return (tag[0] == 'X' && tag[1] == 'i' && tag[2] == 'n' && tag[3] == 'g')
           || (tag[0] == 'I' && tag[1] == 'n' && tag[2] == 'f' && tag[3] == 'o');
}

// Where the frames begin: after an ID3v2 tag when there is one (the decoder skips it the same way).
size_t startOfFrames (const juce::uint8* data, size_t size) noexcept
{
    constexpr size_t id3HeaderBytes = 10;

    if (size < id3HeaderBytes || data[0] != 'I' || data[1] != 'D' || data[2] != '3' || data[3] == 0xff
        || ((data[6] | data[7] | data[8] | data[9]) & 0x80) != 0)
        return 0;

    const auto length = ((size_t) data[6] << 21) | ((size_t) data[7] << 14) | ((size_t) data[8] << 7) | (size_t) data[9];
    const auto footer = (data[5] & 0x10) != 0 ? id3HeaderBytes : 0;
    return juce::jmin (size, id3HeaderBytes + length + footer);
}
} // namespace

int HVXMp3HeaderGuard::frameLength (const juce::uint8* bytes, int layer) noexcept
{
    const auto header = read32 (bytes);

    if (! isValidHeader (header, layer))
        return 0;

    const auto kind = kindOf (header);
    const auto bitrateIndex = (int) ((header >> 12) & 15);
    const auto padding = (int) ((header >> 9) & 1);
    const auto frequency = frequencies[kind.sampleRateIndex];

    if (bitrateIndex == 0)
        return 0;

    int frameSize = 0;

    switch (kind.layer)
    {
        case 1: frameSize = (((bitRates[kind.lsf][0][bitrateIndex] * 12000) / frequency + padding) * 4) - 4; break;
        case 2: frameSize = (bitRates[kind.lsf][1][bitrateIndex] * 144000) / frequency + (padding - 4); break;
        case 3: frameSize = (bitRates[kind.lsf][2][bitrateIndex] * 144000) / (frequency << kind.lsf) + (padding - 4); break;
        default: return 0;
    }

    // The side information must fit, or the decoder would step by less than the frame.
    const auto sideInfo = (kind.lsf != 0 ? (kind.numChannels == 1 ? 9 : 17) : (kind.numChannels == 1 ? 17 : 32))
                          + (((header >> 16) & 1) == 0 ? 2 : 0);

    if (frameSize <= sideInfo)
        return 0;

    return headerBytes + frameSize;
}

HVXMp3HeaderGuard::Result HVXMp3HeaderGuard::rebuild (const juce::MemoryBlock& bytes)
{
    Result result;
    const auto* data = static_cast<const juce::uint8*> (bytes.getData());
    const auto size = bytes.getSize();

    std::optional<FrameKind> streamKind;
    juce::MemoryOutputStream out (result.frames, false);
    auto position = startOfFrames (data, size);

    while (position + headerBytes <= size)
    {
        const auto length = (size_t) frameLength (data + position, streamKind.has_value() ? streamKind->layer : 0);

        // Anything that is not a whole frame of the stream's kind is left out: a decoder's resync,
        // done here, where the rebuilt stream cannot be misread.
        if (length == 0 || position + length > size
            || (streamKind.has_value() && ! (kindOf (read32 (data + position)) == *streamKind)))
        {
            ++position;
            continue;
        }

        // The first frame fixes the kind; one that holds a VBR tag (the decoder skips it) is left out.
        if (! streamKind.has_value())
        {
            if (length >= minStreamBytes && holdsVbrTag (data + position))
            {
                position += length;
                continue;
            }

            streamKind = kindOf (read32 (data + position));
        }

        const auto start = result.frames.getSize();
        out.write (data + position, length);
        out.flush();

        auto* header = static_cast<juce::uint8*> (result.frames.getData()) + start;

        if (asksForIntensityStereo (header))
        {
            clearIntensityStereo (header);
            ++result.numNeutralised;
        }

        ++result.numFrames;
        position += length;
    }

    out.flush();

    // The decoder looks for a VBR tag in the first bytes: there must be that many, and no tag.
    if (result.frames.getSize() < minStreamBytes || holdsVbrTag (static_cast<const juce::uint8*> (result.frames.getData())))
    {
        result.frames.reset();
        result.numFrames = 0;
    }

    return result;
}

bool HVXMp3HeaderGuard::asksForIntensityStereo (const juce::uint8* bytes) noexcept
{
    const auto header = read32 (bytes);
    return isValidHeader (header, 3) && ((header >> 6) & 3) == jointStereoMode && ((header >> 4) & 1) != 0;
}

void HVXMp3HeaderGuard::clearIntensityStereo (juce::uint8* header) noexcept
{
    header[3] = (juce::uint8) (header[3] & ~intensityStereoBit);
}

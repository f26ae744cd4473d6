#pragma once

#include <juce_core/juce_core.h>

// Reads the header of a sample file through a stream, as the header walkers need it: positions are
// counted from where the stream stood when the reader was made, every read is checked against the
// stream's length (nothing past the end is taken for data), and the bytes read are counted, so that
// the walkers' cost can be shown to stay bounded whatever a file claims.
class HVXHeaderByteReader
{
public:
    // `stream` must outlive the reader. A stream of unknown length has no bytes for the reader.
    explicit HVXHeaderByteReader (juce::InputStream& stream);

    // The bytes from the start to the end of the stream.
    juce::int64 getFileBytes() const noexcept { return fileBytes; }
    juce::int64 getPosition() const noexcept { return position; }
    juce::int64 getBytesRemaining() const noexcept { return fileBytes - position; }
    juce::int64 getBytesRead() const noexcept { return bytesRead; }

    // Moves to `offset` from the start; false (and nowhere) when that is past the end.
    bool seek (juce::int64 offset);

    // Read at the position and move past what they read; false when the stream ends first.
    bool readBytes (void* destination, int count);
    bool readLittleEndian (juce::uint16& value);
    bool readLittleEndian (juce::uint32& value);
    bool readLittleEndian (juce::uint64& value);
    bool readBigEndian (juce::uint16& value);
    bool readBigEndian (juce::uint32& value);

    // A chunk's four-character name, as text for a reason in the log (unprintable bytes as '?').
    static juce::String nameOf (juce::uint32 fourCharacters);
    // Four characters as the walkers compare them: the bytes in file order, read big-endian.
    static constexpr juce::uint32 fourCC (const char (&name)[5]) noexcept
    {
        return ((juce::uint32) (juce::uint8) name[0] << 24) | ((juce::uint32) (juce::uint8) name[1] << 16)
               | ((juce::uint32) (juce::uint8) name[2] << 8) | (juce::uint32) (juce::uint8) name[3];
    }

private:
    juce::InputStream& stream;
    const juce::int64 start;
    const juce::int64 fileBytes;
    juce::int64 position = 0;
    juce::int64 bytesRead = 0;

    JUCE_DECLARE_NON_COPYABLE (HVXHeaderByteReader)
};

/*
 * Reads integers of either byte order from a stream and tracks an offset counted from where the
 * stream stood at construction. The integer reads all go through readBytes, which checks the
 * remaining length first; seek moves the same offset. Moving the stream by other means would put
 * the two out of step.
 */
#include "plugin/HVXHeaderByteReader.h"

// A 1000-byte stream standing at 200 gives 800 readable bytes. An unknown length, which JUCE
// reports as -1, is clamped to 0.
HVXHeaderByteReader::HVXHeaderByteReader (juce::InputStream& streamToRead)
    : stream (streamToRead),
      start (streamToRead.getPosition()),
      fileBytes (juce::jmax ((juce::int64) 0, streamToRead.getTotalLength() - streamToRead.getPosition()))
{
}

bool HVXHeaderByteReader::seek (juce::int64 offset)
{
    if (offset < 0 || offset > fileBytes || ! stream.setPosition (start + offset))
        return false;

    position = offset;
    return true;
}

bool HVXHeaderByteReader::readBytes (void* destination, int count)
{
    if (count < 0 || count > getBytesRemaining())
        return false;

    // A short read still advances the offset by what arrived, but answers false.
    const auto got = stream.read (destination, count);
    bytesRead += juce::jmax (0, got);
    position += juce::jmax (0, got);
    return got == count;
}

// `value` is assigned even on failure, from zeroed bytes when the read was refused, so the result
// must be tested first.
bool HVXHeaderByteReader::readLittleEndian (juce::uint16& value)
{
    juce::uint8 bytes[2] {};
    const auto ok = readBytes (bytes, (int) sizeof (bytes));
    value = juce::ByteOrder::littleEndianShort (bytes);
    return ok;
}

bool HVXHeaderByteReader::readLittleEndian (juce::uint32& value)
{
    juce::uint8 bytes[4] {};
    const auto ok = readBytes (bytes, (int) sizeof (bytes));
    value = juce::ByteOrder::littleEndianInt (bytes);
    return ok;
}

bool HVXHeaderByteReader::readLittleEndian (juce::uint64& value)
{
    juce::uint8 bytes[8] {};
    const auto ok = readBytes (bytes, (int) sizeof (bytes));
    value = juce::ByteOrder::littleEndianInt64 (bytes);
    return ok;
}

bool HVXHeaderByteReader::readBigEndian (juce::uint16& value)
{
    juce::uint8 bytes[2] {};
    const auto ok = readBytes (bytes, (int) sizeof (bytes));
    value = juce::ByteOrder::bigEndianShort (bytes);
    return ok;
}

bool HVXHeaderByteReader::readBigEndian (juce::uint32& value)
{
    juce::uint8 bytes[4] {};
    const auto ok = readBytes (bytes, (int) sizeof (bytes));
    value = juce::ByteOrder::bigEndianInt (bytes);
    return ok;
}

juce::String HVXHeaderByteReader::nameOf (juce::uint32 fourCharacters)
{
    juce::String name;

    // The highest byte comes first: 0x64617461 gives 'data', and 0x64617400 gives 'dat?'.
    for (int shift = 24; shift >= 0; shift -= 8)
    {
        const auto character = (char) ((fourCharacters >> shift) & 0xff);
        name << (character >= ' ' && character <= '~' ? character : '?');
    }

    return name.quoted ('\'');
}

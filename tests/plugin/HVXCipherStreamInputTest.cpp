/*
 * Checks a stream that scrambles the bytes read through it and restores them when its own output
 * is read through it again. Fixed-seed random bytes take one pass and then a second, and a
 * scrambled copy is read after jumps to chosen positions. Both tests lean on that symmetry, since
 * the same class makes the scrambled data and reads it back.
 */
#include "plugin/HVXCipherStreamInput.h"

#include <gtest/gtest.h>

namespace
{
juce::MemoryBlock randomBytes (size_t size)
{
    juce::MemoryBlock bytes (size);
    juce::Random (7).fillBitsRandomly (bytes.getData(), bytes.getSize());
    return bytes;
}

juce::MemoryBlock readThrough (const juce::MemoryBlock& bytes)
{
    // The memory stream refers to the block without copying it (false), so the block has to
    // outlive the stream.
    HVXCipherStreamInput stream (new juce::MemoryInputStream (bytes, false), true);
    juce::MemoryBlock result;
    stream.readIntoMemoryBlock (result);
    return result;
}
} // namespace

TEST (HVXCipherStreamInput, ChangesEveryByteAndUndoesItselfWhenReadAgain)
{
    const auto plain = randomBytes (4096);
    const auto scrambled = readThrough (plain);
    ASSERT_EQ (scrambled.getSize(), plain.getSize());

    int unchanged = 0;

    for (size_t i = 0; i < plain.getSize(); ++i)
        unchanged += scrambled[i] == plain[i] ? 1 : 0;

    EXPECT_EQ (unchanged, 0);
    EXPECT_EQ (readThrough (scrambled), plain);
}

TEST (HVXCipherStreamInput, ReadsTheSameBytesAfterAnySeekAsReadingThroughFromTheStart)
{
    const auto plain = randomBytes (4096);
    const auto scrambled = readThrough (plain);
    HVXCipherStreamInput stream (new juce::MemoryInputStream (scrambled, false), true);
    EXPECT_EQ (stream.getTotalLength(), 4096);

    // Forward and backward jumps, the ends included.
    for (const int position : { 1000, 0, 4095, 1, 2048, 4096, 511, 3 })
    {
        // 4096 is one past the last byte: the seek succeeds, the stream is exhausted at once and
        // the rest is empty.
        ASSERT_TRUE (stream.setPosition (position));
        EXPECT_EQ (stream.getPosition(), position);
        EXPECT_EQ (stream.isExhausted(), position == 4096);

        juce::MemoryBlock rest;
        stream.readIntoMemoryBlock (rest);
        EXPECT_EQ (rest, juce::MemoryBlock (plain.begin() + position, plain.getSize() - (size_t) position)) << "from " << position;
        EXPECT_TRUE (stream.isExhausted());
    }

    // The stream's own byte readers and skipping go through the same unscrambling read.
    stream.setPosition (10);
    // Skipping 6 from 10 makes 16 the next byte; the int then takes bytes 17 to 20.
    stream.skipNextBytes (6);
    EXPECT_EQ ((juce::uint8) stream.readByte(), (juce::uint8) plain[16]);
    EXPECT_EQ (stream.readIntBigEndian(), (int) juce::ByteOrder::bigEndianInt (plain.begin() + 17));
}

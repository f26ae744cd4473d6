/*
 * Checks that the aligned buffer starts each channel on a 64-byte boundary, hands out zeroed
 * samples, and exposes the same memory through its wrapped buffer. One instance goes through the
 * steps in order, so later checks build on earlier writes and resizes.
 */
#include "dsp/analyser/HVXAlignedAudioBuffer.h"

#include <gtest/gtest.h>

TEST (HVXAlignedAudioBuffer, AlignsEveryChannelAndKeepsTheBlockForTheSameShape)
{
    HVXAlignedAudioBuffer buffer (3, 100);

    EXPECT_EQ (buffer.getChannelStride(), 128);
    for (int c = 0; c < 3; ++c)
    {
        EXPECT_EQ (reinterpret_cast<std::uintptr_t> (buffer.getWritePointer (c)) % 64, 0u);
        EXPECT_EQ (buffer.getBuffer().getReadPointer (c), buffer.getReadPointer (c));
        EXPECT_EQ (buffer.getReadPointer (c)[99], 0.0f);
    }

    buffer.getWritePointer (2)[5] = 1.5f;
    const auto* block = buffer.getReadPointer (0);
    // The address and the marker 1.5 together show that an equal shape neither reallocates nor
    // clears.
    buffer.setSize (3, 100);
    EXPECT_EQ (buffer.getReadPointer (0), block);
    EXPECT_EQ (buffer.getReadPointer (2)[5], 1.5f);

    buffer.setSize (2, 8192);
    EXPECT_EQ (buffer.getChannelStride(), 8192);
    EXPECT_EQ (buffer.getBuffer().getNumSamples(), 8192);
    EXPECT_EQ (buffer.getReadPointer (1)[8191], 0.0f);

    buffer.getWritePointer (1)[3] = 2.0f;
    buffer.clear();
    EXPECT_EQ (buffer.getReadPointer (1)[3], 0.0f);

    EXPECT_THROW (buffer.setSize (-1, 5), std::invalid_argument);
}

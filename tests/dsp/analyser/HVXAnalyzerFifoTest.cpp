/*
 * Feeds a two-channel sample ring with ramps and checks the overlapping frames that come out of
 * it. Pushing adds samples; a successful read puts one window into the work buffer and frees one
 * hop, so consecutive frames share the rest. A ramp's values equal their positions in the stream,
 * so a frame's first and last samples show where it was taken from.
 */
#include "dsp/analyser/HVXAnalyzerFifo.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace
{
// Left carries 0, 1, 2, ... from `start`; right the same values negated.
struct Ramp
{
    explicit Ramp (int length, int start = 0) : left ((size_t) length), right ((size_t) length)
    {
        std::iota (left.begin(), left.end(), (float) start);
        for (size_t i = 0; i < right.size(); ++i)
            right[i] = -left[i];
    }

    std::vector<float> left, right;
};

class AnalyzerFifo : public ::testing::Test
{
protected:
    HVXAnalyzerFifo fifo { 3, 4096, 4096 }; // 48 kHz
    int written = 0;

    // Continues the ramp where the previous push ended. The position advances by the full count
    // even if the ring drops part of the block, so samples kept after a drop would show a gap in
    // their values.
    void push (int count)
    {
        const Ramp ramp (count, written);
        fifo.pushSamples (ramp.left.data(), ramp.right.data(), count);
        written += count;
    }
};
} // namespace

TEST (HVXAnalyzerFifoGeometry, FollowsTheWindowAndFftSize)
{
    // In these rows the hop is window / 3 rounded down and the capacity is 2 * fft + 3 * hop: 3763
    // / 3 gives 1254, and 8192 + 3762 gives 11954.
    const struct
    {
        int window, fft, hop, capacity;
    } cases[] = {
        { 3763, 4096, 1254, 11954 },   // 44.1 kHz
        { 4096, 4096, 1365, 12287 },   // 48 kHz
        { 8192, 8192, 2730, 24574 },   // 96 kHz
        { 16384, 16384, 5461, 49151 }, // 192 kHz
    };

    for (const auto& c : cases)
    {
        HVXAnalyzerFifo fifo (3, c.window, c.fft);
        EXPECT_EQ (fifo.getHopSize(), c.hop);
        EXPECT_EQ (fifo.getCapacity(), c.capacity);
        EXPECT_EQ (fifo.getWorkLength(), 2 * c.fft);
        EXPECT_EQ (fifo.getWork().getNumChannels(), 2);
        EXPECT_EQ (fifo.getWork().getChannelStride(), 2 * c.fft);
        EXPECT_EQ (reinterpret_cast<std::uintptr_t> (fifo.getWork().getWritePointer (1)) % 64, 0u);
    }

    // A window of 2 divided by 3 would give a hop of zero, and a window of 64 does not fit a
    // transform of 32.
    EXPECT_THROW (HVXAnalyzerFifo (3, 2, 32), std::invalid_argument);
    EXPECT_THROW (HVXAnalyzerFifo (3, 64, 32), std::invalid_argument);
}

TEST_F (AnalyzerFifo, GivesOneFramePerHopAfterTheFirst)
{
    push (4095);
    EXPECT_FALSE (fifo.readNextFrame());

    push (1);
    ASSERT_TRUE (fifo.readNextFrame());
    EXPECT_FALSE (fifo.readNextFrame());

    for (int frame = 1; frame <= 20; ++frame)
    {
        // Pushed in uneven blocks that wrap the ring several times.
        push (1000);
        push (365);
        ASSERT_TRUE (fifo.readNextFrame()) << "frame " << frame;
        EXPECT_FALSE (fifo.readNextFrame()) << "frame " << frame;

        // Each frame starts one hop after the last, holds a whole window and is zero-padded.
        const auto* left = fifo.getWork().getReadPointer (0);
        const auto* right = fifo.getWork().getReadPointer (1);
        const auto first = (float) (frame * 1365);
        EXPECT_EQ (left[0], first);
        EXPECT_EQ (left[4095], first + 4095.0f);
        EXPECT_EQ (right[4095], -(first + 4095.0f));
    }

    EXPECT_EQ (fifo.getNumWaiting(), 4096 - 1365);
}

TEST_F (AnalyzerFifo, PadsAShorterWindowWithZeros)
{
    HVXAnalyzerFifo shorter (3, 3763, 4096); // 44.1 kHz
    const Ramp ramp (3763, 1);
    // Marks a spot in the padding, so the zeros checked below must come from reading the frame and
    // not from a fresh buffer.
    shorter.getWork().getWritePointer (0)[4000] = 7.0f;

    shorter.pushSamples (ramp.left.data(), ramp.right.data(), 3763);
    ASSERT_TRUE (shorter.readNextFrame());

    const auto* left = shorter.getWork().getReadPointer (0);
    EXPECT_EQ (left[3762], 3763.0f);
    for (int i = 3763; i < 4096; ++i)
        ASSERT_EQ (left[i], 0.0f) << i;
}

TEST_F (AnalyzerFifo, DropsTheTailOfABlockThatDoesNotFit)
{
    push (10000);
    EXPECT_EQ (fifo.getNumWaiting(), 10000);

    // Free space is capacity - 1 - waiting = 2286: the rest of the block is lost.
    push (3000);
    EXPECT_EQ (fifo.getNumWaiting(), 12286);

    push (5);
    EXPECT_EQ (fifo.getNumWaiting(), 12286);

    // The thread catches up on the older samples; what was kept is continuous.
    int frames = 0;
    while (fifo.readNextFrame())
        ++frames;

    EXPECT_EQ (frames, 7); // (12286 - 4096) / 1365 + 1
    // The seventh frame starts at 6 * 1365 = 8190 and ends at sample 12285, the last one kept.
    EXPECT_EQ (fifo.getWork().getReadPointer (0)[4095], (float) (6 * 1365 + 4095));
    EXPECT_EQ (fifo.getNumWaiting(), 12286 - 7 * 1365);
}

TEST_F (AnalyzerFifo, ResetEmptiesTheRingAndFrame)
{
    // One frame leaves 5000 - 1365 = 3635 samples waiting, so both the ring and the frame hold
    // something to clear.
    push (5000);
    ASSERT_TRUE (fifo.readNextFrame());
    fifo.reset();

    EXPECT_EQ (fifo.getNumWaiting(), 0);
    EXPECT_FALSE (fifo.readNextFrame());
    EXPECT_EQ (fifo.getWork().getReadPointer (0)[100], 0.0f);

    const std::vector<float> silence (4096, 0.0f);
    fifo.pushSamples (silence.data(), silence.data(), 4096);
    ASSERT_TRUE (fifo.readNextFrame());
    EXPECT_EQ (fifo.getWork().getReadPointer (1)[4095], 0.0f);
}

TEST_F (AnalyzerFifo, PushesWithoutAllocating)
{
    // Built before the counter starts, since its vectors allocate. Nothing reads the ring, so 20
    // blocks of 1024 exceed its 12286 free samples and the dropping path is counted too.
    const Ramp ramp (1024);
    varnel::test::ScopedAllocationCounter counter;

    for (int block = 0; block < 20; ++block)
        fifo.pushSamples (ramp.left.data(), ramp.right.data(), 1024);

    EXPECT_EQ (counter.getCount(), 0u);
}

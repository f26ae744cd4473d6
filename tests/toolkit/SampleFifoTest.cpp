/*
 * Exercises a float queue kept in a plain record: samples go in and out in whole blocks, and a
 * block that does not fit, or is not there, moves nothing. One test follows fill levels and
 * refusals, another places the indices by hand to check wrapping and peeking, and the last covers
 * records that hold no storage. Each record is initialised before use and released at the end.
 */
#include "toolkit/vector/vector.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

TEST (SampleFifo, TransfersWholeOrNotAtAll)
{
    SampleFifo fifo;
    // Capacity 4 takes 5 slots: equal indices mean empty, so one slot stays free to tell a full
    // queue from an empty one.
    EXPECT_EQ (fifo_init (&fifo, 4), &fifo);
    EXPECT_EQ (fifo.slotCount, 5);
    EXPECT_EQ (fifo_writable (&fifo), 4);
    EXPECT_EQ (fifo_readable (&fifo), 0);

    const float five[5] = { 1, 2, 3, 4, 5 };
    EXPECT_FALSE (fifo_write (&fifo, five, 5));
    EXPECT_EQ (fifo_readable (&fifo), 0);
    EXPECT_TRUE (fifo_write (&fifo, five, 4));
    EXPECT_FALSE (fifo_write (&fifo, five, 1));

    std::vector<float> out (4, -1.0f);
    EXPECT_FALSE (fifo_read (&fifo, out.data(), 5));
    EXPECT_EQ (out, (std::vector<float> (4, -1.0f)));
    EXPECT_TRUE (fifo_read (&fifo, out.data(), 1));
    EXPECT_EQ (out[0], 1.0f);
    // The read of one sample made room for exactly one more, the value 5, in a queue that was
    // full.
    EXPECT_TRUE (fifo_write (&fifo, five + 4, 1));
    EXPECT_TRUE (fifo_read (&fifo, out.data(), 4));
    EXPECT_EQ (out, (std::vector<float> { 2, 3, 4, 5 }));

    // Empty transfers succeed; negative counts are refused and change nothing.
    EXPECT_TRUE (fifo_write (&fifo, five, 0));
    EXPECT_TRUE (fifo_read (&fifo, out.data(), 0));
    EXPECT_TRUE (fifo_peek (&fifo, out.data(), 0, 0));
    // Only the indices of this copy are compared; the release goes to the original record.
    const SampleFifo before = fifo;
    EXPECT_FALSE (fifo_write (&fifo, five, -1));
    EXPECT_FALSE (fifo_read (&fifo, out.data(), -2));
    EXPECT_FALSE (fifo_peek (&fifo, out.data(), -1, 0));
    EXPECT_EQ (fifo.writeIndex, before.writeIndex);
    EXPECT_EQ (fifo.readIndex, before.readIndex);
    fifo_release (&fifo);
}

TEST (SampleFifo, WrapAndPeek)
{
    SampleFifo fifo;
    fifo_init (&fifo, 4);
    // Equal indices leave the queue empty, but near the end of its 5 slots: three samples land in
    // slots 3, 4 and 0, and the write index becomes (3 + 3) mod 5 = 1.
    fifo.writeIndex = fifo.readIndex = 3;
    const float abc[3] = { 10, 20, 30 };
    ASSERT_TRUE (fifo_write (&fifo, abc, 3));
    EXPECT_EQ (fifo.data[3], 10.0f);
    EXPECT_EQ (fifo.data[4], 20.0f);
    EXPECT_EQ (fifo.data[0], 30.0f);
    EXPECT_EQ (fifo.writeIndex, 1);

    // Peek copies what a read would return and consumes nothing.
    std::vector<float> peeked (3), read (3);
    EXPECT_TRUE (fifo_peek (&fifo, peeked.data(), 3, 0));
    EXPECT_EQ (fifo_readable (&fifo), 3);
    EXPECT_FALSE (fifo_peek (&fifo, peeked.data(), 4, 0)); // would cover the write slot
    EXPECT_TRUE (fifo_read (&fifo, read.data(), 3));
    EXPECT_EQ (peeked, (std::vector<float> { 10, 20, 30 }));
    EXPECT_EQ (read, peeked);

    // A negative offset looks back at samples already read; the window wraps.
    std::vector<float> back (2);
    // The read left r = 1, so offset -3 starts at slot 1 - 3 + 5 = 3. The old samples are still
    // there because reading does not clear slots.
    EXPECT_TRUE (fifo_peek (&fifo, back.data(), 2, -3)); // slots 3 and 4
    EXPECT_EQ (back, (std::vector<float> { 10, 20 }));
    EXPECT_TRUE (fifo_peek (&fifo, back.data(), 2, -2)); // slots 4 and 0
    EXPECT_EQ (back, (std::vector<float> { 20, 30 }));
    // Far offsets reduce modulo the slots without overflow: r + INT_MIN is slot 3.
    back.assign (2, 0.0f);
    // INT_MIN mod 5 is 2, hence slot 1 + 2 = 3. INT_MAX - 2 is a multiple of 5, so that window
    // starts at slot 1 itself, which is also the write index.
    EXPECT_TRUE (fifo_peek (&fifo, back.data(), 2, INT_MIN));
    EXPECT_EQ (back, (std::vector<float> { 10, 20 }));
    EXPECT_FALSE (fifo_peek (&fifo, back.data(), 2, INT_MAX - 2)); // slots 1 and 2 hold the write slot

    // With r = 4 an offset of 2 starts at slot 1.
    fifo.readIndex = 4;
    // With the write index at 3, slots 4, 0, 1 and 2 are readable, so the window on slots 1 and 2
    // is allowed.
    fifo.writeIndex = 3;
    fifo.data[1] = 77;
    fifo.data[2] = 88;
    std::vector<float> two (2);
    EXPECT_TRUE (fifo_peek (&fifo, two.data(), 2, 2));
    EXPECT_EQ (two, (std::vector<float> { 77, 88 }));

    fifo_reset (&fifo);
    EXPECT_EQ (fifo_readable (&fifo), 0);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (fifo.data[i], 0.0f);

    // A long run of mixed block sizes keeps the order.
    std::vector<float> sent, received;
    float next = 0;
    for (int round = 0; round < 200; ++round)
    {
        // Writes cycle through 0 to 3 samples and reads through 0, 3, 1, 4, 2. Reads ask for more
        // on average, so some are refused, and a refused transfer must leave no trace in the
        // order.
        const int w = round % 4, r = (round * 3) % 5;
        std::vector<float> block;
        for (int i = 0; i < w; ++i)
            block.push_back (next + (float) i);
        if (fifo_write (&fifo, block.data(), w))
        {
            sent.insert (sent.end(), block.begin(), block.end());
            next += (float) w;
        }
        std::vector<float> got ((size_t) r);
        if (fifo_read (&fifo, got.data(), r))
            received.insert (received.end(), got.begin(), got.end());
    }
    ASSERT_GT (received.size(), 100u);
    // Samples may still be queued at the end, so what came out is compared with the start of what
    // went in.
    EXPECT_EQ (received, std::vector<float> (sent.begin(), sent.begin() + (long) received.size()));
    fifo_release (&fifo);
}

TEST (SampleFifo, RecordsWithoutStorage)
{
    // INT_MAX is refused like the empty and negative sizes: its extra slot would overflow an int.
    for (int capacity : { 0, -3, INT_MAX })
    {
        SampleFifo fifo;
        fifo_init (&fifo, capacity);
        EXPECT_EQ (fifo.data, nullptr) << capacity;
        EXPECT_EQ (fifo.slotCount, 0) << capacity;
        const float one = 1;
        float out = 0;
        EXPECT_FALSE (fifo_write (&fifo, &one, 1)) << capacity;
        // Without storage even an empty transfer fails, whereas a working queue accepts it.
        EXPECT_FALSE (fifo_write (&fifo, &one, 0)) << capacity;
        EXPECT_FALSE (fifo_read (&fifo, &out, 0)) << capacity;
        EXPECT_FALSE (fifo_peek (&fifo, &out, 0, 0)) << capacity;
        fifo_reset (&fifo);
        fifo_release (&fifo);
    }

    // Released, a record refuses every transfer, and a second release is harmless.
    SampleFifo fifo;
    fifo_init (&fifo, 8);
    fifo_release (&fifo);
    const float one = 1;
    EXPECT_FALSE (fifo_write (&fifo, &one, 1));
    fifo_release (&fifo);
}

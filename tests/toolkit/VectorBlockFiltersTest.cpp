/*
 * Checks the block-wise delay line, FIR filters and running medians, whose state lives in buffers
 * the caller owns and passes to each call. Noise or small hand-worked inputs go through in uneven
 * blocks, the outputs are joined, and the result is compared with a direct calculation over the
 * whole input. State must therefore carry over between calls in order, starting from zeros. The
 * delay writes to a separate output, while the FIR and median calls overwrite their input. Further
 * cases pin down the state's layout and the handling of zero or negative counts.
 */
#include "toolkit/vector/vector.h"
#include "ToolkitNoise.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace
{
using toolkit_test::noise;

// Block sizes that wrap the line, match it, exceed it and are 0.
const int blockSizes[] = { 2, 3, 0, 7, 1, 4, 11, 5, 6, 0, 9 };
} // namespace

// The delay keeps its last samples in a ring of the given length plus a position that the caller
// stores between calls. Joined over all blocks, the output must be the input shifted by that
// length, with zeros from the cleared ring first.
TEST (VectorBlockFilters, DelayAcrossBlocks)
{
    for (int length : { 1, 4, 5 })
    {
        std::vector<float> buffer ((size_t) length, 0.0f);
        int position = 0;
        std::vector<float> input, output;
        unsigned seed = 1;
        for (int n : blockSizes)
        {
            // A new seed per block gives each block different noise, so a sample taken from the
            // wrong block shows up.
            const auto in = noise (n, seed++);
            // The fill value lies outside the noise range, so an output sample left unwritten
            // fails the comparison.
            std::vector<float> out ((size_t) n, -9.0f);
            vec_delay_block_f (out.data(), in.data(), n, buffer.data(), &position, length);
            input.insert (input.end(), in.begin(), in.end());
            output.insert (output.end(), out.begin(), out.end());
            ASSERT_GE (position, 0);
            ASSERT_LT (position, length);
        }
        for (size_t i = 0; i < output.size(); ++i)
            ASSERT_EQ (output[i], i < (size_t) length ? 0.0f : input[i - (size_t) length]) << "length " << length << ", " << i;
    }

    // Blocks of 2 through a line of 4: the position runs 2, 0, 2, 0.
    std::vector<float> buffer (4, 0.0f), out (2);
    int position = 0;
    std::vector<int> positions;
    for (int block = 0; block < 4; ++block)
    {
        const float in[2] = { (float) block, (float) block };
        vec_delay_block_f (out.data(), in, 2, buffer.data(), &position, 4);
        positions.push_back (position);
    }
    EXPECT_EQ (positions, (std::vector<int> { 2, 0, 2, 0 }));

    // A block longer than the line leaves the position, and the line holds the block's tail.
    buffer.assign (4, 0.0f);
    position = 1;
    // The four zeros in the line come out first, then 1 and 2 pass straight from input to output.
    // The last four samples stay behind: 3, 4, 5 in slots 1 to 3, and 6 wrapped round to slot 0.
    const float six[6] = { 1, 2, 3, 4, 5, 6 };
    std::vector<float> sixOut (6);
    vec_delay_block_f (sixOut.data(), six, 6, buffer.data(), &position, 4);
    EXPECT_EQ (sixOut, (std::vector<float> { 0, 0, 0, 0, 1, 2 }));
    EXPECT_EQ (position, 1);
    EXPECT_EQ (buffer, (std::vector<float> { 6, 3, 4, 5 })); // oldest (3) at the position

    // Positions out of range are clamped.
    for (const auto& [stored, used] : { std::pair { -3, 0 }, std::pair { 11, 3 } })
    {
        // Each slot holds 10 plus its index, so the output tells which slot was read. A stored 11
        // is used as 3: it gives 13, and the position wraps to 0.
        std::vector<float> line { 10, 11, 12, 13 };
        int p = stored;
        const float in = 99.0f;
        float o = 0.0f;
        vec_delay_block_f (&o, &in, 1, line.data(), &p, 4);
        EXPECT_EQ (o, 10.0f + (float) used) << stored;
        EXPECT_EQ (line[(size_t) used], 99.0f) << stored;
        EXPECT_EQ (p, (used + 1) % 4) << stored;
    }
}

// An order of N means N + 1 taps and N history samples. The history is stored newest first, so
// after 1, 2, 3 it holds 3, 2.
TEST (VectorBlockFilters, FirWithHistory)
{
    const float ones[3] = { 1, 1, 1 };
    std::vector<float> x { 1, 2, 3 }, history (2, 0.0f);
    vec_fir_f (x.data(), 3, ones, 2, history.data());
    EXPECT_EQ (x, (std::vector<float> { 1, 3, 6 }));
    EXPECT_EQ (history, (std::vector<float> { 3, 2 }));
    float four = 4;
    vec_fir_f (&four, 1, ones, 2, history.data());
    // 4 + 3 + 2: the new sample plus both history values.
    EXPECT_EQ (four, 9.0f);
    EXPECT_EQ (history, (std::vector<float> { 4, 3 })); // a block shorter than the order shifts

    // Blocks of every size give the one-block result, against a long double convolution.
    const int order = 6;
    const auto taps = noise (order + 1, 77);
    // The same float taps widened, so both filters share one exact reference.
    const std::vector<double> wideTaps (taps.begin(), taps.end());
    const auto signal = noise (60, 78);
    std::vector<float> floatOut, doubleOut;
    std::vector<float> floatHistory (order, 0.0f), doubleHistory (order, 0.0f);
    size_t at = 0;
    for (int n : blockSizes)
    {
        std::vector<float> a (signal.begin() + (long) at, signal.begin() + (long) at + n), b = a;
        vec_fir_f (a.data(), n, taps.data(), order, floatHistory.data());
        vec_fir_dcoef_f (b.data(), n, wideTaps.data(), order, doubleHistory.data());
        floatOut.insert (floatOut.end(), a.begin(), a.end());
        doubleOut.insert (doubleOut.end(), b.begin(), b.end());
        at += (size_t) n;
    }
    for (size_t i = 0; i < floatOut.size(); ++i)
    {
        long double exact = 0;
        for (int t = 0; t <= order && t <= (int) i; ++t)
            exact += (long double) taps[(size_t) t] * signal[i - (size_t) t];
        // Float accumulation is allowed a small rounding error; with double coefficients the
        // result must equal the exact sum rounded to float.
        EXPECT_NEAR (floatOut[i], (double) exact, 2e-6) << i;
        EXPECT_EQ (doubleOut[i], (float) exact) << i;
    }

    // Order 0 scales; negative counts and orders do nothing.
    std::vector<float> y { 1, -2 };
    const float half = 0.5f;
    // With order 0 there is no history to keep, so a null pointer is accepted.
    vec_fir_f (y.data(), 2, &half, 0, nullptr);
    EXPECT_EQ (y, (std::vector<float> { 0.5f, -1 }));
    vec_fir_f (y.data(), -2, ones, 2, history.data());
    vec_fir_f (y.data(), 2, ones, -1, history.data());
    EXPECT_EQ (y, (std::vector<float> { 0.5f, -1 }));
    EXPECT_EQ (history, (std::vector<float> { 4, 3 }));
}

// Each output is the median of the current sample and the ones before it, so a step appears late.
// Unlike the FIR history, this one is stored oldest first: 8, 3 after the block ends in 8, 3.
TEST (VectorBlockFilters, RunningMedians)
{
    std::vector<float> x { 1, 5, 2, 8, 3 }, history (2, 0.0f);
    vec_median3_f (x.data(), 5, history.data());
    EXPECT_EQ (x, (std::vector<float> { 0, 1, 2, 5, 3 }));
    EXPECT_EQ (history, (std::vector<float> { 8, 3 }));
    float single = 7;
    vec_median3_f (&single, 1, history.data());
    EXPECT_EQ (single, 7.0f); // median of 8, 3, 7
    EXPECT_EQ (history, (std::vector<float> { 3, 7 }));

    std::vector<float> ones (5, 1.0f), history5 (4, 0.0f);
    vec_median5_f (ones.data(), 5, history5.data());
    // Ones become the majority of the five-sample window only at the third sample.
    EXPECT_EQ (ones, (std::vector<float> { 0, 0, 1, 1, 1 }));

    // The network gives the median of five for every ordering of five values, ties included.
    for (const auto& set : { std::vector<float> { 1, 2, 3, 4, 5 }, std::vector<float> { 1, 2, 2, 4, 5 },
                             std::vector<float> { 3, 3, 3, 1, 1 } })
    {
        std::vector<float> p = set;
        // Permutations are generated in ascending order, so only a sorted start visits them all;
        // sorting also puts the median at index 2.
        std::sort (p.begin(), p.end());
        const float median = p[2];
        do
        {
            // The call updates the history, so each ordering needs a fresh one.
            std::vector<float> h { p[0], p[1], p[2], p[3] };
            float v = p[4];
            vec_median5_f (&v, 1, h.data());
            ASSERT_EQ (v, median);
        } while (std::next_permutation (p.begin(), p.end()));
    }

    // Running 3- and 5-point medians in blocks agree with the direct definition.
    const auto signal = noise (50, 5);
    std::vector<float> m3, m5, h3 (2, 0.0f), h5 (4, 0.0f);
    size_t at = 0;
    // These sizes add up to the 50 signal samples and include blocks shorter than either history.
    for (int n : { 3, 1, 7, 2, 10, 27 })
    {
        std::vector<float> a (signal.begin() + (long) at, signal.begin() + (long) at + n), b = a;
        vec_median3_f (a.data(), n, h3.data());
        vec_median5_f (b.data(), n, h5.data());
        m3.insert (m3.end(), a.begin(), a.end());
        m5.insert (m5.end(), b.begin(), b.end());
        at += (size_t) n;
    }
    for (size_t i = 0; i < signal.size(); ++i)
    {
        const auto window = [&] (size_t width) {
            std::vector<float> w;
            // Positions before the signal count as zero, like the cleared history. The test adds
            // before comparing because the unsigned index would wrap below zero: at i = 1 and
            // width 5, k = 0 to 2 give zeros and k = 3 gives sample 0.
            for (size_t k = 0; k < width; ++k)
                w.push_back (i + k >= width - 1 ? signal[i + k - (width - 1)] : 0.0f);
            std::sort (w.begin(), w.end());
            return w[width / 2];
        };
        EXPECT_EQ (m3[i], window (3)) << i;
        EXPECT_EQ (m5[i], window (5)) << i;
    }

    // A count of 0 touches neither the block nor the history.
    std::vector<float> untouched { 4, 5 }, h { 1, 2 }, h4 { 1, 2, 3, 4 };
    vec_median3_f (untouched.data(), 0, h.data());
    vec_median5_f (untouched.data(), 0, h4.data());
    vec_median3_f (untouched.data() + 1, -1, h.data());
    EXPECT_EQ (untouched, (std::vector<float> { 4, 5 }));
    EXPECT_EQ (h, (std::vector<float> { 1, 2 }));
    EXPECT_EQ (h4, (std::vector<float> { 1, 2, 3, 4 }));
}

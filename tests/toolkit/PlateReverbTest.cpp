#include "AllocationFailure.h"

#include "toolkit/reverb/reverb.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace
{
constexpr double referenceRate = 29761.0;

struct Destroy
{
    void operator() (PlateReverbState* s) const { plate_destroy (s); }
};
using Plate = std::unique_ptr<PlateReverbState, Destroy>;

Plate makePlate (double sampleRate)
{
    Plate plate (plate_create (sampleRate));
    EXPECT_NE (plate, nullptr);
    return plate;
}

uint32_t scaled (double reference, double fs) { return (uint32_t) std::ceil (reference / referenceRate * fs); }

// The main delay a line was set up for: its size less its main read offset.
uint32_t lineLength (const PlateDelayLine& line) { return line.mask + 1 - line.taps[0]; }

struct Stereo
{
    std::vector<double> left, right;
};

Stereo impulseResponse (PlateReverbState* plate, int length)
{
    Stereo out;
    for (int i = 0; i < length; ++i)
    {
        plate_process (plate, i == 0 ? 1.0 : 0.0);
        out.left.push_back (plate_output_left (plate));
        out.right.push_back (plate_output_right (plate));
    }
    return out;
}

double energy (const std::vector<double>& x, size_t from, size_t to)
{
    double sum = 0.0;
    for (size_t i = from; i < to && i < x.size(); ++i)
        sum += x[i] * x[i];
    return sum;
}
} // namespace

// Every line is the smallest power of two above its scaled length, read that length back.
TEST (PlateReverb, LineLengths)
{
    struct Case
    {
        double sampleRate;
        std::vector<uint32_t> lengths; // input diffusers 1-4, then the left and right tank lines
    };
    const Case cases[] = {
        { 29761.0, { 142, 107, 379, 277, 672, 4453, 1800, 3720, 908, 4217, 2656, 3163 } },
        { 44100.0, { 211, 159, 562, 411, 996, 6599, 2668, 5513, 1346, 6249, 3936, 4687 } },
    };

    for (const auto& c : cases)
    {
        const auto plate = makePlate (c.sampleRate);
        const PlateDelayLine* lines[] = { &plate->inputDiffuser1, &plate->inputDiffuser2, &plate->inputDiffuser3,
                                          &plate->inputDiffuser4, &plate->leftDiffuser1, &plate->leftDelay1,
                                          &plate->leftDiffuser2, &plate->leftDelay2, &plate->rightDiffuser1,
                                          &plate->rightDelay1, &plate->rightDiffuser2, &plate->rightDelay2 };
        for (size_t i = 0; i < 12; ++i)
        {
            const uint32_t size = lines[i]->mask + 1;
            EXPECT_EQ (lineLength (*lines[i]), c.lengths[i]) << c.sampleRate << ", line " << i;
            EXPECT_EQ (size & (size - 1), 0u);
            EXPECT_GT (size, c.lengths[i]);
            EXPECT_LE (size, 2 * c.lengths[i]);
        }
        EXPECT_EQ (plate->leftDelay1.taps[1], plate->leftDelay1.mask + 1 - scaled (353, c.sampleRate));
        EXPECT_EQ (plate->rightDelay2.taps[2], plate->rightDelay2.mask + 1 - scaled (1996, c.sampleRate));
        EXPECT_EQ (plate->decay, 0.75);
        EXPECT_EQ (plate->writeIndex, 0u);
    }
}

// With no diffusion and no decay the plate is a set of pure delays: an impulse reaches each output
// through the input diffusers, the first tank all-pass and the first tank delay's taps, at exactly
// the scaled lengths. The top rate's lines are longer than 16-bit indices can address, and the
// impulses land beyond 65536 samples there.
TEST (PlateReverb, ImpulseTimingWithoutDiffusion)
{
    for (const double fs : { 44100.0, 96000.0, 768000.0 })
    {
        SCOPED_TRACE (fs);
        const auto plate = makePlate (fs);
        plate_set_input_diffusion1 (plate.get(), 0.0);
        plate_set_input_diffusion2 (plate.get(), 0.0);
        plate_set_decay_diffusion1 (plate.get(), 0.0);
        plate_set_decay (plate.get(), 0.0);

        const uint32_t input = scaled (142, fs) + scaled (107, fs) + scaled (379, fs) + scaled (277, fs);
        const uint32_t toLeftDelay = input + scaled (672, fs), toRightDelay = input + scaled (908, fs);
        // Output n reads a tap of delay D after n + 1 pushes: the value pushed at n + 1 - D.
        std::map<size_t, double> left, right;
        left[toRightDelay + scaled (266, fs) - 1] += 1.0;
        left[toRightDelay + scaled (2974, fs) - 1] += 1.0;
        left[toLeftDelay + scaled (1990, fs) - 1] -= 1.0;
        right[toLeftDelay + scaled (353, fs) - 1] += 1.0;
        right[toLeftDelay + scaled (3627, fs) - 1] += 1.0;
        right[toRightDelay + scaled (2111, fs) - 1] -= 1.0;

        const int length = (int) (toLeftDelay + scaled (4453, fs) + 16);
        const auto out = impulseResponse (plate.get(), length);
        for (size_t i = 0; i < (size_t) length; ++i)
        {
            ASSERT_EQ (out.left[i], left.contains (i) ? left[i] : 0.0) << "left " << i;
            ASSERT_EQ (out.right[i], right.contains (i) ? right[i] : 0.0) << "right " << i;
        }
    }
}

// With the default settings the first sound of each side arrives through its shortest tap, leaked
// straight through the four input all-passes and the inverted tank all-pass.
TEST (PlateReverb, FirstArrivalAtTwoRates)
{
    for (const double fs : { 44100.0, 192000.0 })
    {
        SCOPED_TRACE (fs);
        const auto plate = makePlate (fs);
        const auto out = impulseResponse (plate.get(), (int) scaled (400, fs));
        const double leak = -0.7 * (0.75 * 0.75) * (0.625 * 0.625);

        const auto firstSound = [] (const std::vector<double>& x) {
            size_t i = 0;
            while (i < x.size() && x[i] == 0.0)
                ++i;
            return i;
        };
        ASSERT_EQ (firstSound (out.left), scaled (266, fs) - 1);
        ASSERT_EQ (firstSound (out.right), scaled (353, fs) - 1);
        EXPECT_NEAR (out.left[scaled (266, fs) - 1], leak, 1e-15);
        EXPECT_NEAR (out.right[scaled (353, fs) - 1], leak, 1e-15);
    }
}

// The tail dies away, the slower the larger the decay; a long run at the top rate, past every
// index wrap, stays finite and dies away as well.
TEST (PlateReverb, TailFollowsTheDecay)
{
    const auto lateOverEarly = [] (double decay) {
        const auto plate = makePlate (48000.0);
        plate_set_decay (plate.get(), decay);
        const auto out = impulseResponse (plate.get(), 96000);
        return energy (out.left, 72000, 96000) / energy (out.left, 0, 24000);
    };
    const double shortTail = lateOverEarly (0.5);
    const double longTail = lateOverEarly (0.85);
    EXPECT_LT (shortTail, 1e-4);
    EXPECT_LT (longTail, 0.1);
    EXPECT_GT (longTail, 100.0 * shortTail);

    const auto plate = makePlate (768000.0);
    uint32_t noise = 1;
    double peak = 0.0, tail = 0.0;
    constexpr int noiseLength = 200000, length = 2400000, tailLength = 10000;
    for (int i = 0; i < length; ++i)
    {
        noise = noise * 1664525u + 1013904223u;
        plate_process (plate.get(), i < noiseLength ? (double) (noise >> 8) / (1 << 24) - 0.5 : 0.0);
        const double l = plate_output_left (plate.get()), r = plate_output_right (plate.get());
        ASSERT_TRUE (std::isfinite (l) && std::isfinite (r)) << i;
        const double level = std::max (std::fabs (l), std::fabs (r));
        if (i < length - tailLength)
            peak = std::max (peak, level);
        else
            tail = std::max (tail, level);
    }
    EXPECT_LT (peak, 10.0);
    EXPECT_LT (tail, 0.02 * peak);
}

TEST (PlateReverb, DecaySetsTheSecondDiffusionWithinItsClamp)
{
    struct Case
    {
        double decay, diffusion;
    };
    const auto plate = makePlate (48000.0);
    for (const auto& c : { Case { 0.9, 0.5 }, Case { 0.05, 0.25 }, Case { 0.2, 0.35 }, Case { -3.0, 0.25 },
                           Case { 0.3, 0.45 } })
    {
        plate_set_decay (plate.get(), c.decay);
        EXPECT_EQ (plate->decay, c.decay);
        EXPECT_NEAR (plate->decayDiffusion2, c.diffusion, 1e-15) << c.decay;
    }

    EXPECT_EQ (plate_clamp (0.1, 0.25, 0.5), 0.25);
    EXPECT_EQ (plate_clamp (0.7, 0.25, 0.5), 0.5);
    EXPECT_EQ (plate_clamp (0.3, 0.25, 0.5), 0.3);
}

// Rates are clamped to 0..768000 (NaN counts as 0); at 0 every line is a single cell.
TEST (PlateReverb, SampleRateLimits)
{
    struct Case
    {
        double requested, used;
    };
    for (const auto& c : { Case { 1000000.0, 768000.0 }, Case { 768000.0, 768000.0 }, Case { 0.0, 0.0 },
                           Case { -44100.0, 0.0 }, Case { std::nan (""), 0.0 } })
    {
        const auto plate = makePlate (c.requested);
        EXPECT_EQ (plate->sampleRate, c.used) << c.requested;
        if (c.used == 0.0)
        {
            EXPECT_EQ (plate->leftDelay1.mask, 0u);
            for (int i = 0; i < 100; ++i)
                plate_process (plate.get(), 1.0);
            EXPECT_TRUE (std::isfinite (plate_output_left (plate.get())));
        }
    }
}

TEST (PlateReverb, LinePrimitives)
{
    PlateDelayLine line;
    ASSERT_TRUE (plate_line_init (&line, 4));
    EXPECT_EQ (line.mask, 7u);
    EXPECT_EQ (line.taps[0], 4u);
    plate_line_set_tap (&line, 1, 2);
    plate_line_set_tap (&line, 9, 2); // no such tap: ignored
    EXPECT_EQ (line.taps[1], 6u);

    // A delay of 4: the value written at n comes back from the main read at n + 4.
    for (int n = 0; n < 12; ++n)
    {
        const double out = plate_line_write_read (&line, n, n + 1.0);
        EXPECT_EQ (out, n >= 4 ? n - 3.0 : 0.0) << n;
        EXPECT_EQ (plate_line_tap (&line, 1, n), n >= 2 ? n - 1.0 : 0.0) << n;
    }
    EXPECT_EQ (plate_line_tap (&line, 4, 3), 0.0);

    // An all-pass with the gain of the plate's first diffuser, against its difference equation.
    PlateDelayLine allpass;
    ASSERT_TRUE (plate_line_init (&allpass, 3));
    std::vector<double> v (20, 0.0), y;
    for (int n = 0; n < 20; ++n)
    {
        const double x = n == 0 ? 1.0 : 0.0;
        v[(size_t) n] = x - 0.75 * (n >= 3 ? v[(size_t) n - 3] : 0.0);
        y.push_back (plate_line_allpass (&allpass, n, 0.75, x));
        EXPECT_DOUBLE_EQ (y.back(), (n >= 3 ? v[(size_t) n - 3] : 0.0) + 0.75 * v[(size_t) n]) << n;
    }

    double s = 1.0;
    EXPECT_EQ (plate_onepole (&s, 0.25, 3.0), 1.5);
    EXPECT_EQ (s, 1.5);

    plate_line_free (&line);
    plate_line_free (&allpass);
    EXPECT_EQ (line.buffer, nullptr);

    ASSERT_TRUE (plate_line_init (&line, 0));
    EXPECT_EQ (line.mask, 0u);
    plate_line_free (&line);
}

// Whichever allocation fails, creation gives null and leaves nothing allocated; one more allowed
// allocation than the plate needs lets it succeed.
TEST (PlateReverb, FailedAllocationFailsCreationCleanly)
{
    int needed = 0;
    {
        toolkit_test::AllocationFailureScope noFailure (0);
        Plate plate (plate_create (48000.0));
        ASSERT_NE (plate, nullptr);
        needed = noFailure.allocationCalls();
    }
    ASSERT_EQ (needed, 13); // the state and its twelve lines

    for (int failAt = 1; failAt <= needed; ++failAt)
    {
        toolkit_test::AllocationFailureScope scope (failAt);
        EXPECT_EQ (plate_create (48000.0), nullptr) << failAt;
        EXPECT_EQ (scope.liveBlocks(), 0) << failAt;
    }

    PlateDelayLine line;
    {
        toolkit_test::AllocationFailureScope scope (1);
        EXPECT_FALSE (plate_line_init (&line, 100));
    }
    EXPECT_EQ (line.buffer, nullptr);
    EXPECT_EQ (line.mask, 0u);
    EXPECT_EQ (line.taps[0], 0u);
}

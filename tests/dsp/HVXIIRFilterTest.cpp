#include "dsp/HVXIIRFilter.h"

#include "support/ScopedLaneWidth.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace
{
using IIR = HVXIIRFilter;

// Bit for bit, except that any NaN matches any NaN: which NaN an operation on NaNs gives (its sign
// and payload) follows the order of its operands, which the compiler picks for scalar and lane code
// alike.
::testing::AssertionResult sameNumber (double actual, double expected)
{
    if (std::isnan (expected) ? std::isnan (actual) : std::bit_cast<std::uint64_t> (actual) == std::bit_cast<std::uint64_t> (expected))
        return ::testing::AssertionSuccess();

    return ::testing::AssertionFailure() << actual << " (bits " << std::bit_cast<std::uint64_t> (actual) << ") instead of "
                                         << expected << " (bits " << std::bit_cast<std::uint64_t> (expected) << ")";
}

// Inputs of the kind a ramping section feeds the design: frequencies from the lowest design
// frequency to the highest at several rates, Qs and gains over their ranges, and the values at the
// edges (a zero or NaN gain, a gain below the -100 dB floor, a NaN frequency).
struct Inputs
{
    std::vector<double> frequency, q, gain;
};

Inputs makeInputs (double sampleRate)
{
    Inputs in;
    juce::Random random (17);

    for (int i = 0; i < IIR::CoefficientRun::maxLength; ++i)
    {
        in.frequency.push_back (2.5 * std::pow (sampleRate * 0.4975 / 2.5, random.nextDouble()));
        in.q.push_back (0.05 + 40.0 * random.nextDouble());
        in.gain.push_back (std::pow (10.0, (random.nextDouble() * 200.0 - 120.0) / 20.0));
    }

    in.gain[3] = 0.0;
    in.gain[5] = std::numeric_limits<double>::quiet_NaN();
    in.frequency[7] = std::numeric_limits<double>::quiet_NaN();
    in.frequency[11] = 1.0;
    in.q[13] = std::numeric_limits<double>::infinity();
    return in;
}
} // namespace

TEST (HVXIIRFilter, DesignRunGivesEveryFrameTheSingleDesignBitForBit)
{
    // The run designs several frames side by side in lanes; each frame's record must be what the
    // scalar design gives for its inputs, for every type, every run length (so every way a run
    // ends part-way through its last lanes) and both lane widths.
    for (const bool wide : { true, false })
    {
        const varnel::test::ScopedLaneWidth width (wide);

        for (const double sampleRate : { 44100.0, 192000.0 })
        {
            const auto in = makeInputs (sampleRate);

            for (int type = 0; type < IIR::numResponseTypes; ++type)
            {
                for (int length = 1; length <= IIR::CoefficientRun::maxLength; ++length)
                {
                    IIR::CoefficientRun run;
                    ASSERT_TRUE (IIR::designRun (run, (IIR::ResponseType) type, sampleRate, in.frequency.data(), in.q.data(), in.gain.data(), length));

                    for (int i = 0; i < length; ++i)
                    {
                        IIR::Coefficients expected;
                        IIR::designCoefficients (expected, (IIR::ResponseType) type, sampleRate, in.frequency[(size_t) i], in.q[(size_t) i],
                                                 in.gain[(size_t) i]);
                        const auto actual = run.frame (i);
                        const auto where = std::string (wide ? "wide" : "baseline") + " lanes, type " + std::to_string (type)
                                           + ", length " + std::to_string (length) + ", frame " + std::to_string (i);

                        ASSERT_TRUE (sameNumber (actual.a1, expected.a1)) << where;
                        ASSERT_TRUE (sameNumber (actual.a2, expected.a2)) << where;
                        ASSERT_TRUE (sameNumber (actual.b1, expected.b1)) << where;
                        ASSERT_TRUE (sameNumber (actual.b2, expected.b2)) << where;
                        ASSERT_TRUE (sameNumber (actual.b0, expected.b0)) << where;
                        ASSERT_EQ (actual.order, expected.order) << where;
                    }
                }
            }
        }
    }
}

TEST (HVXIIRFilter, DesignRunOfAnUnknownTypeWritesNothing)
{
    const double frequency[] = { 1000.0 }, q[] = { 0.7 }, gain[] = { 1.0 };
    IIR::CoefficientRun run;
    run.b0[0] = 0.25;
    run.order = 7;

    for (const int type : { -1, IIR::numResponseTypes, 1000 })
    {
        EXPECT_FALSE (IIR::designRun (run, (IIR::ResponseType) type, 48000.0, frequency, q, gain, 1));
        EXPECT_EQ (run.b0[0], 0.25);
        EXPECT_EQ (run.order, 7);
    }
}

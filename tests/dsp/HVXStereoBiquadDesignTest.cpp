/*
 * Ties the stereo coefficient design to the plain one-channel design in three steps. The first
 * test compares the single stereo design with plain designs made at the frequencies each channel
 * should get. The second takes that single design as its reference for every frame of a run, so it
 * relies on the first. The last checks what a run leaves behind for a type that has no design,
 * where the incoming records matter.
 */
#include "dsp/HVXStereoBiquadDesign.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace
{
using Design = HVXStereoBiquadDesign;
using Type = HVXIIRFilter::ResponseType;
using Coefficients = HVXIIRFilter::Coefficients;

constexpr float sampleRate = 48000.0f;
// The highest frequency a channel may be designed at, used both as the limit passed in and as the
// expected result of the cases that exceed it.
constexpr float maxFrequency = 48000.0f * 0.5f * Design::highestDesignShareOfNyquist;
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();

Coefficients plainDesign (Type type, float frequency, float q, float gain)
{
    Coefficients record;
    HVXIIRFilter::designCoefficients (record, type, (double) sampleRate, (double) frequency, (double) q, (double) gain);
    return record;
}

// Compares the doubles by bit pattern, so +0 and -0 differ and a NaN equals an identical NaN,
// which == would treat the other way round.
bool sameBits (const Coefficients& a, const Coefficients& b)
{
    const auto same = [] (double x, double y) { return std::bit_cast<std::uint64_t> (x) == std::bit_cast<std::uint64_t> (y); };
    return same (a.a1, b.a1) && same (a.a2, b.a2) && same (a.b1, b.b1) && same (a.b2, b.b2) && same (a.b0, b.b0)
           && a.order == b.order;
}
} // namespace

TEST (HVXStereoBiquadDesign, SpreadLawAndDesignRangePlaceEachChannel)
{
    // For a spread s from 0 to 1 the left goes to cutoff * (1 - s / 2) and the right to cutoff *
    // (1 + 2 * s): 1000 at 0.5 gives 750 and 2000. A negative s swaps the channels. The limits
    // apply after the spread, so 10000 at 1 keeps its left at 5000 while the right, at 30000,
    // stops at the top. A NaN spread counts as none, a NaN cutoff as the lowest frequency.
    const struct
    {
        const char* name;
        float cutoff, spread, expectedLeft, expectedRight;
    } cases[] = {
        { "no spread", 1000.0f, 0.0f, 1000.0f, 1000.0f },
        { "full spread up", 1000.0f, 1.0f, 500.0f, 3000.0f },
        { "full spread down", 1000.0f, -1.0f, 3000.0f, 500.0f },
        { "half spread up", 1000.0f, 0.5f, 750.0f, 2000.0f },
        { "NaN spread", 1000.0f, notANumber, 1000.0f, 1000.0f },
        { "below the range", 1.0f, 0.0f, Design::lowestDesignFrequency, Design::lowestDesignFrequency },
        { "NaN cutoff", notANumber, 0.0f, Design::lowestDesignFrequency, Design::lowestDesignFrequency },
        { "above the range", 30000.0f, 0.0f, maxFrequency, maxFrequency },
        { "spread past the top", 10000.0f, 1.0f, 5000.0f, maxFrequency },
    };

    for (const auto& c : cases)
    {
        Coefficients left, right;
        Design::design (left, right, Type::Peak, sampleRate, maxFrequency, c.cutoff, 2.0f, 2.0f, c.spread);

        EXPECT_TRUE (sameBits (left, plainDesign (Type::Peak, c.expectedLeft, 2.0f, 2.0f))) << c.name;
        EXPECT_TRUE (sameBits (right, plainDesign (Type::Peak, c.expectedRight, 2.0f, 2.0f))) << c.name;
    }
}

TEST (HVXStereoBiquadDesign, RunDesignsEveryFrameAsTheSingleDesignDoes)
{
    // Ramping values, with spreads of both signs, zero and NaN, and cutoffs beyond both ends of the range.
    const float cutoffs[] = { 1000.0f, 1.0f, 25000.0f, 80.0f, 12000.0f, notANumber, 440.0f };
    const float spreads[] = { 0.0f, 0.3f, -0.7f, notANumber, 1.0f, -1.0f, 0.0f };

    for (int t = 0; t < HVXIIRFilter::numResponseTypes; ++t)
    {
        const auto type = (Type) t;

        for (int length = 1; length <= Design::Run::maxLength; ++length)
        {
            Design::Run run;
            run.numDesigned = length;

            for (int i = 0; i < length; ++i)
            {
                // The factor keeps repeats of the table apart: frame 0 is at 1000, frame 7 at
                // 1070.
                run.cutoffs[i] = cutoffs[i % 7] * (1.0f + 0.01f * (float) i);
                run.qs[i] = 0.5f + 0.25f * (float) i;
                run.gains[i] = 0.5f + 0.1f * (float) i;
                // Each spread lasts two frames, so runs of one or two frames have no spread at all
                // and must report the right as equal to the left.
                run.spreads[i] = spreads[(i / 2) % 7];
            }

            Coefficients left, right;
            Design::designRun (run, type, sampleRate, maxFrequency, left, right);

            Coefficients expectedLeft, expectedRight;
            bool allSame = true;

            for (int i = 0; i < length; ++i)
            {
                const auto where = "type " + std::to_string (t) + ", length " + std::to_string (length) + ", frame "
                                   + std::to_string (i);
                Design::design (expectedLeft, expectedRight, type, sampleRate, maxFrequency, run.cutoffs[i], run.qs[i],
                                run.gains[i], run.spreads[i]);
                allSame = allSame && expectedLeft == expectedRight;

                ASSERT_TRUE (sameBits (run.left.frame (i), expectedLeft)) << where;
                // When the run reports that the right is the left, the right's frames are read
                // from the left's storage.
                ASSERT_TRUE (sameBits ((run.rightIsLeft ? run.left : run.right).frame (i), expectedRight)) << where;
            }

            // After the loop the expected records are those of the last frame, which is what the
            // run must hand back.
            EXPECT_TRUE (sameBits (left, expectedLeft));
            EXPECT_TRUE (sameBits (right, expectedRight));
            EXPECT_EQ (run.rightIsLeft, allSame);
        }
    }
}

TEST (HVXStereoBiquadDesign, RunOfAnUnknownTypeHoldsTheRecordsItHas)
{
    // Different records per channel, so a takeover of the left by the right can be seen.
    Coefficients left = plainDesign (Type::LowPass2, 500.0f, 1.0f, 1.0f);
    Coefficients right = plainDesign (Type::LowPass2, 900.0f, 1.0f, 1.0f);
    const auto before = left;

    Design::Run run;
    run.numDesigned = 3;
    const float spreads[] = { 0.5f, 0.0f, 0.5f };

    for (int i = 0; i < 3; ++i)
    {
        run.cutoffs[i] = 1000.0f;
        run.qs[i] = 1.0f;
        run.gains[i] = 1.0f;
        run.spreads[i] = spreads[i];
    }

    Design::designRun (run, (Type) HVXIIRFilter::numResponseTypes, sampleRate, maxFrequency, left, right);

    // The second frame has both channels at one frequency: from there on the right takes the left.
    EXPECT_EQ (left, before);
    EXPECT_EQ (right, before);
    // The flag speaks for the whole run: frame 0 still had 500 on the left and 900 on the right,
    // so it stays false although frames 1 and 2 agree.
    EXPECT_FALSE (run.rightIsLeft);
    EXPECT_EQ (run.right.frame (0), plainDesign (Type::LowPass2, 900.0f, 1.0f, 1.0f));
    EXPECT_EQ (run.right.frame (1), before);
    EXPECT_EQ (run.left.frame (2), before);
}

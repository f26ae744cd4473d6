/*
 * Tests a stereo limiter with a soft clip behind it. processBlock lifts the input, follows its
 * level, turns that level into a gain through a curve in dB, shapes and clips the result and trims
 * it to the ceiling; processStereoSample does the level and gain step alone. prepare sets the rate
 * and configureForMode then loads the curve and the detector times, while mode 0 passes audio
 * through untouched. The tests check the curves, the settings, the ceiling, the timing and that
 * the block and sample paths agree.
 */
#include "dsp/HVXSoftClipLimiter.h"

#include "support/AllocationCounter.h"
#include "support/AudioTestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
// prepare comes first because the detector coefficients set up for a mode depend on the sample
// rate.
HVXSoftClipLimiter makeLimiter (int mode, float sampleRate = 48000.0f)
{
    HVXSoftClipLimiter limiter;
    limiter.prepare (sampleRate, 512.0f);
    limiter.configureForMode (mode);
    return limiter;
}
} // namespace

TEST (SoftClipLimiter, GainComputerInAndOutOfTheKnee)
{
    const auto mode1 = makeLimiter (1);
    const auto mode2 = makeLimiter (2);

    // Inside the knee, with half width W, the level x changes by K (x - kneeLow)^2 / (4 W). Mode 2
    // at 12 dB gives -0.75 * 12^2 / 48 = -2.25. At the upper end, 24 dB, it gives -9 and so 15 dB,
    // which is also what the 4:1 line yields: 12 + 12 / 4.
    const struct
    {
        const HVXSoftClipLimiter& limiter;
        float input, expected;
    } cases[] = {
        // Mode 2: 4:1 above +12 dB, knee 0 ... +24 dB.
        { mode2, -20.0f, -20.0f },
        { mode2, 0.0f, 0.0f },
        { mode2, 12.0f, 12.0f - 2.25f },
        { mode2, 24.0f, 15.0f },
        { mode2, 30.0f, 16.5f },
        // Mode 1: near brick wall at 0 dB, knee -6 ... +6 dB.
        { mode1, -10.0f, -10.0f },
        { mode1, -6.0f, -6.0f },
        { mode1, 0.0f, -1.5f * 0.99999988f },
        { mode1, 6.0f, 6.0f - 6.0f * 0.99999988f },
        { mode1, 20.0f, 20.0f / 10000000.0f },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (c.limiter.computeOutputLevel (c.input), c.expected, 1.0e-5f) << "input " << c.input;

    // The other curves, with T -20 dB, R 2, W 5 dB, K 1/R - 1, M 6 dB.
    HVXSoftClipLimiter limiter;
    // The fields are filled by hand because no mode uses these values. The knee limits and the
    // factor are derived and have to agree with the rest: -20 - 5, -20 + 5 and 1 / 2 - 1.
    limiter.threshold = -20.0f;
    limiter.ratio = 2.0f;
    limiter.kneeHalfWidth = 5.0f;
    limiter.kneeLow = -25.0f;
    limiter.kneeHigh = -15.0f;
    limiter.kneeFactor = -0.5f;
    limiter.maxBoost = 6.0f;

    using Type = HVXSoftClipLimiter::GainComputerType;

    // Upward compression at -40 dB halves the distance to the threshold, giving -30, but that
    // boost of 10 dB is cut to 6, hence -34. Upward expansion at 0 dB would reach +20 and is cut
    // to 6 in the same way. The expander doubles the 20 dB below the threshold to 40, hence -60.
    const struct
    {
        Type type;
        float input, expected;
    } curves[] = {
        { Type::Limiter, 0.0f, -20.0f },
        { Type::Limiter, -30.0f, -30.0f },
        { Type::Limiter, -20.0f, -20.0f - 0.5f * 25.0f / 20.0f },
        { Type::UpwardCompressor, -40.0f, -34.0f }, // boost limited to M
        { Type::UpwardCompressor, -30.0f, -25.0f },
        { Type::UpwardCompressor, -22.0f, -22.0f + 0.5f * 49.0f / 20.0f },
        { Type::UpwardCompressor, -10.0f, -10.0f },
        { Type::Expander, -40.0f, -60.0f },
        { Type::Expander, -18.0f, -18.0f - 0.5f * 9.0f / 10.0f },
        { Type::Expander, 0.0f, 0.0f },
        { Type::UpwardExpander, 0.0f, 6.0f },
        { Type::UpwardExpander, -40.0f, -40.0f },
        { Type::UpwardExpander, -18.0f, -18.0f + 0.5f * 49.0f / 10.0f },
        { static_cast<Type> (9), 3.0f, 3.0f }, // outside the list: the level is left alone
    };
    for (const auto& c : curves)
    {
        // Only the type changes here; calling configureForMode would replace the values set by
        // hand.
        limiter.gainComputerType = c.type;
        EXPECT_NEAR (limiter.computeOutputLevel (c.input), c.expected, 1.0e-5f) << "type " << (int) c.type << " input " << c.input;
    }
}

TEST (SoftClipLimiter, ModeSettingsAndCoefficientsFollowTimeChangesOnly)
{
    auto limiter = makeLimiter (1, 48000.0f);
    EXPECT_EQ (limiter.leftDetector.detectorType, HVXEnvelopeFollower::DetectorType::Branching);
    // The attack time is 4800 samples, or 0.1 s, and the release time 1200 samples, or 25 ms.
    // After that time e^-2 of the distance is left, about 13.5 %.
    EXPECT_FLOAT_EQ (limiter.leftDetector.attackCoefficient, std::exp (-2.0f / 4800.0f));
    EXPECT_FLOAT_EQ (limiter.rightDetector.releaseCoefficient, std::exp (-2.0f / 1200.0f));
    EXPECT_EQ (limiter.kneeFactor, -0.99999988f);

    // Repeating a mode recomputes nothing; a new mode changes the attack once.
    limiter.leftDetector.releaseCoefficient = 0.5f;
    limiter.configureForMode (1);
    EXPECT_EQ (limiter.leftDetector.releaseCoefficient, 0.5f);
    limiter.configureForMode (2);
    // Mode 2 doubles the attack time to 0.2 s, which is 9600 samples, while the marker in the
    // release survives.
    EXPECT_FLOAT_EQ (limiter.leftDetector.attackCoefficient, std::exp (-2.0f / 9600.0f));
    EXPECT_EQ (limiter.leftDetector.releaseCoefficient, 0.5f); // release time unchanged
    EXPECT_EQ (limiter.ratio, 4.0f);
    EXPECT_EQ (limiter.kneeFactor, -0.75f);

    // The curve type has a say in the settings: with the limiter type, mode 2 gets a ratio of
    // 10000000 instead of 4. The ratio is set even though the mode is repeated, unlike the
    // coefficients above.
    limiter.gainComputerType = HVXSoftClipLimiter::GainComputerType::Limiter;
    limiter.configureForMode (2);
    EXPECT_EQ (limiter.ratio, 10000000.0f);

    // Mode 0 keeps every other setting.
    limiter.configureForMode (0);
    EXPECT_EQ (limiter.mode, 0);
    // 12 dB is the threshold left over from mode 2.
    EXPECT_EQ (limiter.threshold, 12.0f);
}

TEST (SoftClipLimiter, ModeZeroIsBitExactAndSilenceStaysSilent)
{
    std::vector<float> left (1000), right (1000);
    varnel::test::fillNoise (left.data(), 1000, 7, 30.0f);
    varnel::test::fillNoise (right.data(), 1000, 8, 0.01f);
    // A NaN and a denormal number would show whether any arithmetic touches the samples in mode 0.
    left[3] = std::numeric_limits<float>::quiet_NaN();
    right[4] = std::numeric_limits<float>::denorm_min();
    const auto originalLeft = left, originalRight = right;

    auto limiter = makeLimiter (0);
    limiter.processBlock (left.data(), right.data(), 1000);
    // The bytes are compared because a NaN never equals itself.
    EXPECT_EQ (std::memcmp (left.data(), originalLeft.data(), sizeof (float) * 1000), 0);
    EXPECT_EQ (std::memcmp (right.data(), originalRight.data(), sizeof (float) * 1000), 0);

    for (auto mode : { 1, 2 })
    {
        auto active = makeLimiter (mode);
        std::vector<float> silentLeft (512, 0.0f), silentRight (512, 0.0f);
        active.processBlock (silentLeft.data(), silentRight.data(), 512);
        for (int i = 0; i < 512; ++i)
        {
            ASSERT_EQ (silentLeft[(size_t) i], 0.0f);
            ASSERT_EQ (silentRight[(size_t) i], 0.0f);
        }
        // Silence reads as -100 dB rather than as the minus infinity of log 0. That is far below
        // the knee, so the gain is exactly 1.
        EXPECT_EQ (active.leftLevel, -100.0f);
        EXPECT_EQ (active.rightGain, 1.0f);
    }
}

TEST (SoftClipLimiter, OutputNeverExceedsTheCeiling)
{
    // Loud random blocks, squares, impulses and infinities: nothing may pass -0.5 dBFS.
    for (auto mode : { 1, 2 })
    {
        // One limiter runs through all the blocks of a mode, so the detector carries its state on
        // and the blocks after the infinite sample are checked too.
        auto limiter = makeLimiter (mode, 44100.0f);
        std::vector<float> left (512), right (512);
        float loudest = 0.0f;

        for (int block = 0; block < 400; ++block)
        {
            const auto amplitude = std::pow (10.0f, (float) (block % 13) * 0.25f); // up to +60 dB
            varnel::test::fillNoise (left.data(), 512, block, amplitude);
            // Every fourth block replaces the left noise with a square wave that changes sign
            // every 50 samples and so stays at full amplitude.
            if (block % 4 == 1)
                for (int i = 0; i < 512; ++i)
                    left[(size_t) i] = (i / 50) % 2 == 0 ? amplitude : -amplitude;
            varnel::test::fillNoise (right.data(), 512, 1000 + block, amplitude * 0.3f);
            if (block == 77)
                right[100] = std::numeric_limits<float>::infinity();

            limiter.processBlock (left.data(), right.data(), 512);

            for (int i = 0; i < 512; ++i)
            {
                // A NaN fails this comparison as well, so the infinite input must not turn into
                // one.
                ASSERT_LE (std::abs (left[(size_t) i]), HVXSoftClipLimiter::outputTrim) << "mode " << mode;
                ASSERT_LE (std::abs (right[(size_t) i]), HVXSoftClipLimiter::outputTrim) << "mode " << mode;
                loudest = std::max (loudest, std::abs (left[(size_t) i]));
            }
        }
        // The ceiling must actually be reached; output that was merely too quiet would pass the
        // checks above.
        EXPECT_EQ (loudest, HVXSoftClipLimiter::outputTrim);
    }

    // The curve's single-precision rounding alone would overshoot 1 near u = 3.
    for (float u = 2.9f; u <= 3.0f; u = std::nextafter (u, 4.0f))
        ASSERT_LE (HVXSoftClipLimiter::softClip (u), 1.0f) << u;
}

TEST (SoftClipLimiter, ClipAndPreShapeValues)
{
    // A sample of +10 is lifted, clipped to exactly 1 (u > 3) and trimmed.
    auto limiter = makeLimiter (1);
    // After a single sample the slow attack has hardly begun, so the gain is still 1 and the clip
    // alone has to catch the peak.
    float left = 10.0f, right = -10.0f;
    limiter.processBlock (&left, &right, 1);
    EXPECT_EQ (left, 0.9440609f);
    EXPECT_EQ (right, -0.9440609f);

    // Both points fit u (27 + u^2) / (27 + 9 u^2): at 3 it is 3 * 36 / 108 = 1, and at 1 it is 28
    // / 36.
    EXPECT_EQ (HVXSoftClipLimiter::softClip (3.0f), 1.0f);
    EXPECT_FLOAT_EQ (HVXSoftClipLimiter::softClip (1.0f), 28.0f / 36.0f);
    EXPECT_FLOAT_EQ (HVXSoftClipLimiter::preShape (0.1f), 0.1f * (1.0f + 0.31755f * 0.01f + 0.2033f * 0.0001f));

    // At -20 dBFS mode 2's dynamics leave the level alone: only the trims, the pre-shaping and
    // the clip act, sample for sample.
    auto mode2 = makeLimiter (2);
    std::vector<float> l (4800), r (4800);
    varnel::test::fillSine (l.data(), 4800, 48000.0, 1000.0, 0.1f);
    varnel::test::fillSine (r.data(), 4800, 48000.0, 700.0, 0.1f);
    // processBlock works in place, so the input is kept for computing the expected output.
    const auto inputLeft = l;
    mode2.processBlock (l.data(), r.data(), 4800);
    for (int i = 0; i < 4800; ++i)
    {
        // The lifted peak is about 0.106, or -19.5 dB, well below the knee that starts at 0 dB.
        // The gain is therefore 1 and can be left out of the formula.
        const auto expected = HVXSoftClipLimiter::softClip (HVXSoftClipLimiter::preShape (inputLeft[(size_t) i] * 1.0592537f)) * 0.9440609f;
        ASSERT_EQ (l[(size_t) i], expected) << i;
    }
    // The two trims cancel, as 1.0592537 * 0.9440609 is 1. At this level the pre-shaping raises
    // the peak and the clip lowers it by about a third of a percent each.
    EXPECT_NEAR (varnel::test::peakDb (l.data(), 4800), -20.0, 0.1);
}

TEST (SoftClipLimiter, BlockPathMatchesTheSampleSteps)
{
    // processBlock works in passes over pieces of the prepared size; every sample must still get
    // exactly the lift, the dynamics step, the clip and the trim, in that order.
    for (auto mode : { 1, 2 })
        for (auto linked : { false, true })
        {
            HVXSoftClipLimiter blockwise, samplewise;
            for (auto* limiter : { &blockwise, &samplewise })
            {
                limiter->prepare (44100.0f, 64.0f);
                limiter->linked = linked;
                limiter->configureForMode (mode);
            }

            // This gives three full pieces of the prepared 64 samples and a rest of 17, so both
            // the joins and a short last piece are covered.
            const int n = 3 * 64 + 17;
            std::vector<float> left (n), right (n);
            varnel::test::fillNoise (left.data(), n, mode, 6.0f);
            // The right channel is much quieter than the left, which makes linked and separate
            // gains differ.
            varnel::test::fillNoise (right.data(), n, mode + 10, 0.7f);
            auto expectedLeft = left, expectedRight = right;

            blockwise.processBlock (left.data(), right.data(), n);

            for (int i = 0; i < n; ++i)
            {
                auto& l = expectedLeft[(size_t) i];
                auto& r = expectedRight[(size_t) i];
                l *= HVXSoftClipLimiter::inputTrim;
                r *= HVXSoftClipLimiter::inputTrim;
                // Both channels go in together because a linked limiter needs both levels before
                // it can choose a gain.
                samplewise.processStereoSample (l, r);
                l = HVXSoftClipLimiter::softClip (mode == 2 ? HVXSoftClipLimiter::preShape (l) : l) * HVXSoftClipLimiter::outputTrim;
                r = HVXSoftClipLimiter::softClip (mode == 2 ? HVXSoftClipLimiter::preShape (r) : r) * HVXSoftClipLimiter::outputTrim;
            }

            for (int i = 0; i < n; ++i)
            {
                ASSERT_EQ (left[(size_t) i], expectedLeft[(size_t) i]) << "mode " << mode << " sample " << i;
                ASSERT_EQ (right[(size_t) i], expectedRight[(size_t) i]) << "mode " << mode << " sample " << i;
            }
            // The state left behind must match too, or the next block would start differently.
            EXPECT_EQ (blockwise.leftLevel, samplewise.leftLevel);
            EXPECT_EQ (blockwise.rightGain, samplewise.rightGain);
            EXPECT_EQ (blockwise.leftDetector.envelope, samplewise.leftDetector.envelope);
        }
}

TEST (SoftClipLimiter, DynamicsAttackSlowlyAndReleaseFast)
{
    // A long +12 dB burst in mode 1: the gain falls over about 0.1 s (86 % of the way), then
    // recovers within about 25 ms once the burst ends.
    constexpr float rate = 48000.0f;
    auto limiter = makeLimiter (1, rate);
    const auto loud = std::pow (10.0f, 12.0f / 20.0f);

    // Each call gets fresh copies, since the limiter changes its arguments in place.
    auto runSamples = [&] (float value, int count) {
        for (int i = 0; i < count; ++i)
        {
            auto left = value, right = value;
            limiter.processStereoSample (left, right);
        }
    };

    // 4800 samples are one attack time, so the level covers 1 - e^-2 of the way: 0.865 * 3.98 =
    // 3.44, about 10.7 dB.
    runSamples (loud, 4800);
    const auto levelAfterAttack = limiter.leftLevel;
    EXPECT_NEAR (std::pow (10.0f, levelAfterAttack / 20.0f), loud * (1.0f - std::exp (-2.0f)), 1.0e-3f);
    // Ten more attack times bring the level to 12 dB. The curve then puts out almost 0 dB, which
    // makes the gain about 0.25.
    runSamples (loud, 48000);
    EXPECT_NEAR (limiter.leftLevel, 12.0f, 1.0e-3f);
    EXPECT_NEAR (limiter.leftGain, std::pow (10.0f, (limiter.computeOutputLevel (12.0f) - 12.0f) / 20.0f), 1.0e-4f);

    // 1200 samples are one release time, after which e^-2 of the level is left: 0.135 * 3.98 =
    // 0.54.
    runSamples (0.0f, 1200);
    EXPECT_NEAR (std::pow (10.0f, limiter.leftLevel / 20.0f), loud * std::exp (-2.0f), 1.0e-3f);

    // Linked channels share the gain of the louder one.
    limiter.linked = true;
    // The level has fallen to about -5.4 dB, just inside the knee that starts at -6 dB, so the
    // shared gain is slightly below 1 after this one sample.
    float left = 4.0f, right = 0.01f;
    limiter.processStereoSample (left, right);
    EXPECT_EQ (limiter.leftGain, limiter.rightGain);
    EXPECT_LT (limiter.rightGain, 1.0f);
}

TEST (SoftClipLimiter, AllocatesNothingAndStaysFinite)
{
    auto limiter = makeLimiter (2, 96000.0f);
    std::vector<float> left (256), right (256);

    // Counting starts after the limiter and the buffers exist, so only the loop below is measured.
    varnel::test::ScopedAllocationCounter counter;
    for (int block = 0; block < 200; ++block)
    {
        // The mode alternates between 1 and 2 with every block, so changing the settings must not
        // allocate either.
        limiter.configureForMode (1 + block % 2);
        varnel::test::fillNoise (left.data(), 256, block, (float) block * 0.05f);
        // Noise this faint lies hundreds of dB below the -100 dB floor, while the left channel
        // grows from silence to almost 10.
        varnel::test::fillNoise (right.data(), 256, block + 1, 1.0e-30f);
        limiter.processBlock (left.data(), right.data(), 256);
        for (int i = 0; i < 256; ++i)
            ASSERT_TRUE (std::isfinite (left[(size_t) i]) && std::isfinite (right[(size_t) i]));
    }
    EXPECT_EQ (counter.getCount(), 0u);
}

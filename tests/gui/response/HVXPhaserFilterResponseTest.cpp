/*
 * Checks the phaser's response evaluator against the DFT of impulse responses from the real top
 * filter, an algebraic solution of the feedback loop, and the number of notches an all-pass chain
 * must cut. PhaserRun settles a filter and sends impulses through it; the evaluator then reads the
 * state that run left in the phaser, so it has to be called afterwards. The later tests use a bare
 * phaser and set its stages, polarity and feedback directly, which isolates the mix, a silent
 * stage and the notch count from the rest of the engine.
 */
#include "dsp/HVXFilterTypeSetup.h"
#include "dsp/HVXVarnelFilter.h"
#include "foundation/HVXFilterMode.h"
#include "gui/response/HVXPhaserFilterResponse.h"
#include "gui/response/ImpulseSpectrum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

using namespace varnel::test;

namespace
{
using Complex = std::complex<float>;

constexpr float sampleRate = 44100.0f;
// The impulse is fed in whole blocks with no shorter last one, so impulseLength must stay a
// multiple of blockSize: 32768 / 256 = 128 blocks. Settling takes 16 x 256 = 4096 samples, about
// 93 ms.
constexpr int blockSize = 256;
constexpr int impulseLength = 32768;
constexpr int settleBlocks = 16;

struct PhaserCase
{
    HVXFilterMode mode;
    float resonance; // the feedback's sign and size
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it must stay
// in the namespace of PhaserCase.
void PrintTo (const PhaserCase& c, std::ostream* os)
{
    *os << HVXFilterModes::getName (c.mode) << " at resonance " << c.resonance;
}

// The top filter set up for a phaser type exactly as the filter node sets it up every block.
struct PhaserRun
{
    // Runs silence first, because an impulse sent while coefficients still move would not have one
    // fixed transfer function to compare with.
    explicit PhaserRun (const PhaserCase& c) : setting (c)
    {
        filter.prepare (sampleRate, (float) blockSize);
        std::vector<float> left (blockSize), right (blockSize);

        for (int b = 0; b < settleBlocks; ++b)
            process (left.data(), right.data(), blockSize);
    }

    // Works in place. The settings are the same on each call, so calling configure() again does
    // not move the targets between blocks.
    void process (float* left, float* right, int numSamples)
    {
        filter.configure (setting.mode, 900.0f, setting.resonance, 0.4f, 0.3f);
        filter.processBlock (left, right, numSamples);
    }

    // The impulse responses of both channels, block by block as the node runs them.
    std::pair<std::vector<float>, std::vector<float>> impulseResponses()
    {
        std::vector<float> left (impulseLength, 0.0f), right (impulseLength, 0.0f);
        left[0] = right[0] = 1.0f;

        for (int start = 0; start < impulseLength; start += blockSize)
            process (left.data() + start, right.data() + start, blockSize);

        return { left, right };
    }

    PhaserCase setting;
    HVXVarnelFilter filter;
};

class PhaserResponseAgainstEngine : public ::testing::TestWithParam<PhaserCase>
{
};

// For every phaser type and feedback of either sign, the evaluated response (times the engine's
// fixed DC blocker, which the evaluation leaves out on purpose) equals the transform of the real
// engine's impulse response, channel by channel.
TEST_P (PhaserResponseAgainstEngine, EqualsTheTransformOfTheEnginesImpulseResponse)
{
    PhaserRun run (GetParam());
    const auto [irLeft, irRight] = run.impulseResponses();

    // ASSERT rather than EXPECT: a response still ringing at the end of the buffer would make the
    // bin comparisons below fail for a reason that has nothing to do with the evaluator.
    ASSERT_LT (tailEnergy (irLeft, 2048), 1.0e-12);
    ASSERT_LT (tailEnergy (irRight, 2048), 1.0e-12);

    const auto& phaser = run.filter.getPhaser();
    bool channelsDiffer = false;

    // Frequencies sit exactly on DFT bins, 44100 / 32768 = 1.346 Hz apart, so no interpolation
    // error enters. The lowest is 20 Hz x 32768 / 44100 = 14.86, rounded to bin 15, which is 20.19
    // Hz.
    for (const int bin : logSpacedBins (20.0, 20000.0, 64, impulseLength, sampleRate))
    {
        const float frequency = (float) bin * sampleRate / (float) impulseLength;
        Complex left, right, blockerLeft, blockerRight;
        HVXPhaserFilterResponse::getComplexResponse (phaser, frequency, left, right);
        phaser.dcBlocker.getComplexResponse (frequency, blockerLeft, blockerRight);

        const auto expectedLeft = dftBin (irLeft, bin);
        const auto expectedRight = dftBin (irRight, bin);
        // Absolute below magnitude 1 and relative above it: a notch may be off by 5e-5, a peak of
        // magnitude 4 by 2e-4.
        const auto tolerance = [] (std::complex<double> h) { return 5.0e-5 * std::max (1.0, std::abs (h)); };

        // The difference is taken between complex values, so a phase error fails here even where
        // the magnitudes agree.
        EXPECT_LT (std::abs (std::complex<double> (left * blockerLeft) - expectedLeft), tolerance (expectedLeft))
            << HVXFilterModes::getName (GetParam().mode) << " at " << frequency << " Hz, left";
        EXPECT_LT (std::abs (std::complex<double> (right * blockerRight) - expectedRight), tolerance (expectedRight))
            << HVXFilterModes::getName (GetParam().mode) << " at " << frequency << " Hz, right";

        // One clearly different bin is enough. If both channels were equal throughout, an
        // evaluator that swapped left and right would pass unnoticed.
        channelsDiffer = channelsDiffer || std::abs (left - right) > 1.0e-3f;
    }

    EXPECT_TRUE (channelsDiffer);
}

std::vector<PhaserCase> allPhaserCases()
{
    std::vector<PhaserCase> cases;

    // Takes the modes from firstPhaser to the end of the enum as phasers, so a mode of another
    // kind appended after them would be tested here too.
    for (int32_t value = HVXFilterModes::toStored (HVXFilterModes::firstPhaser); value < HVXFilterModes::numModes; ++value)
        for (const float resonance : { 0.6f, -0.45f })
            cases.push_back ({ HVXFilterMode (value), resonance });

    return cases;
}

INSTANTIATE_TEST_SUITE_P (AllPhaserTypes, PhaserResponseAgainstEngine, ::testing::ValuesIn (allPhaserCases()));

//==============================================================================
// The closed form of the loop, Y = 0.5 (1 + A C - 0.975 A B C d) / (1 - (0.975 + 0.5 x 0.025) A B C d),
// written out independently of the two-step evaluation.
Complex closedForm (Complex cascade, float polarity, float feedback, float frequency)
{
    // w is the angle per sample, so d = e^(-jw) is a delay of one sample; at 0 Hz it is exactly 1.
    const auto w = (double) frequency / (double) sampleRate * 6.283185307179586;
    const std::complex<double> d (std::cos (w), -std::sin (w));
    const auto ac = (double) polarity * std::complex<double> (cascade);
    const auto b = (double) feedback;
    // This is what solving y = 0.5 (1 + w) and w = A C (1 + B d (0.975 w + 0.025 y)) for y gives,
    // with w the cascade's output. The 0.5 x 0.025 in the denominator comes from y containing half
    // of w. 0.024999976 is 1 - 0.975 as float arithmetic yields it.
    const auto y = 0.5 * (1.0 + ac - 0.975 * ac * b * d) / (1.0 - (0.975 + 0.5 * 0.024999976) * ac * b * d);
    return { (float) y.real(), (float) y.imag() };
}

TEST (PhaserFeedbackAndMix, MatchesTheClosedFormOfTheLoop)
{
    HVXPhaserFilter phaser;
    phaser.prepare (sampleRate, 512.0f);

    const struct
    {
        float polarity, feedback;
        Complex cascade;
        float frequency;
    } cases[] = {
        { 1.0f, 0.0f, { 1.0f, 0.0f }, 100.0f },
        { -1.0f, 0.0f, { 0.0f, 1.0f }, 1000.0f },
        { 1.0f, 0.9f, { 0.6f, -0.8f }, 440.0f },
        { -1.0f, -0.99999f, { -0.28f, 0.96f }, 7000.0f },
        { 1.0f, 0.99999f, { 1.0f, 0.0f }, 0.0f }, // the loop's worst case: every term in phase
        { 1.0f, 0.5f, { 0.0f, 0.0f }, 3000.0f },  // a silent cascade leaves the dry half
    };

    for (const auto& c : cases)
    {
        // The cascade is passed in as a number, so polarity and feedback are the only phaser
        // settings varied here. In the in-phase case y is about 0.5125 / 0.01251 = 41, and the
        // tolerance grows with it to about 8e-4.
        phaser.polarity.store (c.polarity);
        phaser.feedbackAmount.store (c.feedback);

        const auto y = HVXPhaserFilterResponse::applyFeedbackAndMix (phaser, c.frequency, c.cascade);
        const auto expected = closedForm (c.cascade, c.polarity, c.feedback, c.frequency);

        EXPECT_LT (std::abs (y - expected), 2.0e-5f * std::max (1.0f, std::abs (expected)))
            << "polarity " << c.polarity << ", feedback " << c.feedback << " at " << c.frequency << " Hz";
        EXPECT_TRUE (std::isfinite (y.real()) && std::isfinite (y.imag()));
    }
}

TEST (PhaserResponse, AStageThatGivesNoSignalLeavesItsChannelAtTheDryHalf)
{
    HVXPhaserFilter phaser;
    phaser.prepare (sampleRate, 512.0f);
    phaser.setVariant (2); // six stages, positive polarity
    phaser.setFeedbackAmount (0.7f);

    // Gives all stages of both channels the same output type, so that the one changed below is the
    // only difference between left and right.
    for (size_t i = 0; i < HVXPhaserFilter::maxStages; ++i)
    {
        phaser.stagesLeft[i].coefficients.outputType = HVXMonoTPTFilter::AllPass;
        phaser.stagesRight[i].coefficients.outputType = HVXMonoTPTFilter::AllPass;
    }

    // 5 stands for an output type outside the valid ones. Index 4 is the fifth of six active
    // stages, so it lies inside the chain.
    phaser.stagesLeft[4].coefficients.outputType = (HVXMonoTPTFilter::OutputType) 5;

    Complex left, right;
    HVXPhaserFilterResponse::getComplexResponse (phaser, 2500.0f, left, right);

    // With C = 0 the closed form reduces to 0.5 x 1 / 1, whatever the feedback, which is why exact
    // equality can be asked for.
    EXPECT_EQ (left, Complex (0.5f, 0.0f));
    EXPECT_GT (std::abs (right - Complex (0.5f, 0.0f)), 1.0e-3f);

    // Stages past the active count are not part of the chain, whatever they hold.
    phaser.stagesLeft[4].coefficients.outputType = HVXMonoTPTFilter::AllPass;
    // Index 6 is the seventh stage, the first one beyond the six active ones.
    phaser.stagesLeft[6].coefficients.outputType = (HVXMonoTPTFilter::OutputType) 5;
    HVXPhaserFilterResponse::getComplexResponse (phaser, 2500.0f, left, right);
    EXPECT_EQ (left, right);
}

// Without feedback the output is 0.5 (1 + A C). For A = 1 it vanishes wherever the cascade has
// turned the phase by 180 degrees plus whole circles, so N stages that each turn through 360
// degrees pass such a point N times.
TEST (PhaserResponse, WithoutFeedbackNAllPassStagesCutNNotches)
{
    for (const int variant : { 0, 1, 2, 3 })
    {
        HVXPhaserFilter phaser;
        phaser.prepare (sampleRate, 512.0f);
        phaser.setVariant (variant);
        phaser.setFeedbackAmount (0.0f);

        const auto stages = (int) phaser.numStages.load();

        for (int i = 0; i < stages; ++i)
        {
            // Spread the stages out so the notches stay apart.
            const float cutoff = 200.0f * std::pow (1.8f, (float) i);

            // Smoothing goes off before the parameters are set, so that the cutoff does not glide
            // from its old value. The silent sample below then runs each stage once with the new
            // parameters before the evaluator reads it.
            for (auto* stage : { &phaser.stagesLeft[(size_t) i], &phaser.stagesRight[(size_t) i] })
                stage->setSmoothingEnabled (false);

            phaser.stagesLeft[(size_t) i].setParameters (HVXMonoTPTFilter::AllPass, cutoff, 0.7f);
            phaser.stagesRight[(size_t) i].setParameters (HVXMonoTPTFilter::AllPass, cutoff, 0.7f);
            phaser.stagesLeft[(size_t) i].processSample (0.0f);
            phaser.stagesRight[(size_t) i].processSample (0.0f);
        }

        // Count the dips below -30 dB over the audible range, and check the magnitude never exceeds 1.
        int notches = 0;
        // Remembers whether the previous frequency was deep, so a dip spanning many steps counts
        // once: shallow, deep, deep, shallow adds 1.
        bool inNotch = false;
        float largest = 0.0f;

        // Steps by a ratio, which gives notches at low and high cutoffs the same resolution; the
        // sweep takes about 7700 steps.
        for (float f = 10.0f; f < 22000.0f; f *= 1.001f)
        {
            Complex left, right;
            HVXPhaserFilterResponse::getComplexResponse (phaser, f, left, right);
            largest = std::max (largest, std::abs (left));
            const bool deep = std::abs (left) < 0.0316f;
            notches += deep && ! inNotch ? 1 : 0;
            inNotch = deep;
        }

        EXPECT_EQ (notches, stages);
        // An all-pass cascade has magnitude 1, so half dry plus half cascade cannot exceed 1. The
        // margin covers float rounding.
        EXPECT_LE (largest, 1.0f + 1.0e-5f);
    }
}
} // namespace

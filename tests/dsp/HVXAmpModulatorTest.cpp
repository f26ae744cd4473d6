#include "dsp/HVXAmpModulator.h"
#include "dsp/HVXGain.h"
#include "dsp/HVXOptimizedSineOsc.h"

#include "support/AllocationCounter.h"
#include "support/AudioTestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

TEST (SineOscillator, QuarterCycleStepsAndOffsets)
{
    HVXOptimizedSineOsc oscillator;
    oscillator.prepare (44100.0f, 64.0f);
    oscillator.frequency = 11025.0f;

    for (auto expected : { 0.0f, 1.0f, 0.0f, -1.0f, 0.0f })
        EXPECT_NEAR (oscillator.getNextSample(), expected, 1.0e-6f);

    // Offsets are added when reading: -0.25 reads at 0.75 cycle.
    const struct
    {
        float offset, expected;
    } offsets[] = {
        { -0.25f, -1.0f },
        { 0.25f, 1.0f },
        { 0.5f, 0.0f },
        { 1.25f, 1.0f },
        { -2.75f, 1.0f },
        { 0.125f, std::sqrt (0.5f) },
    };
    for (const auto& c : offsets)
    {
        oscillator.setPhase (0.0f);
        oscillator.phaseOffset = c.offset;
        EXPECT_NEAR (oscillator.getCurrentSample(), c.expected, 1.0e-6f) << "offset " << c.offset;
    }
}

TEST (SineOscillator, FrequencyAndPhaseAccuracy)
{
    // One second at 997 Hz and 48 kHz against the exact sine at the same phase.
    HVXOptimizedSineOsc oscillator;
    oscillator.prepare (48000.0f, 64.0f);
    oscillator.frequency = 997.0f;
    oscillator.setPhase (0.1f);

    // The table and its interpolation are accurate to about 10^-6; the float phase then drifts by
    // well under a thousandth of a cycle per second (a frequency error below 0.001 Hz).
    std::vector<float> output (48000);
    float startError = 0.0f, maxError = 0.0f;
    for (int i = 0; i < 48000; ++i)
    {
        output[(size_t) i] = oscillator.getNextSample();
        const auto exact = std::sin (2.0 * std::numbers::pi * (0.1 + 997.0 * i / 48000.0));
        const auto error = (float) std::abs (output[(size_t) i] - exact);
        maxError = std::max (maxError, error);
        if (i < 16)
            startError = std::max (startError, error);
    }
    EXPECT_LT (startError, 2.0e-6f);
    EXPECT_LT (maxError, 2.0f * std::numbers::pi_v<float> * 1.0e-3f);
    EXPECT_NEAR (oscillator.phase, 0.1f, 1.0e-3f);
    EXPECT_NEAR (varnel::test::magnitudeDbAt (output.data(), 48000, 48000.0, 997.0), 0.0, 0.05);
    EXPECT_LT (varnel::test::magnitudeDbAt (output.data(), 48000, 48000.0, 2 * 997.0), -90.0);
}

TEST (SineOscillator, PhaseWrapsForAnyInput)
{
    HVXOptimizedSineOsc oscillator;
    oscillator.prepare (48000.0f, 64.0f);
    oscillator.frequency = 0.0f;
    oscillator.setPhase (0.3f);
    const auto reference = oscillator.getCurrentSample();

    // Non-finite offsets count as 0. Offsets so large that the phase is lost in their rounding
    // read a whole number of cycles; none of them may hang the audio thread.
    constexpr auto inf = std::numeric_limits<float>::infinity();
    for (auto offset : { inf, -inf, std::numeric_limits<float>::quiet_NaN() })
    {
        oscillator.phaseOffset = offset;
        EXPECT_EQ (oscillator.getNextSample(), reference) << "offset " << offset;
    }
    for (auto offset : { 1.0e9f, -1.0e9f, 3.0e38f, -3.0e38f })
    {
        oscillator.phaseOffset = offset;
        EXPECT_EQ (oscillator.getNextSample(), 0.0f) << "offset " << offset;
    }

    // The phase stays in 0 ... 0.9999999.
    const struct
    {
        float phase, expected;
    } phases[] = {
        { 1.0f, 0.0f },
        { 2.5f, 0.5f },
        { -0.25f, 0.75f },
        { -1.0e-10f, 0.9999999f },
        { 0.99999994f, 0.9999999f },
        { inf, 0.0f },
        { std::numeric_limits<float>::quiet_NaN(), 0.0f },
    };
    for (const auto& c : phases)
    {
        oscillator.setPhase (c.phase);
        EXPECT_EQ (oscillator.phase, c.expected) << "phase " << c.phase;
    }

    // A frequency that is not finite leaves a usable phase behind.
    oscillator.frequency = std::numeric_limits<float>::quiet_NaN();
    oscillator.getNextSample();
    EXPECT_EQ (oscillator.phase, 0.0f);
    oscillator.frequency = -1000.0f;
    for (int i = 0; i < 100; ++i)
    {
        ASSERT_TRUE (std::isfinite (oscillator.getNextSample()));
        ASSERT_GE (oscillator.phase, 0.0f);
        ASSERT_LE (oscillator.phase, 0.9999999f);
    }
}

TEST (AmpModulator, PrepareRestartsAtTheStartPhaseWithoutAdvancing)
{
    HVXAmpModulator modulator;
    modulator.startPhase = 1.25f;
    modulator.prepare (44100.0f, 64.0f);

    EXPECT_EQ (modulator.leftOscillator.phase, 0.25f);
    EXPECT_EQ (modulator.rightOscillator.phase, 0.25f);
    EXPECT_NEAR (modulator.leftOutput, 1.0f, 1.0e-6f);
    EXPECT_NEAR (modulator.rightOutput, 1.0f, 1.0e-6f);

    // Unipolar modulation by default, the output itself when bipolar.
    EXPECT_NEAR (modulator.getModulation (0), 1.0f, 1.0e-6f);
    modulator.leftOutput = -0.5f;
    EXPECT_FLOAT_EQ (modulator.getModulation (0), 0.25f);
    modulator.bipolar = true;
    EXPECT_FLOAT_EQ (modulator.getModulation (0), -0.5f);
}

TEST (AmpModulator, TickFeedsTheSmoothedValuesToTheOscillators)
{
    HVXAmpModulator modulator;
    modulator.prepare (44100.0f, 64.0f);
    modulator.setSmoothingEnabled (false);
    modulator.setFrequencies (11025.0f, 11025.0f);
    modulator.setPhaseOffsets (0.0f, 0.25f);

    const float left[] = { 0.0f, 1.0f, 0.0f, -1.0f };
    const float right[] = { 1.0f, 0.0f, -1.0f, 0.0f };
    for (int i = 0; i < 4; ++i)
    {
        modulator.tick();
        EXPECT_NEAR (modulator.leftOutput, left[i], 1.0e-6f) << i;
        EXPECT_NEAR (modulator.rightOutput, right[i], 1.0e-6f) << i;
    }

    // With smoothing the frequency glides from the prepared 1.0 to its target.
    modulator.prepare (44100.0f, 64.0f);
    modulator.setSmoothingEnabled (true);
    modulator.setFrequencies (1001.0f, 1001.0f);
    modulator.tick();
    EXPECT_NEAR (modulator.leftOscillator.frequency, 1.0f + 1000.0f / 255.0f, 1.0e-3f);
    for (int i = 0; i < 300; ++i)
        modulator.tick();
    EXPECT_EQ (modulator.rightOscillator.frequency, 1001.0f);
}

namespace
{
// The filter node's use of the modulator: level gain from the carrier, then
// x (1 - d + 2 d m) with the unipolar modulation m, on a constant input of 1.
std::vector<float> modulateConstant (float carrier, float depth, int numSamples)
{
    constexpr float sampleRate = 48000.0f;
    HVXAmpModulator modulator;
    modulator.prepare (sampleRate, 64.0f);
    HVXGain level;
    level.setRange (-90.0f, 12.0f, -78.0f);
    level.prepare (sampleRate, 64.0f);

    modulator.setFrequencies (carrier, carrier);
    modulator.setPhaseOffsets (0.0f, 0.0f);
    level.setGainDecibels (carrier >= 625.0f ? (juce::jmin (carrier, 10000.0f) - 625.0f) / 9375.0f * -90.0f : 0.0f);

    std::vector<float> output ((size_t) numSamples);
    for (auto& sample : output)
    {
        modulator.tick();
        level.processSample (modulator.leftOutput, modulator.rightOutput);
        sample = 1.0f * (1.0f - depth + 2.0f * depth * modulator.getModulation (0));
    }

    // Drop the first ramps (frequency, level) from the result.
    output.erase (output.begin(), output.begin() + 1000);
    return output;
}
} // namespace

TEST (AmpModulator, ModulationDepthFollowsTheCarrier)
{
    const int n = 48000;

    // Low carrier at full depth: the level swings between 0 and twice the input.
    auto low = modulateConstant (220.0f, 1.0f, n + 1000);
    const auto [lowMin, lowMax] = std::minmax_element (low.begin(), low.end());
    EXPECT_NEAR (*lowMin, 0.0f, 1.0e-3f);
    EXPECT_NEAR (*lowMax, 2.0f, 1.0e-3f);
    EXPECT_NEAR (varnel::test::magnitudeDbAt (low.data(), n, 48000.0, 220.0), 0.0, 0.05);

    // Half depth halves the swing.
    auto half = modulateConstant (220.0f, 0.5f, n + 1000);
    EXPECT_NEAR (varnel::test::magnitudeDbAt (half.data(), n, 48000.0, 220.0), -6.02, 0.05);

    // Between 625 Hz and 10 kHz the level fades: at 5312.5 Hz it is -45 dB.
    auto middle = modulateConstant (5312.5f, 1.0f, n + 1000);
    EXPECT_NEAR (varnel::test::magnitudeDbAt (middle.data(), n, 48000.0, 5312.5), -45.0, 0.1);

    // High carrier: the level is -90 dB (silence), m = 0.5 and the input passes unchanged.
    for (auto sample : modulateConstant (12000.0f, 1.0f, 5000))
        ASSERT_EQ (sample, 1.0f);

    // Depth 0 leaves the signal unchanged whatever the carrier.
    for (auto sample : modulateConstant (220.0f, 0.0f, 5000))
        ASSERT_EQ (sample, 1.0f);
}

TEST (AmpModulator, AllocatesNothingAndStaysFinite)
{
    HVXAmpModulator modulator;
    modulator.prepare (192000.0f, 256.0f);

    varnel::test::ScopedAllocationCounter counter;
    for (int block = 0; block < 100; ++block)
    {
        modulator.setFrequencies ((float) block * 200.0f, (float) block * 150.0f);
        modulator.setPhaseOffsets ((float) block * -0.3f, (float) block * 0.7f);
        for (int i = 0; i < 256; ++i)
        {
            modulator.tick();
            ASSERT_TRUE (std::isfinite (modulator.getModulation (0)));
            ASSERT_TRUE (std::isfinite (modulator.getModulation (1)));
        }
    }
    EXPECT_EQ (counter.getCount(), 0u);
}

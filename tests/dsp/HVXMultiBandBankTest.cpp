/*
 * Checks a crossover bank that splits a stereo block into bands, phase-compensates a separate dry
 * copy and sums the bands back into the block. The tests measure it against an independent
 * all-pass, the analytic band law, the level and smoothness of a sine, and the untouched input. A
 * bank needs its crossovers created first and prepare called second; each block then sets the
 * frequency, splits and sums. PreparedBank does the setup and runBlock one full block, while some
 * tests call the steps themselves to look in between.
 */
#include "dsp/HVXMultiBandBank.h"

#include "support/AllocationCounter.h"
#include "support/AudioTestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
constexpr float rate = 48000.0f;
constexpr int blockSize = 256;

struct PreparedBank
{
    explicit PreparedBank (float sampleRate = rate, int maxBlock = blockSize)
    {
        // The crossover has to exist before prepare, which sizes the band buffer for the
        // crossovers it finds: 4 channels with one, 2 with none. In the other order the bank would
        // stay at a single band.
        bank.resetCrossovers();
        bank.prepare (sampleRate, (float) maxBlock);
    }

    HVXMultiBandBank bank;
};

// Runs one node block through the bank as the filter node does, with nothing between split and
// sum. `dry` receives the compensated dry copy of the same input.
void runBlock (HVXMultiBandBank& bank, float frequency, juce::AudioBuffer<float>& block, juce::AudioBuffer<float>& dry)
{
    const auto n = block.getNumSamples();
    // The copy is taken before the split because sumBands overwrites the block, and the dry path
    // must start from the same input.
    dry.makeCopyOf (block, true);
    bank.setCrossoverFrequencies ({ frequency });
    bank.splitBands (block, n);
    bank.compensateDry (dry.getWritePointer (0), dry.getWritePointer (1), n);
    bank.sumBands();
}
} // namespace

TEST (MultiBandBank, BandsSumToTheAllPassOfTheDryPath)
{
    for (auto frequency : { 80.0f, 1000.0f, 9000.0f })
    {
        PreparedBank prepared;
        auto& bank = prepared.bank;

        // An independent all-pass section driven the same way as the dry path.
        HVXMultiFilter<0> reference;
        // The low and high halves of a fourth-order Linkwitz-Riley crossover sum to a second-order
        // all-pass with Q 0.7071, so one AllPass2 section is the exact expectation. Being separate
        // from the bank, it also exposes an error that the band sum and the compensated dry path
        // have in common.
        reference.prepare (rate, (float) blockSize);

        juce::AudioBuffer<float> block (2, blockSize), dry (2, blockSize), expected (2, blockSize);
        double worstSum = 0.0, worstDry = 0.0;

        for (int b = 0; b < 400; ++b)
        {
            varnel::test::fillNoise (block.getWritePointer (0), blockSize, 2 * b, 0.5f);
            varnel::test::fillNoise (block.getWritePointer (1), blockSize, 2 * b + 1, 0.5f);
            expected.makeCopyOf (block, true);

            reference.setParameters (HVXIIRFilter::ResponseType::AllPass2, frequency, 0.70710677f, 0.0f, 0.0f, false);
            reference.processBlock (expected.getWritePointer (0), expected.getWritePointer (1), blockSize);
            runBlock (bank, frequency, block, dry);

            // Skip the ramp from the prepared 22 kHz and the transients it leaves in the sections.
            if (b < 40)
                continue;

            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < blockSize; ++i)
                {
                    worstSum = std::max (worstSum, (double) std::abs (block.getSample (channel, i) - expected.getSample (channel, i)));
                    worstDry = std::max (worstDry, (double) std::abs (block.getSample (channel, i) - dry.getSample (channel, i)));
                }
        }

        EXPECT_LT (worstSum, 1.0e-6) << frequency << " Hz";
        EXPECT_LT (worstDry, 1.0e-6) << frequency << " Hz";
    }
}

TEST (MultiBandBank, LinkwitzRileyBands)
{
    // Each band on its own follows the bilinear Linkwitz-Riley law: with r the ratio of the
    // prewarped probe and crossover frequencies, the low band is 1 / (1 + r^4) and the high band
    // r^4 / (1 + r^4): both -6 dB at the crossover, 24 dB per octave beyond it.
    const auto lawDb = [] (double probe, bool highBand) {
        // Prewarping matters near the top: for a 10 kHz probe, tan (37.5 degrees) / tan (3.75
        // degrees) gives r of about 11.7 instead of 10, so the low band is expected near -85.5 dB
        // rather than -80 dB.
        const auto r = std::tan (juce::MathConstants<double>::pi * probe / rate)
                       / std::tan (juce::MathConstants<double>::pi * 1000.0 / rate);
        const auto r4 = std::pow (r, 4.0);
        return 20.0 * std::log10 ((highBand ? r4 : 1.0) / (1.0 + r4));
    };

    const struct
    {
        float probe;
        double lowDb, highDb, tolerance;
    } cases[] = {
        { 1000.0f, lawDb (1000.0, false), lawDb (1000.0, true), 0.05 },
        { 100.0f, lawDb (100.0, false), lawDb (100.0, true), 0.3 },
        { 10000.0f, lawDb (10000.0, false), lawDb (10000.0, true), 0.3 },
    };
    // Checks the law itself before it serves as the yardstick: r is 1 at the crossover, and 20
    // log10 (1 / 2) is -6.02 dB.
    EXPECT_NEAR (cases[0].lowDb, -6.02, 0.01);

    for (const auto& c : cases)
    {
        PreparedBank prepared;
        auto& bank = prepared.bank;
        const int total = 187 * blockSize;
        std::vector<float> input ((size_t) total), low ((size_t) total), high ((size_t) total);
        varnel::test::fillSine (input.data(), total, rate, c.probe);

        juce::AudioBuffer<float> block (2, blockSize);
        for (int start = 0; start < total; start += blockSize)
        {
            for (int channel = 0; channel < 2; ++channel)
                block.copyFrom (channel, 0, input.data() + start, blockSize);
            bank.setCrossoverFrequencies ({ 1000.0f });
            bank.splitBands (block, blockSize);
            // The bands are read right after the split and are not summed. Both channels carry the
            // same sine, so taking the low band from channel 0 and the high band from channel 1
            // covers both channels in one run.
            std::copy_n (bank.getBandChannel (0, 0), blockSize, low.data() + start);
            std::copy_n (bank.getBandChannel (1, 1), blockSize, high.data() + start);
        }

        // Leaves out the first 100 ms. Expected levels go down to about -85 dB, where even a small
        // remnant of the glide from the prepared cutoff would dominate the measurement.
        const int skip = 4800;
        EXPECT_NEAR (varnel::test::magnitudeDbAt (low.data() + skip, total - skip, rate, c.probe), c.lowDb, c.tolerance) << c.probe;
        EXPECT_NEAR (varnel::test::magnitudeDbAt (high.data() + skip, total - skip, rate, c.probe), c.highDb, c.tolerance) << c.probe;
    }
}

TEST (MultiBandBank, FrequencyGlidesGeometricallyWithoutClicks)
{
    // 100 Hz to 1000 Hz: the cutoffs pass the geometric mean (about 316 Hz) at half the ramp.
    {
        PreparedBank prepared (44100.0f, 512);
        auto& bank = prepared.bank;
        juce::AudioBuffer<float> block (2, 512);
        block.clear();
        bank.setCrossoverFrequencies ({ 100.0f });
        bank.splitBands (block, 512);
        bank.setCrossoverFrequencies ({ 1000.0f });

        // 127 samples are about half the ramp. A linear glide would stand at 550 Hz here. The
        // geometric one multiplies by about 10^(1/254) = 1.009 per sample, or 2.9 Hz near 316 Hz,
        // so the 5 Hz tolerance allows one step of difference but not two.
        juce::AudioBuffer<float> part (2, 127);
        part.clear();
        bank.splitBands (part, 127);
        auto& crossover = *bank.crossovers[0];
        EXPECT_NEAR (crossover.lowPass.getValues()[0].getCurrentValue(), std::sqrt (100.0f * 1000.0f), 5.0f);
        EXPECT_FLOAT_EQ (crossover.lowPass.getValues()[0].getCurrentValue(), crossover.highPass.getValues()[0].getCurrentValue());
    }

    // A sine through a bank whose frequency sweeps 100 Hz -> 10 kHz -> 100 Hz every block: the
    // sum stays a sine of constant level with no steps.
    PreparedBank prepared (rate, 64);
    auto& bank = prepared.bank;
    const int total = 96000;
    std::vector<float> input ((size_t) total), output ((size_t) total);
    varnel::test::fillSine (input.data(), total, rate, 440.0, 0.5f);

    juce::AudioBuffer<float> block (2, 64), dry (2, 64);
    for (int start = 0; start < total; start += 64)
    {
        const auto position = (double) start / total;
        // Climbs from 0 to 1 over the first second and falls back over the next. A sweep of 0.5
        // gives 100 * 100^0.5 = 1 kHz. New targets come every 64 samples, before the previous ramp
        // has ended.
        const auto sweep = position < 0.5 ? position * 2.0 : 2.0 - position * 2.0;
        for (int channel = 0; channel < 2; ++channel)
            block.copyFrom (channel, 0, input.data() + start, 64);
        runBlock (bank, (float) (100.0 * std::pow (100.0, sweep)), block, dry);
        std::copy_n (block.getReadPointer (1), 64, output.data() + start);
    }

    const int skip = 2000;
    float peak = 0.0f, lowestPeak = 1.0f, worstCurvature = 0.0f, inputCurvature = 0.0f;
    for (int i = skip; i < total; ++i)
    {
        peak = std::max (peak, std::abs (output[(size_t) i]));
        // The second difference tells a click from the signal: for a steady 440 Hz sine of level
        // 0.5 it stays within about 0.5 * (2 pi * 440 / 48000)^2 = 0.00166, while a step shows up
        // at nearly its full height.
        worstCurvature = std::max (worstCurvature, std::abs (output[(size_t) i] - 2.0f * output[(size_t) i - 1] + output[(size_t) i - 2]));
        inputCurvature = std::max (inputCurvature, std::abs (input[(size_t) i] - 2.0f * input[(size_t) i - 1] + input[(size_t) i - 2]));
    }
    // Each window of 2400 samples holds 22 cycles, so its maximum is a true crest and a local dip
    // in level lowers it. The last 400 samples fill no window and count only for the peak and
    // curvature checks.
    for (int start = skip; start + 2400 <= total; start += 2400)
        lowestPeak = std::min (lowestPeak, *std::max_element (output.begin() + start, output.begin() + start + 2400));

    EXPECT_LT (peak, 0.5f * 1.02f);
    EXPECT_GT (lowestPeak, 0.5f * 0.98f);
    EXPECT_LT (worstCurvature, inputCurvature * 1.2f); // coefficient jumps would double it
}

TEST (MultiBandBank, CrossoverListLifecycle)
{
    HVXMultiBandBank bank;
    // A new bank already reports two bands and one active crossover although its list is empty;
    // setCrossoverFrequencies brings the counts in line with what exists.
    EXPECT_EQ (bank.numBands.load(), 2);
    EXPECT_EQ (bank.numActiveCrossovers.load(), 1);
    EXPECT_TRUE (bank.crossovers.isEmpty());

    // Without crossovers nothing can be active, and a split block sums back to itself.
    bank.prepare (rate, blockSize);
    EXPECT_EQ (bank.bandBuffer.getNumChannels(), 2);
    bank.setCrossoverFrequencies ({ 500.0f });
    EXPECT_EQ (bank.numActiveCrossovers.load(), 0);
    EXPECT_EQ (bank.numBands.load(), 1);

    juce::AudioBuffer<float> block (2, blockSize);
    varnel::test::fillNoise (block.getWritePointer (0), blockSize, 3);
    varnel::test::fillNoise (block.getWritePointer (1), blockSize, 4);
    const auto input = block;
    bank.splitBands (block, blockSize);
    bank.sumBands();
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < blockSize; ++i)
            ASSERT_EQ (block.getSample (channel, i), input.getSample (channel, i));

    // Created but not yet prepared: the band buffer has no room for a second band yet.
    bank.resetCrossovers();
    bank.setCrossoverFrequencies ({ 500.0f });
    EXPECT_EQ (bank.numActiveCrossovers.load(), 0);

    bank.prepare (rate, blockSize);
    // Preparing again after the reset makes room for two bands of two channels each, and the same
    // frequency list now activates the crossover.
    EXPECT_EQ (bank.bandBuffer.getNumChannels(), 4);
    bank.setCrossoverFrequencies ({ 500.0f });
    EXPECT_EQ (bank.numActiveCrossovers.load(), 1);
    EXPECT_EQ (bank.numBands.load(), 2);
    bank.splitBands (block, blockSize);

    // A second reset keeps the crossover and its states.
    auto* first = bank.crossovers[0];
    // The state must be nonzero here, or finding it unchanged after the reset would prove nothing:
    // a freshly built filter could hold zero as well.
    const auto state = first->lowPass.stages()[0].s1;
    EXPECT_NE (state, 0.0);
    bank.resetCrossovers();
    EXPECT_EQ (bank.crossovers.size(), 1);
    EXPECT_EQ (bank.crossovers[0], first);
    EXPECT_EQ (bank.crossovers[0]->lowPass.stages()[0].s1, state);

    // An empty frequency list switches the crossover off.
    bank.setCrossoverFrequencies ({});
    EXPECT_EQ (bank.numActiveCrossovers.load(), 0);

    bank.clearCrossovers();
    EXPECT_TRUE (bank.crossovers.isEmpty());
}

TEST (MultiBandBank, AllocatesNothingAndStaysFinite)
{
    PreparedBank prepared (192000.0f, 512);
    auto& bank = prepared.bank;
    juce::AudioBuffer<float> block (2, 512), dry (2, 512);
    juce::Array<float> frequencies;
    // The element is added before the counter starts, so set (0, ...) in the loop overwrites it in
    // place and the test itself needs no heap memory for the list.
    frequencies.add (100.0f);

    varnel::test::ScopedAllocationCounter counter;
    for (int b = 0; b < 200; ++b)
    {
        varnel::test::fillNoise (block.getWritePointer (0), 512, b, 4.0f);
        varnel::test::fillNoise (block.getWritePointer (1), 512, b + 9, 4.0f);
        dry.copyFrom (0, 0, block, 0, 0, 512);
        dry.copyFrom (1, 0, block, 1, 0, 512);

        // Every third block falls back to 20 Hz, so the targets leap: block 38 asks for 19646 Hz
        // and block 39 for 20 Hz.
        frequencies.set (0, b % 3 == 0 ? 20.0f : (float) (b * 517 % 20000));
        bank.setCrossoverFrequencies (frequencies);
        bank.splitBands (block, 512);
        bank.compensateDry (dry.getWritePointer (0), dry.getWritePointer (1), 512);
        bank.sumBands();

        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < 512; ++i)
                ASSERT_TRUE (std::isfinite (block.getSample (channel, i)) && std::isfinite (dry.getSample (channel, i)));
    }
    EXPECT_EQ (counter.getCount(), 0u);
}

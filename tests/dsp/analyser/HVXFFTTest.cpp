/*
 * Checks the in-place real FFT against known signals and a directly summed DFT. Transforms of one
 * size share a cached plan, while the samples stay in the caller's buffer, which must have room
 * for two floats more than the transform size. The results are unscaled real and imaginary pairs
 * for bins 0 to size / 2.
 */
#include "dsp/analyser/HVXFFT.h"

#include "dsp/analyser/HVXAlignedAudioBuffer.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <cmath>
#include <complex>
#include <stdexcept>

namespace
{
// Reference DFT in double precision: bin k of a real signal.
std::complex<double> dftBin (const float* signal, int size, int k)
{
    std::complex<double> sum;

    for (int i = 0; i < size; ++i)
        sum += (double) signal[i] * std::polar (1.0, -2.0 * juce::MathConstants<double>::pi * (double) k * (double) i / (double) size);

    return sum;
}

// Fills the signal with values from -1 up to 1. The same seed gives the same noise, so both
// offsets of an order transform equal input.
void fillNoise (float* signal, int size, juce::int64 seed)
{
    juce::Random random (seed);

    for (int i = 0; i < size; ++i)
        signal[i] = random.nextFloat() * 2.0f - 1.0f;
}
} // namespace

TEST (HVXFFT, SharesOnePlanPerSizeThatOutlivesItsUsers)
{
    const HVXFFT::HVXFFTSetup* plan = nullptr;

    {
        const HVXFFT first (12), second (12), larger (13);
        EXPECT_EQ (first.getSize(), 4096);
        EXPECT_EQ (first.getSetup(), second.getSetup());
        EXPECT_NE (larger.getSetup(), first.getSetup());
        EXPECT_EQ (first.getSetup()->size, 4096);
        EXPECT_EQ (larger.getSetup()->size, 8192);
        // Kept as a raw pointer, so that the test itself does not hold the plan alive past this
        // block.
        plan = first.getSetup().get();
    }

    // Both users are gone; the cache still holds the plan and hands it to the next one.
    const HVXFFT third (12);
    EXPECT_EQ (third.getSetup().get(), plan);
    EXPECT_GE (third.getSetup().use_count(), 2);
}

TEST (HVXFFT, RefusesSizesItDoesNotSupport)
{
    for (const auto order : { -1, 0, 4, 25, 31 })
        EXPECT_THROW (HVXFFT { order }, std::invalid_argument) << "order " << order;

    EXPECT_EQ (HVXFFT (5).getSize(), 32);
}

TEST (HVXFFT, GivesUnscaledInterleavedBinsWithZeroImaginaryEnds)
{
    constexpr int size = 4096;
    const HVXFFT fft (12);
    // Bins 0 to 2048 are 2049 pairs, or 4098 floats, two more than the input.
    HVXAlignedAudioBuffer data (1, size + 2);
    auto* x = data.getWritePointer (0);

    // A full-scale cosine at bin 8 puts size / 2 into the real part of bin 8 and nothing elsewhere.
    for (int i = 0; i < size; ++i)
        x[i] = (float) std::cos (2.0 * juce::MathConstants<double>::pi * 8.0 * i / size);

    fft.performRealForward (x);

    EXPECT_NEAR (x[16], 2048.0f, 1.0e-2f);
    for (int index = 0; index < size + 2; ++index)
    {
        if (index != 16)
        {
            ASSERT_NEAR (x[index], 0.0f, 1.0e-2f) << "index " << index;
        }
    }

    // A constant 1 puts the size into bin 0; both ends carry no imaginary part.
    std::fill (x, x + size, 1.0f);
    // These two floats lie past the input, so a leftover 123 would show that the transform did not
    // write the last bin.
    x[size] = x[size + 1] = 123.0f;
    fft.performRealForward (x);

    EXPECT_FLOAT_EQ (x[0], 4096.0f);
    EXPECT_EQ (x[1], 0.0f);
    EXPECT_EQ (x[size], 0.0f);
    EXPECT_EQ (x[size + 1], 0.0f);
}

TEST (HVXFFT, MatchesAReferenceTransformAtAnyAlignment)
{
    for (const auto order : { 5, 10, 14 })
    {
        const HVXFFT fft (order);
        const auto size = fft.getSize();
        // Two extra floats hold the last bin and one more allows the shifted start.
        HVXAlignedAudioBuffer storage (1, size + 3);

        // Offset 0 is 64-byte aligned; offset 1 takes the transform's unaligned path.
        for (const auto offset : { 0, 1 })
        {
            auto* x = storage.getWritePointer (0) + offset;
            fillNoise (x, size, order);
            // The transform overwrites its input, so the reference needs a copy.
            const std::vector<float> signal (x, x + size);

            fft.performRealForward (x);

            // The tolerance scales with the largest of the sampled bins, because single-precision
            // rounding error follows the overall level. Judged by its own size, a bin near zero
            // could fail on a tiny absolute error.
            double peak = 0.0;
            for (const auto k : { 0, 1, 3, size / 4 + 1, size / 2 - 1, size / 2 })
                peak = std::max (peak, std::abs (dftBin (signal.data(), size, k)));

            for (const auto k : { 0, 1, 3, size / 4 + 1, size / 2 - 1, size / 2 })
            {
                const auto expected = dftBin (signal.data(), size, k);
                EXPECT_NEAR (x[2 * k], expected.real(), 1.0e-4 * peak + 1.0e-3) << "order " << order << " offset " << offset << " bin " << k;
                EXPECT_NEAR (x[2 * k + 1], expected.imag(), 1.0e-4 * peak + 1.0e-3) << "order " << order << " offset " << offset << " bin " << k;
            }
        }
    }
}

/*
 * Runs the vector operations on seeded random or hand-picked floats and compares the results with
 * plain scalar arithmetic. The operations overwrite their first buffer, so tests that need the old
 * values copy them before the call.
 */
#include "dsp/analyser/HVXSpectrumVectorOps.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <cmath>
#include <limits>
#include <vector>

// Lengths around the vector widths reach both the vector and the scalar remainder paths.
static constexpr int lengths[] = { 0, 1, 3, 4, 7, 8, 9, 17, 1878 };

TEST (HVXSpectrumVectorOps, TurnsInterleavedBinsIntoMagnitudesInPlace)
{
    juce::Random random (3);

    for (const auto n : lengths)
    {
        // Two floats more than n bins need, so the buffer is not empty even at n = 0.
        std::vector<float> data ((size_t) (2 * n + 2));
        for (auto& v : data)
            v = random.nextFloat() * 200.0f - 100.0f;

        const auto original = data;
        HVXSpectrumVectorOps::complexToMagnitudes (data.data(), n);

        // Bin 3, for example, is read from floats 6 and 7 and lands at index 3, inside the space
        // of bin 1, so each bin must be read before a result overwrites it.
        for (int k = 0; k < n; ++k)
            ASSERT_FLOAT_EQ (data[(size_t) k], std::hypot (original[(size_t) (2 * k)], original[(size_t) (2 * k + 1)])) << n << " " << k;
    }
}

TEST (HVXSpectrumVectorOps, HoldsPeaksWithDecay)
{
    juce::Random random (4);

    for (const auto n : lengths)
    {
        // At n = 0 these vectors are empty and data() may be null, so the call must not
        // dereference its pointers.
        std::vector<float> peaks ((size_t) n), left ((size_t) n), right ((size_t) n);
        for (int k = 0; k < n; ++k)
        {
            peaks[(size_t) k] = random.nextFloat();
            left[(size_t) k] = random.nextFloat();
            right[(size_t) k] = random.nextFloat();
        }

        const auto old = peaks;
        HVXSpectrumVectorOps::holdPeaks (peaks.data(), left.data(), right.data(), n, 0.7f);

        for (int k = 0; k < n; ++k)
            ASSERT_EQ (peaks[(size_t) k], std::max (0.7f * old[(size_t) k], std::max (left[(size_t) k], right[(size_t) k])));
    }
}

TEST (HVXSpectrumVectorOps, ForgetsANotANumberPeakAfterOneUpdate)
{
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<float> peaks (11, 0.0f), zeros (11, 0.0f), input (11, 0.25f);
    // With vectors of four or eight floats, index 2 falls in a full vector and index 9 in the
    // remainder.
    input[2] = input[9] = nan;

    HVXSpectrumVectorOps::holdPeaks (peaks.data(), input.data(), zeros.data(), 11, 0.7f);
    // 0.7 times NaN is still NaN, so the maximum has to choose the new input over it. The ordinary
    // peaks decay from 0.25 to 0.175.
    HVXSpectrumVectorOps::holdPeaks (peaks.data(), zeros.data(), zeros.data(), 11, 0.7f);

    for (const auto p : peaks)
        EXPECT_FALSE (std::isnan (p));
    EXPECT_FLOAT_EQ (peaks[0], 0.175f);
}

TEST (HVXSpectrumVectorOps, ConvertsLevelsToClampedDecibels)
{
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    const auto inf = std::numeric_limits<float>::infinity();
    std::vector<float> levels = { 1.0f, 0.5f, 1.0e-3f, 2.0f, 0.0f, 1.0e-40f, nan, inf, 1.0e-10f, 100.0f, -1.0f, 0.01f, 0.7f };

    // Many levels across the range, to compare with the scalar logarithm.
    for (int i = 0; i < 400; ++i)
        levels.push_back (std::pow (10.0f, -5.0f + (float) i * 0.0151f));

    auto db = levels;
    HVXSpectrumVectorOps::levelsToDecibels (db.data(), (int) db.size(), -102.0f, 12.0f);

    EXPECT_EQ (db[0], 0.0f);
    EXPECT_NEAR (db[1], -6.0206f, 1.0e-4f);
    EXPECT_NEAR (db[2], -60.0f, 1.0e-4f);
    // Zero, a subnormal, NaN, 1e-10 (-200 dB) and a negative level must all give the floor.
    for (const auto bottom : { 4, 5, 6, 8, 10 })
        EXPECT_EQ (db[(size_t) bottom], -102.0f) << bottom;
    EXPECT_EQ (db[7], 12.0f);
    EXPECT_EQ (db[9], 12.0f);

    for (size_t i = 11; i < levels.size(); ++i)
    {
        const auto expected = juce::jlimit (-102.0f, 12.0f, 20.0f * std::log10 (levels[i]));
        // The tolerance is relative above 1 dB: at -60 dB it allows 0.0012 dB.
        ASSERT_NEAR (db[i], expected, 2.0e-5f * std::max (1.0f, std::abs (expected))) << levels[i];
    }
}

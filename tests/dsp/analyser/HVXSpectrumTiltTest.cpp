/*
 * Checks a table of per-bin gains that tilts a magnitude spectrum by a slope in decibels per
 * octave around a pivot frequency. The table size has to be set before an update builds the gains,
 * and applying the tilt then multiplies the magnitudes in place. A slope of zero or a table size
 * of zero leaves the table empty, and applying an empty table keeps the magnitudes as they were.
 */
#include "dsp/analyser/HVXSpectrumTilt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

namespace
{
HVXSpectrumTilt makeTilt (float slope, float pivot, double sampleRate, int tableSize = 2049)
{
    HVXSpectrumTilt tilt;
    tilt.setTableSize (tableSize);
    tilt.update (slope, pivot, sampleRate);
    return tilt;
}
} // namespace

TEST (HVXSpectrumTilt, RisesBySlopePerOctaveAboveBinOne)
{
    const auto tilt = makeTilt (3.0f, 0.0f, 48000.0);
    const auto& gains = tilt.getGains();

    ASSERT_EQ (gains.size(), 2049u);
    EXPECT_EQ (reinterpret_cast<std::uintptr_t> (gains.data()) % 16, 0u);
    EXPECT_EQ (gains[0], 1.0f);
    EXPECT_FLOAT_EQ (gains[1], 1.0f);
    EXPECT_FLOAT_EQ (gains[2], (float) std::pow (10.0, 0.15));
    EXPECT_FLOAT_EQ (gains[4], (float) std::pow (10.0, 0.3));
    // Bin 2048 is 2^11, eleven octaves above bin 1: 3 dB * 11 = 33 dB, and dividing by 20 gives
    // the exponent 1.65.
    EXPECT_FLOAT_EQ (gains[2048], (float) std::pow (10.0, 0.05 * 3.0 * 11.0));

    float magnitudes[5] = { 2.0f, 2.0f, 2.0f, 2.0f, 2.0f };
    tilt.apply (magnitudes, 5);
    EXPECT_EQ (magnitudes[0], 2.0f);
    EXPECT_FLOAT_EQ (magnitudes[4], 2.0f * (float) std::pow (10.0, 0.3));
}

TEST (HVXSpectrumTilt, PivotsAroundTheGivenFrequency)
{
    const auto tilt = makeTilt (6.0f, 1000.0f, 48000.0);
    const auto& gains = tilt.getGains();
    // The pivot's fractional bin depends on the table size. It falls between bins 85 and 86, so
    // the first is cut and the second raised; bin 40, about 1.09 octaves below, gets roughly -6.6
    // dB.
    const auto pivotBin = 2049.0 * 2.0 * 1000.0 / 48000.0; // 85.375

    EXPECT_LT (gains[85], 1.0f);
    EXPECT_GT (gains[86], 1.0f);
    EXPECT_FLOAT_EQ (gains[40], (float) std::pow (10.0, 0.3 * std::log2 (40.0 / pivotBin)));
    EXPECT_FLOAT_EQ (gains[1000], (float) std::pow (10.0, 0.3 * std::log2 (1000.0 / pivotBin)));
}

TEST (HVXSpectrumTilt, SwitchesOffAtZeroSlopeOrWithoutATable)
{
    auto tilt = makeTilt (3.0f, 0.0f, 48000.0);
    tilt.update (0.0f, 0.0f, 48000.0);
    EXPECT_TRUE (tilt.getGains().empty());
    EXPECT_EQ (tilt.getSlope(), 0.0f);

    float magnitudes[3] = { 1.0f, 2.0f, 3.0f };
    tilt.apply (magnitudes, 3);
    EXPECT_EQ (magnitudes[2], 3.0f);

    auto withoutTable = makeTilt (3.0f, 0.0f, 48000.0, 0);
    EXPECT_EQ (withoutTable.getSlope(), 0.0f);
    EXPECT_TRUE (withoutTable.getGains().empty());
}

TEST (HVXSpectrumTilt, ClampsTheSlopeAndKeepsAnUnchangedTable)
{
    EXPECT_EQ (makeTilt (75.0f, 0.0f, 48000.0).getSlope(), 60.0f);
    EXPECT_EQ (makeTilt (-75.0f, 0.0f, 48000.0).getSlope(), -60.0f);

    auto tilt = makeTilt (3.0f, 500.0f, 48000.0);
    const auto* table = tilt.getGains().data();
    const auto entry = tilt.getGains()[100];

    // With the same settings and size the gains must stay where they are, so pointers into the
    // table remain valid.
    tilt.update (3.0f, 500.0f, 48000.0);
    EXPECT_EQ (tilt.getGains().data(), table);
    EXPECT_EQ (tilt.getGains()[100], entry);

    // A new table size rebuilds even with the same settings.
    tilt.setTableSize (4097);
    tilt.update (3.0f, 500.0f, 48000.0);
    EXPECT_EQ (tilt.getGains().size(), 4097u);
}

TEST (HVXSpectrumTilt, RefusesValuesItCannotUse)
{
    HVXSpectrumTilt tilt;
    tilt.setTableSize (33);

    EXPECT_THROW (tilt.update (std::nanf (""), 0.0f, 48000.0), std::invalid_argument);
    EXPECT_THROW (tilt.update (3.0f, INFINITY, 48000.0), std::invalid_argument);
    EXPECT_THROW (tilt.update (3.0f, 100.0f, 0.0), std::invalid_argument);
    EXPECT_THROW (tilt.update (3.0f, 100.0f, -44100.0), std::invalid_argument);
    // The rejected calls must leave the slope as it was, still at its initial 0.
    EXPECT_EQ (tilt.getSlope(), 0.0f);
}

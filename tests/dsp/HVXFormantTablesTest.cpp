/*
 * Checks the vowel formant data handed out by HVXFormantTables and the arithmetic built on it. A
 * mode and a formant index select a five-entry row of frequencies or amplitudes, and interpolate
 * reads that row at a position where 0 to 1 spans the entries. Two further functions turn a
 * resonance setting into a Q for each formant and split one Q into a pair. The tests share nothing
 * but the positions of the entries, so their order does not matter.
 */
#include "dsp/HVXFormantTables.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using Mode = HVXMorphInternalMode;

// Position times 4 is the index into a row. These values are exact in binary, which lets the first
// test demand equality instead of a tolerance.
constexpr float vowelPoints[] { 0.0f, 0.25f, 0.5f, 0.75f, 1.0f };
} // namespace

TEST (HVXFormantTables, VowelPointsGiveTheTableEntriesExactly)
{
    // Spot entries of every table, among them those that are no whole-decibel level.
    const struct
    {
        Mode mode;
        int formant;
        bool amplitude;
        // Expected values in the order of vowelPoints.
        float column[5];
    } rows[] = {
        { Mode::VowelMid12, 0, false, { 1.0f, 0.7777778f, 2.2857144f, 0.7714286f, 0.9285714f } },
        { Mode::VowelMid12, 4, true, { 0.0031622774f, 0.001584893f, 0.006309573f, 0.0031622774f, 0.0009999999f } },
        { Mode::VowelLowPass12, 1, false, { 2.6f, 4.05f, 4.375f, 1.875f, 1.5f } },
        { Mode::VowelLowPass12, 4, true, { 0.099999994f, 0.12589253f, 0.17782794f, 0.099999994f, 0.12589253f } },
        { Mode::VowelLowPass24, 2, false, { 6.125f, 7.75f, 6.0f, 6.6875f, 8.35f } },
        { Mode::VowelLowPass24, 2, true, { 0.3548134f, 0.25118864f, 0.17782794f, 0.25118864f, 0.20118864f } },
        { Mode::VowelMid24, 1, true, { 0.5f, 0.239526f, 0.217828f, 0.316228f, 0.21828f } },
        { Mode::VowelMid24, 2, true, { 0.398107f, 0.17828f, 0.17828f, 0.251189f, 0.199526f } },
        { Mode::VowelMid24, 2, false, { 8.95f, 6.5f, 7.25f, 8.125f, 7.25f } },
        { Mode::VowelFull24, 1, true, { 0.400957f, 0.063096f, 0.1f, 0.354813f, 0.251189f } },
        { Mode::VowelFull24, 2, false, { 6.75f, 12.375f, 8.75f, 9.25f, 8.75f } },
        { Mode::VowelFull24, 0, true, { 1.0f, 1.0f, 1.0f, 1.0f, 1.0f } },
    };

    for (const auto& row : rows)
    {
        const auto& table = row.amplitude ? HVXFormantTables::getAmplitudeRow (row.mode, row.formant)
                                          : HVXFormantTables::getFrequencyRow (row.mode, row.formant);
        // The comparison is exact: 0.099999994f and 0.1f are different floats, so tidying such a
        // table entry would fail here.
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ (HVXFormantTables::interpolate (table, vowelPoints[i]), row.column[i])
                << "mode " << (int) row.mode << " formant " << row.formant << " point " << i;
    }

    // The first formant stays at unity across the row in all five vowel modes.
    for (auto mode : { Mode::VowelMid12, Mode::VowelLowPass12, Mode::VowelLowPass24, Mode::VowelMid24, Mode::VowelFull24 })
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ (HVXFormantTables::interpolate (HVXFormantTables::getAmplitudeRow (mode, 0), vowelPoints[i]), 1.0f);
}

TEST (HVXFormantTables, FormantCounts)
{
    EXPECT_EQ (HVXFormantTables::getNumFormants (Mode::VowelMid12), 5);
    EXPECT_EQ (HVXFormantTables::getNumFormants (Mode::VowelLowPass12), 5);
    EXPECT_EQ (HVXFormantTables::getNumFormants (Mode::VowelLowPass24), 3);
    EXPECT_EQ (HVXFormantTables::getNumFormants (Mode::VowelMid24), 3);
    EXPECT_EQ (HVXFormantTables::getNumFormants (Mode::VowelFull24), 3);
    // Modes without vowel rows report zero, so a loop bounded by the count does nothing for them.
    EXPECT_EQ (HVXFormantTables::getNumFormants (Mode::DualBandPass), 0);
    EXPECT_EQ (HVXFormantTables::getNumFormants (Mode::Barber), 0);
    EXPECT_EQ (HVXFormantTables::getNumFormants (Mode::None), 0);
}

TEST (HVXFormantTables, InterpolatesLinearlyAndExtendsTheEndSegments)
{
    // Uneven steps, one of them falling, make a wrong segment show up. Position 0.6 is index 2.4,
    // so the result is 2 + 0.4 * (6 - 2) = 3.6.
    const HVXFormantTables::VowelRow row { 1.0f, 3.0f, 2.0f, 6.0f, 10.0f };

    EXPECT_FLOAT_EQ (HVXFormantTables::interpolate (row, 0.125f), 2.0f);
    EXPECT_FLOAT_EQ (HVXFormantTables::interpolate (row, 0.375f), 2.5f);
    EXPECT_FLOAT_EQ (HVXFormantTables::interpolate (row, 0.6f), 3.6f);
    EXPECT_FLOAT_EQ (HVXFormantTables::interpolate (row, 0.875f), 8.0f);
    // Positions are not clamped: -0.25 lies one whole segment before the start, giving 1 - (3 - 1)
    // = -1.
    EXPECT_FLOAT_EQ (HVXFormantTables::interpolate (row, -0.25f), -1.0f); // first segment extended
    EXPECT_FLOAT_EQ (HVXFormantTables::interpolate (row, 1.25f), 14.0f);  // last segment extended
}

TEST (HVXFormantTables, FormantQMovesFromLowToHighOverTheResonanceRange)
{
    // qn = (P - 0.707) / 5.293: 0 at 0.707, 1 at 6, not limited beyond.
    EXPECT_FLOAT_EQ (HVXFormantTables::getFormantQ (0, 0.707f), 0.70710677f);
    EXPECT_FLOAT_EQ (HVXFormantTables::getFormantQ (4, 0.707f), 1.0575373f);
    EXPECT_NEAR (HVXFormantTables::getFormantQ (1, 6.0f), 21.432383f, 2.0e-5f);
    // 3.3535 is the middle of the range, so qn is 0.5 and the result is the mean of this formant's
    // two end values.
    EXPECT_NEAR (HVXFormantTables::getFormantQ (2, 3.3535f), 0.5f * (1.0225742f + 29.508259f), 2.0e-5f);
    // Here qn is about 1.833, which carries the Q past its upper end value to about 53.14.
    EXPECT_NEAR (HVXFormantTables::getFormantQ (3, 10.41f), 1.0206803f + (29.45361f - 1.0206803f) * 9.703f / 5.293f, 5.0e-5f);
}

TEST (HVXFormantTables, SplitOfTheFormantQ)
{
    // At Q 0.70710677 the pair is the fourth-order Butterworth one.
    const auto butterworth = HVXFormantTables::splitFormantQ (0.70710677f);
    // R is sqrt (0.5) here, and the pair is R times 0.7653669 and R times 1.8477591.
    EXPECT_NEAR (butterworth.first, 0.5411961, 1.0e-6);
    EXPECT_NEAR (butterworth.second, 1.3065629, 1.0e-6);

    // Worked out from R = sqrt (((Q - 0.70710677) * 3.5355341 / 5.2928934) * 3.742641 / 3.5355341 + 0.49999997)
    // at Q = 14.424063: R = 3.1936426.
    const auto wide = HVXFormantTables::splitFormantQ (14.424063f);
    // The expected pair is about 2.4443 and 5.9011; the factors 2.5 and 6.0 scale each tolerance
    // to the size of its result.
    EXPECT_NEAR (wide.first, 0.7653669 * 3.1936426, 2.0e-6 * 2.5);
    EXPECT_NEAR (wide.second, 1.8477591 * 3.1936426, 2.0e-6 * 6.0);
}

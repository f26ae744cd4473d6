/*
 * Checks the curve that turns a 0..1 position into Hz and back. The tests take the converters from
 * from0to1() and to0to1(), or call the static conversions with their own decade count, and compare
 * known points, round trips and ranges that reach below zero. The last test also builds a range
 * from the curve and converts through it.
 */
#include "params/HVXParameterCustomCurve_Hz.h"

#include <gtest/gtest.h>

#include <cmath>

TEST (ParameterCustomCurveHz, IsTwentyTimesAThousandToTheXOverTheAudioRange)
{
    const HVXParameterCustomCurve_Hz curve;
    const auto from = curve.from0to1();
    const auto to = curve.to0to1();

    // Over 20..20000 the curve is 20 * 1000^x: 1000^0.30103 is about 8, which gives 160 Hz, and
    // 1000^0.69897 is about 125, which gives 2500 Hz.
    const struct
    {
        double x, hz;
    } points[] = {
        { 0.0, 20.0 },
        { 0.30103, 160.0 },
        { 0.5, 632.456 },
        { 0.69897, 2500.0 },
        { 1.0, 20000.0 },
    };

    for (const auto& p : points)
    {
        EXPECT_NEAR (from (20.0, 20000.0, p.x), p.hz, p.hz * 2.0e-5) << p.x;
        EXPECT_NEAR (to (20.0, 20000.0, p.hz), p.x, 2.0e-6) << p.hz;
    }

    EXPECT_EQ (from (20.0, 20000.0, 0.0), 20.0);
    EXPECT_EQ (from (20.0, 20000.0, 1.0), 20000.0);
}

TEST (ParameterCustomCurveHz, RoundTripsWithinSinglePrecision)
{
    for (const auto decades : { 2.0f, 3.0f })
    {
        const HVXParameterCustomCurve_Hz curve (decades);

        for (const auto& [start, end] : { std::pair { 20.0, 20000.0 }, std::pair { -20.0, 20000.0 }, std::pair { -5.0, 5.0 } })
        {
            for (int i = 0; i <= 100; ++i)
            {
                const auto x = i / 100.0;
                const auto value = HVXParameterCustomCurve_Hz::convertFrom0to1 (decades, start, end, x);
                EXPECT_NEAR (HVXParameterCustomCurve_Hz::convertTo0to1 (decades, start, end, value), x, 5.0e-6)
                    << decades << " decades, " << start << ".." << end << " at " << x;
            }
        }
    }
}

TEST (ParameterCustomCurveHz, BipolarRangesRunOutwardFromZeroAtTheMiddle)
{
    const HVXParameterCustomCurve_Hz curve;
    const auto from = curve.from0to1();

    EXPECT_EQ (from (-20.0, 20000.0, 0.5), 0.0);
    EXPECT_NEAR (from (-20.0, 20000.0, 0.0), -20.0, 1.0e-4);
    EXPECT_NEAR (from (-20.0, 20000.0, 1.0), 20000.0, 1.0e-2);
    // 0.75 is halfway through the upper half, so the curve is taken at 0.5: (1000^0.5 - 1) / 999
    // of 20000, about 613 Hz.
    EXPECT_NEAR (from (-20.0, 20000.0, 0.75), 20000.0 * (std::sqrt (1000.0) - 1.0) / 999.0, 1.0e-2);
    EXPECT_EQ (curve.to0to1() (-20.0, 20000.0, 0.0), 0.5);

    // A range that lies wholly below zero has no curve.
    EXPECT_EQ (from (-100.0, -10.0, 0.3), 0.0);
    EXPECT_EQ (curve.to0to1() (-100.0, -10.0, -50.0), 0.0);

    // The range built from the curve converts through it.
    const auto range = curve.createRange (20.0, 20000.0);
    EXPECT_NEAR (range.convertFrom0to1 (0.5), 632.456, 0.02);
    // No snapping and no skew of JUCE's own, so the curve alone shapes the range.
    EXPECT_EQ (range.interval, 0.0);
    EXPECT_EQ (range.skew, 1.0);
}

/*
 * Checks that a published filter section hands its contents over whole through write and read. One
 * test reads an instance nobody has written to, the other sends distinct values through a round
 * trip and compares each one.
 */
#include "dsp/HVXPublishedSection.h"

#include <gtest/gtest.h>

TEST (HVXPublishedSection, AFreshSnapshotPassesTheSignal)
{
    const HVXPublishedSection published;
    HVXPublishedSection::Contents contents;
    // The result of read tells whether the contents are usable, so a false ends the test before
    // anything is compared.
    ASSERT_TRUE (published.read (contents));

    EXPECT_EQ (contents.sampleRate, 44100.0f);
    EXPECT_EQ (contents.blockSize, 0.0f);
    EXPECT_EQ (contents.left, HVXIIRFilter::Coefficients {});
    EXPECT_EQ (contents.right, HVXIIRFilter::Coefficients {});

    for (std::size_t i = 0; i < HVXPublishedSection::numStages; ++i)
    {
        EXPECT_EQ (contents.s1[i], 0.0);
        EXPECT_EQ (contents.s2[i], 0.0);
        EXPECT_EQ (contents.orders[i], 0);
    }
}

TEST (HVXPublishedSection, ReadGivesBackWhatWasWritten)
{
    // The channels differ in sign and in the last number, so a read that swapped them would fail.
    const HVXIIRFilter::Coefficients left { 0.1, 0.2, 0.3, 0.4, 0.5, 2 };
    const HVXIIRFilter::Coefficients right { -0.1, -0.2, -0.3, -0.4, -0.5, 1 };
    std::array<HVXIIRFilter::Stage, HVXPublishedSection::numStages> stages { HVXIIRFilter::Stage (left),
                                                                             HVXIIRFilter::Stage (right),
                                                                             HVXIIRFilter::Stage (left),
                                                                             HVXIIRFilter::Stage (right) };

    // Slot 2, for example, holds s1 = 3, s2 = -4 and order = 2, so mixed-up stages or state
    // variables show.
    for (std::size_t i = 0; i < stages.size(); ++i)
    {
        stages[i].s1 = 1.0 + (double) i;
        stages[i].s2 = -2.0 - (double) i;
        stages[i].order = (juce::int64) i;
    }

    HVXPublishedSection published;
    published.write (96000.0f, 256.0f, left, right, stages);
    HVXPublishedSection::Contents contents;
    ASSERT_TRUE (published.read (contents));

    EXPECT_EQ (contents.sampleRate, 96000.0f);
    EXPECT_EQ (contents.blockSize, 256.0f);
    EXPECT_EQ (contents.left, left);
    EXPECT_EQ (contents.right, right);

    for (std::size_t i = 0; i < stages.size(); ++i)
    {
        EXPECT_EQ (contents.s1[i], stages[i].s1) << i;
        EXPECT_EQ (contents.s2[i], stages[i].s2) << i;
        EXPECT_EQ (contents.orders[i], stages[i].order) << i;
    }
}

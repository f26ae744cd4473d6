/*
 * Reads loosely typed stored values as numbers, integers or booleans and expects no value at all,
 * rather than a zero or a guess, when the content does not fit.
 */
#include "foundation/HVXStoredValue.h"

#include <gtest/gtest.h>

#include <limits>

TEST (HVXStoredValue, ReadsOnlyWholeFiniteNumbers)
{
    struct Case
    {
        juce::var value;
        std::optional<double> expected;
    };

    // Text counts only if all of it is a number, apart from spaces around it, so "12abc" gives
    // nothing. "1e999" is written correctly but is too large for a double, and is refused like
    // infinity.
    const Case cases[] = {
        { 41, 41.0 },
        { 2.5, 2.5 },
        { true, 1.0 },
        { " 0.25 ", 0.25 },
        { "-3e2", -300.0 },
        { "12abc", std::nullopt },
        { "abc", std::nullopt },
        { "", std::nullopt },
        { "nan", std::nullopt },
        { "-inf", std::nullopt },
        { std::numeric_limits<double>::quiet_NaN(), std::nullopt },
        { "1e999", std::nullopt },
        { juce::var(), std::nullopt },
        { juce::MemoryBlock (4), std::nullopt },
    };

    for (const auto& c : cases)
        EXPECT_EQ (HVXStoredValue::readNumber (c.value), c.expected) << c.value.toString().substring (0, 20);
}

TEST (HVXStoredValue, ReadsIntegersInTheirRangeAndBooleans)
{
    EXPECT_EQ (HVXStoredValue::readInteger ("41", 0, 58), 41);
    EXPECT_EQ (HVXStoredValue::readInteger ("41.4", 0, 58), 41);
    EXPECT_EQ (HVXStoredValue::readInteger ("58", 0, 58), 58);
    // A value outside the range is refused and not moved to the nearest bound; both bounds are
    // inclusive, as 58 shows.
    EXPECT_EQ (HVXStoredValue::readInteger ("59", 0, 58), std::nullopt);
    EXPECT_EQ (HVXStoredValue::readInteger (-1, 0, 58), std::nullopt);

    EXPECT_EQ (HVXStoredValue::readBool ("TRUE"), true);
    EXPECT_EQ (HVXStoredValue::readBool ("false"), false);
    EXPECT_EQ (HVXStoredValue::readBool ("0"), false);
    EXPECT_EQ (HVXStoredValue::readBool (1), true);
    EXPECT_EQ (HVXStoredValue::readBool ("yes"), std::nullopt);
}

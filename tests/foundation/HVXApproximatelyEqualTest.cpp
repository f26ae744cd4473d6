/*
 * Runs pairs of floats, then two pairs of doubles, through approximatelyEqual to pin its rule: a
 * relative tolerance, an absolute floor near zero, and no tolerance that reaches across infinities
 * or NaN.
 */
#include "foundation/HVXApproximatelyEqual.h"

#include <gtest/gtest.h>

TEST (ApproximatelyEqual, FollowsTheRelativeAndAbsoluteRule)
{
    constexpr auto inf = std::numeric_limits<float>::infinity();
    constexpr auto nan = std::numeric_limits<float>::quiet_NaN();
    constexpr auto eps = std::numeric_limits<float>::epsilon();
    constexpr auto tiny = std::numeric_limits<float>::min();

    const struct
    {
        float a, b;
        bool equal;
    } cases[] = {
        { 1.0f, 1.0f, true },
        { 1.0f, 1.0f + eps, true },
        { 1.0f, 1.0f + 2 * eps, false },
        { -1000.0f, std::nextafter (-1000.0f, -inf), true }, // negatives get the relative test too
        { -1000.0f, -1000.5f, false },
        { 0.0f, tiny, true }, // absolute floor at the smallest normal
        { 0.0f, 2.5f * tiny, false },
        { 0.0f, -0.0f, true },
        { inf, inf, true },
        { inf, -inf, false },
        { inf, 3.0e38f, false },
        { nan, nan, false },
        { nan, 1.0f, false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (hvx::approximatelyEqual (c.a, c.b), c.equal) << c.a << " vs " << c.b;

    // For doubles the tolerance has to follow double precision: 0.1 + 0.2 misses 0.3 by about
    // 5.6e-17 and passes, while a gap of 1e-7 is far too wide.
    EXPECT_TRUE (hvx::approximatelyEqual (0.1 + 0.2, 0.3));
    EXPECT_FALSE (hvx::approximatelyEqual (0.1, 0.1000001));
}

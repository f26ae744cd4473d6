#include "online/HVXVersionRecords.h"

#include <gtest/gtest.h>

TEST (CompareVersions, LowerByNumberPartByPart)
{
    const struct
    {
        const char* a;
        const char* b;
        bool majorOnly;
        bool lower;
    } cases[] = {
        { "1.4.0", "1.4.1", false, true },
        { "1.4.1", "1.4.0", false, false },
        { "1.4.0", "1.4.0", false, false },
        { "1.9.0", "1.10.0", false, true },          // numbers, not text
        { "1.4.0", "01.04.01", false, true },        // leading zeros ignored
        { "0.0.0", "..1", false, true },             // empty parts read 0
        { "1.4.0", "1.4.99999999999", false, true }, // beyond 32 bits reads 2147483647
        { "1.4.99999999999", "1.4.2147483647", false, false },
        { "1.4.0", "1.9.9", true, false }, // majors equal
        { "1.4.0", "2.0.0", true, true },
        { "2.0.0", "1.9.9", true, false },
        // Any malformed side answers false.
        { "1.4", "1.5.0", false, false },
        { "1.4.0", "1.5.0.1", false, false },
        { "1.4.0", "1.5.0-beta", false, false },
        { "1.4.0", "v1.5.0", false, false },
        { "", "1.5.0", false, false },
        { "1.4.0", ".", false, false },
        { "1.4.0", " 1.5.0", false, false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (hvx::compareVersions (c.a, c.b, c.majorOnly), c.lower) << c.a << " < " << c.b << " major " << c.majorOnly;
}

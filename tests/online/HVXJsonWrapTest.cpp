/*
 * Checks that building from a pair list keeps the last value given for a repeated key and throws
 * on an empty list.
 */
#include "online/HVXJsonWrap.h"

#include <gtest/gtest.h>

#include <stdexcept>

TEST (JsonWrap, BuildsAnObjectWhereLaterPairsReplaceEarlierOnes)
{
    const HVXJsonWrap wrap ({ { "b", 1 }, { "a", "text" }, { "b", nlohmann::json { { "inner", true } } } });

    EXPECT_EQ (wrap.get(), (nlohmann::json { { "a", "text" }, { "b", { { "inner", true } } } }));
    // nlohmann::json sorts object keys, so "a" is written before "b" although "b" came first in
    // the list.
    EXPECT_EQ (wrap.get().dump(), R"({"a":"text","b":{"inner":true}})");
}

TEST (JsonWrap, RefusesAnEmptyList)
{
    try
    {
        HVXJsonWrap wrap ({});
        FAIL() << "an empty list built " << wrap.get().dump();
    }
    catch (const std::invalid_argument& e)
    {
        EXPECT_STREQ (e.what(), "HVXJsonWrap must be constructed with an object");
    }
}

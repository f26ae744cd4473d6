/*
 * The value starts as null and becomes an object at the first pair, so an empty list fails the
 * final check.
 */
#include "online/HVXJsonWrap.h"

#include <stdexcept>

HVXJsonWrap::HVXJsonWrap (const std::vector<Pair>& pairs)
{
    for (const auto& [key, member] : pairs)
    {
        if (value.is_null())
            value = nlohmann::json::object();

        value[key] = member;
    }

    if (! value.is_object())
        throw std::invalid_argument ("HVXJsonWrap must be constructed with an object");
}

#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <utility>
#include <vector>

// Builds a JSON object from (key, value) pairs in order; a later pair with the key of an earlier
// one replaces its value. A list without pairs would not give an object, so it is refused with
// std::invalid_argument ("HVXJsonWrap must be constructed with an object").
class HVXJsonWrap
{
public:
    using Pair = std::pair<std::string, nlohmann::json>;

    explicit HVXJsonWrap (const std::vector<Pair>& pairs);

    const nlohmann::json& get() const noexcept { return value; }
    nlohmann::json release() noexcept { return std::move (value); }

private:
    nlohmann::json value;
};

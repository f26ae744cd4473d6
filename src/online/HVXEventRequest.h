#pragma once

#include "online/HVXRequestBase.h"

#include <nlohmann/json.hpp>

#include <string_view>

// One usage event posted to the service: POST "/api/v2/events" as "application/json" with the
// body {"event_json":{...},"event_name":"..."}, written compactly with every object's members in
// ascending key order. It runs in the third worker pool, leaves the connection state alone, does
// not announce networking activity, and logs its outcome (with the event) without retrying.
class HVXEventRequest : public HVXRequestBase
{
public:
    HVXEventRequest (HVXProcessorInterface* processor, std::string_view eventName, const nlohmann::json& event);

    bool isBackgroundRequest() override { return true; }

    // The body of an event post. Text that is not valid UTF-8 is replaced, never thrown over.
    static std::string createBody (std::string_view eventName, const nlohmann::json& event);

    static constexpr int eventPoolIndex = 2;
    static inline const juce::String endpointPath { "/api/v2/events" };
    static constexpr int loggedEventIndent = 4;
};

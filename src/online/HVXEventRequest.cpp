#include "online/HVXEventRequest.h"

#include "online/HVXServiceAddress.h"

namespace
{
std::string dumpJson (const nlohmann::json& value, int indent)
{
    return value.dump (indent, ' ', false, nlohmann::json::error_handler_t::replace);
}
} // namespace

HVXEventRequest::HVXEventRequest (HVXProcessorInterface* processor, std::string_view eventName,
                                  const nlohmann::json& event)
    : HVXRequestBase ("Event Request", processor)
{
    poolIndex = eventPoolIndex;
    url = HVXServiceAddress::getBaseAddress (processor) + endpointPath;
    usePost = true;
    contentType = "application/json";
    postBody = juce::String::fromUTF8 (createBody (eventName, event).c_str());
    kind = HVXRequestKind::Web;
    updatesConnectionState = false;

    // The callbacks run on the worker thread, inside perform, while this request is alive.
    const auto describeEvent = [name = juce::String::fromUTF8 (eventName.data(), (int) eventName.size()),
                                loggedEvent = juce::String::fromUTF8 (dumpJson (event, loggedEventIndent).c_str())] {
        return name + " body=" + loggedEvent;
    };

    onSuccess = [this, describeEvent] (const HVXRequestResponse&) {
        log (LogLevel::debug, logPrefix() + "event post success: name=" + describeEvent());
    };

    onFailure = [this, describeEvent] (const HVXRequestResponse&) {
        log (LogLevel::error, logPrefix() + "event post failure: name=" + describeEvent());
    };
}

std::string HVXEventRequest::createBody (std::string_view eventName, const nlohmann::json& event)
{
    // nlohmann::json keeps object members in a std::map, so every object prints in key order and
    // "event_json" comes before "event_name".
    const nlohmann::json body { { "event_name", std::string (eventName) }, { "event_json", event } };
    return dumpJson (body, -1);
}

#include "online/HVXUpdateReply.h"

#include <nlohmann/json.hpp>

namespace
{
std::optional<juce::String> stringMember (const nlohmann::json& object, const char* name)
{
    const auto member = object.find (name);

    if (member == object.end() || ! member->is_string())
        return std::nullopt;

    const auto& text = member->get_ref<const std::string&>();
    return juce::String::fromUTF8 (text.data(), (int) text.size());
}
} // namespace

HVXUpdateReply HVXUpdateReply::parse (const juce::String& text)
{
    HVXUpdateReply reply;
    const auto json = nlohmann::json::parse (text.toStdString(), nullptr, false);

    if (! json.is_object())
        return reply;

    reply.isObject = true;
    reply.version = stringMember (json, "version");
    reply.lastForcedVersion = stringMember (json, "last_forced_update_version");
    reply.changelog = stringMember (json, "changelog");
    reply.downloadAddress = stringMember (json, "download_url_win");
    return reply;
}

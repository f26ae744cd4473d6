#include "online/HVXUpdateReply.h"

#include "foundation/HVXGlobalSettingsValues.h"

#include <nlohmann/json.hpp>

#include <functional>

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

// The member when it passes the check; otherwise absent, and its name is listed as refused.
std::optional<juce::String> checkedMember (const nlohmann::json& object, const char* name,
                                           const std::function<bool (const juce::String&)>& isOfItsForm,
                                           juce::StringArray& refused)
{
    auto value = stringMember (object, name);

    if (value.has_value() && ! isOfItsForm (*value))
    {
        refused.add (name);
        return std::nullopt;
    }

    return value;
}
} // namespace

bool HVXUpdateReply::isBoundedAddressText (const juce::String& address)
{
    if (address.isEmpty() || address.length() > maxAddressLength)
        return false;

    for (auto character : address)
        if (character <= 0x20 || character == 0x7f)
            return false;

    return true;
}

bool HVXUpdateReply::isUsableAddress (const juce::String& address)
{
    if (! isBoundedAddressText (address))
        return false;

    const auto scheme = address.upToFirstOccurrenceOf ("://", false, false).toLowerCase();

    if (scheme != "https" && scheme != "http")
        return false;

    const auto host = address.fromFirstOccurrenceOf ("://", false, false).upToFirstOccurrenceOf ("/", false, false);
    return host.isNotEmpty();
}

HVXUpdateReply HVXUpdateReply::parse (const juce::String& text)
{
    HVXUpdateReply reply;
    const auto json = nlohmann::json::parse (text.toStdString(), nullptr, false);

    if (! json.is_object())
        return reply;

    // A version is stored as the service gives it, valid or not (one that is no three numbers is
    // never newer, and never names a folder); only its length is bounded.
    const auto isVersion = [] (const juce::String& value) { return HVXGlobalSettingsValues::isKeptVersion (value); };

    reply.isObject = true;
    reply.version = checkedMember (json, "version", isVersion, reply.refused);
    reply.lastForcedVersion = checkedMember (json, "last_forced_update_version", isVersion, reply.refused);
    reply.changelog = checkedMember (
        json, "changelog",
        [] (const juce::String& value) { return value.getNumBytesAsUTF8() <= (size_t) maxChangelogBytes; },
        reply.refused);
    // Which addresses may be downloaded from is the download's own check; here only the text's bounds.
    reply.downloadAddress = checkedMember (json, "download_url_win", isBoundedAddressText, reply.refused);
    return reply;
}

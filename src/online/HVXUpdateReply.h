#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// The members of the web service's latest-version reply that the update check and the installer
// download read. A member that is missing or not a string is absent here; a reply that is not a
// JSON object has none at all.
struct HVXUpdateReply
{
    // Never throws: text that is not JSON gives a reply that is not an object.
    static HVXUpdateReply parse (const juce::String& text);

    bool isObject = false;
    std::optional<juce::String> version;               // "version"
    std::optional<juce::String> lastForcedVersion;     // "last_forced_update_version"
    std::optional<juce::String> changelog;             // "changelog"
    std::optional<juce::String> downloadAddress;       // "download_url_win"
};

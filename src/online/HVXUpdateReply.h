#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// The members of the web service's latest-version reply that the update check and the installer
// download read. A member that is missing or not a string is absent here; a reply that is not a
// JSON object has none at all.
//
// The reply is outside data: each member is checked against its form and length before anything
// stores or uses it, and one that fails is absent too (its name is listed in `refused`). Versions
// may be any text of at most HVXGlobalSettingsValues::maxVersionLength characters (they are stored
// valid or not), the download address a text of at most maxAddressLength characters without white
// space or control characters (which addresses may be downloaded from is the download's own
// check), the release notes no longer than maxChangelogBytes.
struct HVXUpdateReply
{
    static constexpr int maxChangelogBytes = 1 << 20;
    static constexpr int maxAddressLength = 2048;

    // Never throws: text that is not JSON gives a reply that is not an object.
    static HVXUpdateReply parse (const juce::String& text);

    // At most maxAddressLength characters, none of them white space or a control character.
    static bool isBoundedAddressText (const juce::String& address);

    // Whether the text is an http or https address of at most maxAddressLength characters, with a
    // host and without white space or control characters.
    static bool isUsableAddress (const juce::String& address);

    bool isObject = false;
    std::optional<juce::String> version;           // "version"
    std::optional<juce::String> lastForcedVersion; // "last_forced_update_version"
    std::optional<juce::String> changelog;         // "changelog"
    std::optional<juce::String> downloadAddress;   // "download_url_win"
    juce::StringArray refused;                     // members present but not of their form
};

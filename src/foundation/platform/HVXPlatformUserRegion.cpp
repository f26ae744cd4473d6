/*
 * Finds the user's two-letter country code, asking the system on Windows and parsing the
 * environment's locale name elsewhere, with an empty string for an unknown one.
 */
#include "foundation/platform/HVXPlatformUserRegion.h"

#if JUCE_WINDOWS
 #ifndef NOMINMAX
  #define NOMINMAX
 #endif
 #include <windows.h>
#else
 #include <cstdlib>
#endif

namespace hvx::platform
{
juce::String regionFromLocaleName (const juce::String& localeName)
{
    // language[_territory][.codeset][@modifier]
    const auto name = localeName.upToFirstOccurrenceOf ("@", false, false).upToFirstOccurrenceOf (".", false, false);
    const auto territory = name.fromFirstOccurrenceOf ("_", false, false);

    // Also turns away numeric areas: "es_419" leaves "419", three characters long, and gives an
    // empty region.
    if (territory.length() != 2 || ! territory.containsOnly ("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"))
        return {};

    return territory.toUpperCase();
}

#if JUCE_WINDOWS
juce::String getUserRegion()
{
    constexpr int bufferLength = 255;
    wchar_t buffer[bufferLength] {};

    if (GetLocaleInfoW (LOCALE_USER_DEFAULT, LOCALE_SISO3166CTRYNAME, buffer, bufferLength) < 1)
        return {};

    return juce::String (buffer);
}
#else
juce::String getUserRegion()
{
    // The first variable that is set decides, as it does for the C library's own choice.
    for (const auto* variable : { "LC_ALL", "LC_MESSAGES", "LANG" })
    {
        const auto* value = std::getenv (variable);

        // An empty variable counts as unset, but a set one ends the search even without a
        // territory: LC_ALL=C gives an empty region whatever LANG holds.
        if (value != nullptr && *value != 0)
            return regionFromLocaleName (juce::String::fromUTF8 (value));
    }

    return {};
}
#endif
} // namespace hvx::platform

/*
 * Checks how a region is read from locale names and environment variables, and that a host's C
 * locale survives a processor's construction, an analytics event and the processor's destruction.
 * The scoped helpers change state of the whole process and restore it in reverse order of
 * declaration, so no other thread should use the environment or locale meanwhile.
 */
#include "foundation/platform/HVXPlatformUserRegion.h"
#include "online/HVXAnalyticsManagerInterface.h"
#include "support/TestProcessor.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <clocale>
#include <cstdlib>
#include <optional>
#include <string>

namespace
{
// Sets an environment variable for the test's scope, restoring what was there.
class ScopedEnvironment
{
public:
    ScopedEnvironment (const char* nameToSet, const char* value) : name (nameToSet)
    {
        // Copied into a string, because the pointer from getenv may not survive the change below.
        // An empty optional means the variable was unset, which differs from being set to an empty
        // value.
        if (const auto* old = std::getenv (name))
            previous = old;

        if (value != nullptr)
            ::setenv (name, value, 1);
        else
            ::unsetenv (name);
    }

    ~ScopedEnvironment()
    {
        if (previous.has_value())
            ::setenv (name, previous->c_str(), 1);
        else
            ::unsetenv (name);
    }

private:
    // Only the pointer is kept, so the name must outlive this object, as a string literal does.
    const char* name;
    std::optional<std::string> previous;
};

// Sets the process's C locale as a host would, restoring the one there was.
class ScopedHostLocale
{
public:
    // With a null locale, setlocale only reports the current one. The result is copied, as a later
    // call may overwrite it.
    explicit ScopedHostLocale (const char* locale) : previous (std::setlocale (LC_ALL, nullptr))
    {
        // A locale that is not installed gives null and leaves the current one in force.
        set = std::setlocale (LC_ALL, locale) != nullptr;
    }

    ~ScopedHostLocale() { std::setlocale (LC_ALL, previous.c_str()); }

    bool set = false;

private:
    std::string previous;
};
} // namespace

TEST (UserRegion, TheTerritoryOfALocaleName)
{
    // The part after the underscore counts only if it is two letters, and is raised to upper case:
    // pt_br.utf8@euro gives BR, while en_USA and x_1Z give nothing.
    const struct
    {
        const char* name;
        const char* region;
    } cases[] = {
        { "de_DE.UTF-8", "DE" },
        { "en_GB", "GB" },
        { "sr_RS@latin", "RS" },
        { "pt_br.utf8@euro", "BR" },
        { "C", "" },
        { "POSIX", "" },
        { "C.UTF-8", "" },
        { "de", "" },
        { "en_USA", "" },
        { "", "" },
        { "x_1Z", "" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (hvx::platform::regionFromLocaleName (c.name), juce::String (c.region)) << c.name;
}

TEST (UserRegion, ComesFromTheFirstLocaleVariableThatIsSet)
{
    const ScopedEnvironment all ("LC_ALL", nullptr);
    const ScopedEnvironment messages ("LC_MESSAGES", "fr_CA.UTF-8");
    const ScopedEnvironment lang ("LANG", "de_DE.UTF-8");
    EXPECT_EQ (hvx::platform::getUserRegion(), "CA");

    // Destroyed before the first LC_ALL guard, so the variable goes back to unset and then to its
    // original value.
    const ScopedEnvironment allSet ("LC_ALL", "it_IT");
    EXPECT_EQ (hvx::platform::getUserRegion(), "IT");
}

TEST (UserRegion, TheHostsLocaleIsUntouchedByConstructionAndAnAnalyticsEvent)
{
    // The host runs under a locale of its own; the environment names another, which a call that
    // sets the locale from the environment would leave in force.
    const ScopedEnvironment all ("LC_ALL", nullptr);
    const ScopedEnvironment messages ("LC_MESSAGES", nullptr);
    const ScopedEnvironment lang ("LANG", "C");
    const ScopedHostLocale host ("de_DE.utf8");
    ASSERT_TRUE (host.set);
    const std::string hostLocale = std::setlocale (LC_ALL, nullptr);

    {
        // Lives in an inner block so that the last check comes after its destruction.
        varnel::test::TestProcessor processor;
        EXPECT_EQ (std::string (std::setlocale (LC_ALL, nullptr)), hostLocale);

        processor.getAnalyticsManager()->sendEvent ("locale_test", nlohmann::json::object());
        EXPECT_EQ (std::string (std::setlocale (LC_ALL, nullptr)), hostLocale);
    }

    EXPECT_EQ (std::string (std::setlocale (LC_ALL, nullptr)), hostLocale);
}

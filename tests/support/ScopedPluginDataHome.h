#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace varnel::test
{
// The plug-in keeps its settings and log under the data folder: $XDG_DATA_HOME on Linux, the
// common application-data folder on Windows. A built plug-in that a test loads (a separate copy of
// the code, which TempDataRoot does not reach) finds a folder of its own there while this object
// lives, so that it never writes into the user's folders: on Linux a temporary folder, removed
// afterwards; on Windows (under Wine, whose prefix lives in the build folder) the maker's folder is
// set aside and put back afterwards. Its settings name a port on 127.0.0.1 on which nothing listens
// as the web service, so that the requests the plug-in sends when it starts never leave the machine.
class ScopedPluginDataHome
{
public:
    ScopedPluginDataHome();
    ~ScopedPluginDataHome();

    const juce::File& getFolder() const noexcept { return folder; }

private:
    juce::File folder;
#if JUCE_WINDOWS
    juce::File setAside;
#else
    std::optional<juce::String> previousValue;
#endif

    JUCE_DECLARE_NON_COPYABLE (ScopedPluginDataHome)
};
} // namespace varnel::test

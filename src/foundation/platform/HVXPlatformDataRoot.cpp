/*
 * Picks the base data folder at compile time: a per-user path on Linux and BSD, JUCE's shared
 * application-data location elsewhere.
 */
#include "foundation/platform/HVXPlatformDataRoot.h"

#include <cstdlib>

namespace hvx::platform
{
#if JUCE_LINUX || JUCE_BSD
juce::File getCommonDataRoot()
{
    // The XDG base-directory rules: a relative or empty $XDG_DATA_HOME is ignored.
    if (const auto* dataHome = std::getenv ("XDG_DATA_HOME"))
    {
        const auto path = juce::String::fromUTF8 (dataHome);

        // A value such as "data/x" fails this test and falls through to ~/.local/share.
        if (juce::File::isAbsolutePath (path))
            return juce::File (path);
    }

    return juce::File::getSpecialLocation (juce::File::userHomeDirectory)
        .getChildFile (".local")
        .getChildFile ("share");
}
#else
juce::File getCommonDataRoot()
{
    return juce::File::getSpecialLocation (juce::File::commonApplicationDataDirectory);
}
#endif
} // namespace hvx::platform

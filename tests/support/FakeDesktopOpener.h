#pragma once

#include <juce_core/juce_core.h>

namespace varnel::test
{
#if JUCE_LINUX || JUCE_BSD
// Puts a stand-in for xdg-open first on the PATH while it lives. The stand-in writes the count of
// the arguments it receives, then each argument, on lines of their own into a file in the folder.
class FakeDesktopOpener
{
public:
    explicit FakeDesktopOpener (const juce::File& folder);
    ~FakeDesktopOpener();

    // The lines the opener wrote (the argument count, then the arguments); empty when it was not
    // started within a few seconds.
    juce::StringArray waitForArguments() const;

private:
    juce::File binFolder, output;
    juce::String previousPath;
    JUCE_DECLARE_NON_COPYABLE (FakeDesktopOpener)
};
#endif
} // namespace varnel::test

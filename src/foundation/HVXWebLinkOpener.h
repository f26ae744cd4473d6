#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// The one way the plug-in opens a web page in the user's browser. By default it asks the system
// (hvx::platform::openWebLink, which opens https addresses only); a test installs a recorder in its place for as long as a
// ScopedOverride lives, so that no browser starts while tests run.
class HVXWebLinkOpener
{
public:
    using OpenFunction = std::function<bool (const juce::URL&)>;

    // Opens the page (or hands it to the installed override) and answers whether a browser was
    // started. May be called from any thread; the override runs on the calling thread.
    static bool open (const juce::URL& link);

    // Replaces the browser while it lives; the previous handler comes back when it is destroyed.
    // Overrides nest in the order they are made.
    class ScopedOverride
    {
    public:
        explicit ScopedOverride (OpenFunction replacement);
        ~ScopedOverride();

    private:
        OpenFunction previous;
        JUCE_DECLARE_NON_COPYABLE (ScopedOverride)
    };

private:
    HVXWebLinkOpener() = delete;
};

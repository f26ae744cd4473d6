#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// The one way the plug-in shows a folder or file to the user in the system's file browser. By
// default it goes to the platform's file browser; a test installs a recorder in its place for as
// long as a ScopedOverride lives, so that no file browser opens while tests run.
class HVXFolderRevealer
{
public:
    using RevealFunction = std::function<void (const juce::File&)>;

    // Shows the item in the file browser (or hands it to the installed override). May be called
    // from any thread; the override runs on the calling thread.
    static void reveal (const juce::File& item);

    // Replaces the file browser while it lives; the previous handler comes back when it is
    // destroyed. Overrides nest in the order they are made.
    class ScopedOverride
    {
    public:
        explicit ScopedOverride (RevealFunction replacement);
        ~ScopedOverride();

    private:
        RevealFunction previous;
        JUCE_DECLARE_NON_COPYABLE (ScopedOverride)
    };

private:
    HVXFolderRevealer() = delete;
};

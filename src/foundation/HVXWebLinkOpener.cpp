/*
 * Sends a link to one process-wide replacement function or, when none is set, to the system
 * browser; a mutex guards each read and swap of that function.
 */
#include "foundation/HVXWebLinkOpener.h"

#include "foundation/platform/HVXPlatformWebBrowser.h"

#include <mutex>
#include <utility>

namespace
{
// Function-local statics are built on first use, so an override made during static initialisation
// finds them ready.
std::mutex& overrideLock()
{
    static std::mutex lock;
    return lock;
}

HVXWebLinkOpener::OpenFunction& installedOverride()
{
    static HVXWebLinkOpener::OpenFunction function;
    return function;
}
} // namespace

bool HVXWebLinkOpener::open (const juce::URL& link)
{
    OpenFunction function;

    {
        const std::lock_guard<std::mutex> guard (overrideLock());
        function = installedOverride();
    }

    // Called outside the lock: a handler may take its time or open another link.
    if (function)
        return function (link);

    return hvx::platform::openWebLink (link);
}

HVXWebLinkOpener::ScopedOverride::ScopedOverride (OpenFunction replacement)
{
    const std::lock_guard<std::mutex> guard (overrideLock());
    // The old handler moves into previous, so nested overrides must be destroyed in reverse order.
    previous = std::exchange (installedOverride(), std::move (replacement));
}

HVXWebLinkOpener::ScopedOverride::~ScopedOverride()
{
    const std::lock_guard<std::mutex> guard (overrideLock());
    installedOverride() = std::move (previous);
}

/*
 * Sends each request to the handler held in one process-wide slot, or to the platform's file
 * browser while the slot is empty; a ScopedOverride swaps its handler in and later restores the
 * one before.
 */
#include "foundation/HVXFolderRevealer.h"

#include "foundation/platform/HVXPlatformFileBrowser.h"

#include <mutex>
#include <utility>

namespace
{
std::mutex& overrideLock()
{
    static std::mutex lock;
    return lock;
}

HVXFolderRevealer::RevealFunction& installedOverride()
{
    static HVXFolderRevealer::RevealFunction function;
    return function;
}
} // namespace

void HVXFolderRevealer::reveal (const juce::File& item)
{
    RevealFunction function;

    {
        const std::lock_guard<std::mutex> guard (overrideLock());
        // Copied, so the handler stays callable even if its override ends on another thread
        // meanwhile.
        function = installedOverride();
    }

    // Called outside the lock: a handler may take its time or reveal again.
    if (function)
        function (item);
    else
        hvx::platform::revealInFileBrowser (item);
}

HVXFolderRevealer::ScopedOverride::ScopedOverride (RevealFunction replacement)
{
    const std::lock_guard<std::mutex> guard (overrideLock());
    previous = std::exchange (installedOverride(), std::move (replacement));
}

HVXFolderRevealer::ScopedOverride::~ScopedOverride()
{
    const std::lock_guard<std::mutex> guard (overrideLock());
    // Nested overrides must end innermost first, or an outer handler would return after its own
    // end.
    installedOverride() = std::move (previous);
}

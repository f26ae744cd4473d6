#include "foundation/platform/HVXPlatformWebBrowser.h"

#include <memory>
#include <mutex>
#include <vector>

namespace hvx::platform
{
juce::StringArray webBrowserArguments (const juce::URL& link)
{
    const auto address = link.toString (true);

    // An address that starts with "https://" can never be taken for an option of the opener.
    if (link.getScheme() != "https" || ! address.startsWith ("https://") || link.getDomain().isEmpty())
        return {};

    return { "xdg-open", address };
}

#if JUCE_LINUX || JUCE_BSD
bool openInWebBrowser (const juce::URL& link)
{
    const auto arguments = webBrowserArguments (link);

    if (arguments.isEmpty())
        return false;

    // Openers started earlier are kept until they end, so that none stays behind as a zombie.
    static std::mutex openersLock;
    static std::vector<std::unique_ptr<juce::ChildProcess>> openers;

    const std::lock_guard<std::mutex> guard (openersLock);
    std::erase_if (openers, [] (const auto& opener) { return ! opener->isRunning(); });

    auto opener = std::make_unique<juce::ChildProcess>();

    if (! opener->start (arguments, 0))
        return false;

    openers.push_back (std::move (opener));
    return true;
}
#else
bool openInWebBrowser (const juce::URL& link)
{
    // Windows and macOS hand the address to the system's URL handler, not to a shell.
    return ! webBrowserArguments (link).isEmpty() && link.launchInDefaultBrowser();
}
#endif
} // namespace hvx::platform

#include "foundation/platform/HVXPlatformWebBrowser.h"

#if JUCE_WINDOWS
 #ifndef NOMINMAX
  #define NOMINMAX
 #endif
 #include <windows.h>
 #include <shellapi.h>
#else
 #include <memory>
 #include <mutex>
 #include <vector>
#endif

namespace hvx::platform
{
bool isOpenableWebLink (const juce::URL& link)
{
    const auto scheme = link.getScheme();

    // The maker's pages are all served over https; a plain http address could be rewritten on its way.
    if (scheme != "https")
        return false;

    // A host of letters, digits, dots, hyphens and an optional port; nothing that a shell or the
    // opener could read as an option or a second argument.
    const auto domain = link.getDomain();
    return domain.isNotEmpty()
        && domain.containsOnly ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-:[]")
        && ! domain.startsWithChar ('-')
        && ! link.toString (true).containsAnyOf (" \t\r\n\"'`\\<>");
}

#if JUCE_WINDOWS
bool openWebLink (const juce::URL& link)
{
    if (! isOpenableWebLink (link))
        return false;

    // The shell may hand the address to a browser that uses COM on this thread.
    const auto comResult = CoInitializeEx (nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    const auto address = link.toString (true);
    const auto result = ShellExecuteW (nullptr, L"open", address.toWideCharPointer(), nullptr, nullptr, SW_SHOWNORMAL);

    if (SUCCEEDED (comResult))
        CoUninitialize();

    // ShellExecuteW answers a value above 32 when it succeeded.
    return reinterpret_cast<INT_PTR> (result) > 32;
}
#else
bool openWebLink (const juce::URL& link)
{
    if (! isOpenableWebLink (link))
        return false;

    // Openers started earlier are kept until they end; isRunning collects the exit status of an
    // ended one, which is what lets the system release it.
    static std::mutex openersLock;
    static std::vector<std::unique_ptr<juce::ChildProcess>> openers;

    const std::lock_guard<std::mutex> guard (openersLock);

    std::erase_if (openers, [] (const auto& opener) { return ! opener->isRunning(); });

    auto opener = std::make_unique<juce::ChildProcess>();

    // No stream flags: the opener's output goes to /dev/null instead of the host's terminal.
    if (! opener->start (juce::StringArray { "xdg-open", link.toString (true) }, 0))
        return false;

    openers.push_back (std::move (opener));
    return true;
}
#endif
} // namespace hvx::platform

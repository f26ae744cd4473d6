#include "foundation/platform/HVXPlatformWebBrowser.h"

#include "foundation/platform/HVXPlatformOpenerProcess.h"

#if JUCE_WINDOWS
 #ifndef NOMINMAX
  #define NOMINMAX
 #endif
 #include <windows.h>
 #include <shellapi.h>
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

    return startOpenerProcess ({ "xdg-open", link.toString (true) });
}
#endif
} // namespace hvx::platform

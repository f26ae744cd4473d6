#include "foundation/platform/HVXPlatformFileBrowser.h"

#include "foundation/platform/HVXPlatformOpenerProcess.h"

#if JUCE_WINDOWS
 #ifndef NOMINMAX
  #define NOMINMAX
 #endif
 #include <windows.h>
 #include <shellapi.h>
 #include <shlobj.h>
#endif

namespace hvx::platform
{
namespace
{
// The folder to open for the item: the item when it is a folder, else its parent when that is one.
juce::File folderToOpen (const juce::File& item)
{
    if (item.getFullPathName().isEmpty())
        return {};

    if (item.isDirectory())
        return item;

    const auto parent = item.getParentDirectory();
    return parent.isDirectory() ? parent : juce::File();
}
} // namespace

juce::StringArray fileBrowserArguments (const juce::File& item)
{
    const auto folder = folderToOpen (item);

    if (folder == juce::File())
        return {};

    // juce::File holds absolute paths only, so the path can never be taken for an option.
    return { "xdg-open", folder.getFullPathName() };
}

#if JUCE_LINUX || JUCE_BSD
bool revealInFileBrowser (const juce::File& item)
{
    const auto arguments = fileBrowserArguments (item);

    if (arguments.isEmpty())
        return false;

    return startOpenerProcess (arguments);
}
#elif JUCE_WINDOWS
bool revealInFileBrowser (const juce::File& item)
{
    const auto folder = folderToOpen (item);

    if (folder == juce::File())
        return false;

    // The shell's own calls, with the path as one value: no command line is built, so no character
    // of a path can change what runs. The shell uses COM on this thread.
    const auto comResult = CoInitializeEx (nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    bool opened = false;

    if (item.existsAsFile())
    {
        // Explorer opens the item's folder with the item selected.
        if (auto* itemList = ILCreateFromPathW (item.getFullPathName().toWideCharPointer()))
        {
            opened = SUCCEEDED (SHOpenFolderAndSelectItems (itemList, 0, nullptr, 0));
            ILFree (itemList);
        }
    }
    else
    {
        // A folder is opened as a document of its own; ShellExecuteW answers above 32 on success.
        const auto result = ShellExecuteW (nullptr, L"open", folder.getFullPathName().toWideCharPointer(),
                                           nullptr, nullptr, SW_SHOWNORMAL);
        opened = reinterpret_cast<INT_PTR> (result) > 32;
    }

    if (SUCCEEDED (comResult))
        CoUninitialize();

    return opened;
}
#else
bool revealInFileBrowser (const juce::File& item)
{
    const auto folder = folderToOpen (item);

    if (folder == juce::File())
        return false;

    // macOS selects the item in the Finder without going through a shell.
    (item.exists() ? item : folder).revealToUser();
    return true;
}
#endif
} // namespace hvx::platform

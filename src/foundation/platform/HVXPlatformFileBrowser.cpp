#include "foundation/platform/HVXPlatformFileBrowser.h"

#include <memory>
#include <mutex>
#include <vector>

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

    // Openers started earlier are kept until they end; isRunning collects the exit status of an
    // ended one, which is what lets the system release it.
    static std::mutex openersLock;
    static std::vector<std::unique_ptr<juce::ChildProcess>> openers;

    const std::lock_guard<std::mutex> guard (openersLock);

    std::erase_if (openers, [] (const auto& opener) { return ! opener->isRunning(); });

    auto opener = std::make_unique<juce::ChildProcess>();

    // No stream flags: the opener's output goes to /dev/null instead of the host's terminal.
    if (! opener->start (arguments, 0))
        return false;

    openers.push_back (std::move (opener));
    return true;
}
#else
bool revealInFileBrowser (const juce::File& item)
{
    const auto folder = folderToOpen (item);

    if (folder == juce::File())
        return false;

    // Windows selects the item in Explorer and macOS in the Finder; neither goes through a shell.
    (item.exists() ? item : folder).revealToUser();
    return true;
}
#endif
} // namespace hvx::platform

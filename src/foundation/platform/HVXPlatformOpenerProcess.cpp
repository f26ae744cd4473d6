#include "foundation/platform/HVXPlatformOpenerProcess.h"

#if ! JUCE_WINDOWS
 #include <memory>
 #include <mutex>
 #include <vector>
#endif

namespace hvx::platform
{
#if ! JUCE_WINDOWS
bool startOpenerProcess (const juce::StringArray& arguments)
{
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
#endif
} // namespace hvx::platform

#pragma once

#include <juce_core/juce_core.h>

namespace hvx::platform
{
#if ! JUCE_WINDOWS
// Starts a desktop opener (such as xdg-open) with `arguments` as its argument vector, the program
// first, never through a shell, and answers whether it started. It is not waited for: the openers
// started earlier are reaped on later calls, so none stays behind as a zombie process. Its output
// goes to /dev/null instead of the host's terminal. Windows opens documents through the shell's
// calls instead.
bool startOpenerProcess (const juce::StringArray& arguments);
#endif
} // namespace hvx::platform

#pragma once

#include <juce_core/juce_core.h>

namespace hvx::platform
{
// Opens a web page in the user's default browser and answers whether a browser was started. Only
// https addresses are opened; anything else is refused.
//
// On Linux the desktop's opener (xdg-open) is started directly with the address as one argument,
// never through a shell, so that no character of an address can change the command.
bool openInWebBrowser (const juce::URL& link);

// The argument vector that openInWebBrowser starts on Linux; empty for an address it refuses.
juce::StringArray webBrowserArguments (const juce::URL& link);
} // namespace hvx::platform

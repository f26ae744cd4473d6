#pragma once

#include <juce_core/juce_core.h>

namespace hvx::platform
{
// Opens a web page in the user's default browser and answers whether a browser was started. Only
// https addresses with a host are opened: anything else (a file, a program, another scheme's
// handler, plain http) is refused, since an address that names a program would run it.
//
// On Windows the shell opens the address as a document (ShellExecuteW with the "open" verb); on
// Linux the desktop's opener (xdg-open) is started with the address as its one argument. Neither
// builds a command line, so no character of the address can change what runs.
bool openWebLink (const juce::URL& link);

// Whether openWebLink would open the address: an https URL with a host.
bool isOpenableWebLink (const juce::URL& link);
} // namespace hvx::platform

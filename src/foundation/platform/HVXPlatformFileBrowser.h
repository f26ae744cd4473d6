#pragma once

#include <juce_core/juce_core.h>

namespace hvx::platform
{
// Shows a folder or file in the desktop's file browser and answers whether a browser was started.
// A folder is opened itself; for anything else its parent folder is opened when that exists
// (with the item selected where the system can select it); when neither exists nothing happens.
//
// On Windows Explorer is asked through the shell's calls (SHOpenFolderAndSelectItems selects a
// file in its folder; ShellExecuteW opens a folder), never through a command line.
// On Linux the desktop's file opener (xdg-open) is started directly with the path as one argument,
// never through a shell, so that no character of a path can change the command. The started
// openers are reaped on later calls, so none stays behind as a zombie process.
bool revealInFileBrowser (const juce::File& item);

// The argument vector that revealInFileBrowser starts on Linux for the item: the opener, then the
// folder to open. Empty when there is nothing to open.
juce::StringArray fileBrowserArguments (const juce::File& item);
} // namespace hvx::platform

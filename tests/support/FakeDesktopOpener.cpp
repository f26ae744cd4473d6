/*
 * Catches what code hands to the desktop's opener by putting a shell script named xdg-open ahead
 * of the real one on PATH. The script runs in another process, so its arguments come back through
 * a file that waitForArguments polls for. The destructor restores PATH.
 */
#include "support/FakeDesktopOpener.h"

#if JUCE_LINUX || JUCE_BSD
 #include <cstdlib>

namespace varnel::test
{
FakeDesktopOpener::FakeDesktopOpener (const juce::File& folder)
    : binFolder (folder.getChildFile ("bin")), output (folder.getChildFile ("opener-arguments.txt"))
{
    binFolder.createDirectory();
    const auto script = binFolder.getChildFile ("xdg-open");
    // Writes to a .part file and renames it, so the polled name appears only once its contents are
    // complete.
    script.replaceWithText ("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" + output.getFullPathName() + ".part'\n"
                                                                                                       "mv '"
                                + output.getFullPathName() + ".part' '" + output.getFullPathName() + "'\n",
                            false, false, "\n");
    script.setExecutePermission (true);

    if (const auto* path = std::getenv ("PATH"))
        previousPath = path;

    ::setenv ("PATH", (binFolder.getFullPathName() + ":" + previousPath).toRawUTF8(), 1);
}

FakeDesktopOpener::~FakeDesktopOpener()
{
    ::setenv ("PATH", previousPath.toRawUTF8(), 1);
}

juce::StringArray FakeDesktopOpener::waitForArguments() const
{
    // Gives up after 500 sleeps of 10 ms, about 5 seconds.
    for (int i = 0; i < 500 && ! output.existsAsFile(); ++i)
        juce::Thread::sleep (10);

    juce::StringArray lines;
    output.readLines (lines);
    lines.removeEmptyStrings (false);
    return lines;
}
} // namespace varnel::test
#endif

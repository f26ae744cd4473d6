#pragma once

#include <juce_core/juce_core.h>

namespace hvx::platform
{
// What became of reading a file that only a regular file may answer.
enum class RegularFileOutcome
{
    read,       // the whole file is in `bytes`
    missing,    // nothing at that path
    notRegular, // a folder, FIFO, socket or device, after following links
    tooLarge,   // more bytes than the reader allowed
    unreadable  // it exists but cannot be opened or read (permissions, I/O error)
};

struct RegularFileContent
{
    RegularFileOutcome outcome = RegularFileOutcome::missing;
    juce::MemoryBlock bytes;
};

// Whether the path names a regular file once links are followed, looked at without opening it (a
// FIFO's open would wait for a writer, a device's may have effects of its own).
bool isRegularFile (const juce::File& file);

// Reads the whole file when it is a regular file (links followed) of at most maxBytes bytes. The
// check is made on the opened file too, and the open never waits, so a FIFO or device put in the
// file's place between the look and the open is refused as well; a file that grows past maxBytes
// while it is read is refused as too large.
RegularFileContent readRegularFile (const juce::File& file, juce::int64 maxBytes);
} // namespace hvx::platform

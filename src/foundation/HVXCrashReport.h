#pragma once

#include <juce_core/juce_core.h>

// The crash report that the logger's crash handler writes to the product log: "Crash: ", the
// local date and time, then the crashing thread's stack trace, each line in the log's line form
// at level ERROR without instance tag. Writing happens inside a crash (on POSIX systems a signal
// handler), so everything it needs is prepared beforehand: the text is built in static buffers,
// the file is written with raw system calls, and the log-file lock is only tried for a short while
// (a thread that crashed while another one held it must still end).
class HVXCrashReport
{
public:
    // Remembers the log file's path and the local time offset for a later write. Called on a
    // normal thread whenever the crash handler is installed.
    static void prepare();

    // Builds and appends the report. Crash-context safe once prepare has run.
    static void write() noexcept;

    // The local date and time in the form juce::Time::toString gives with date and time and its
    // other defaults ("5 Mar 2024 3:07:09pm"), from milliseconds since the epoch already shifted to
    // local time. Writes into dest (at least timeCapacity bytes) with a terminating zero and
    // answers the length. Pure arithmetic, crash-context safe.
    static constexpr int timeCapacity = 40;
    static int formatLocalTime (juce::int64 localMillisecondsSinceEpoch, char* dest) noexcept;

    // How long a crash report waits for the log-file lock before writing without it.
    static constexpr int lockWaitMilliseconds = 50;

private:
    HVXCrashReport() = delete;
};

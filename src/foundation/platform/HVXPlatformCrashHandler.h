#pragma once

#include <juce_core/juce_core.h>

namespace hvx::platform
{
// Called on the crashing thread with the platform's crash information (on POSIX systems the
// signal number, cast to a pointer). It runs in a crash context: on POSIX systems inside a signal
// handler, where it may neither allocate nor wait for locks without bound.
using CrashReportFunction = void (*) (void*);

// Installs `report` as the process's crash handler; installing again replaces the function. On
// Windows this is JUCE's unhandled-exception filter. On POSIX systems it handles SIGSEGV, SIGBUS,
// SIGILL, SIGFPE, SIGABRT and SIGSYS: it runs `report` once (a second crashing thread waits
// briefly for the first, a crash inside the report is not reported again), then restores the
// signal's default action and raises it again, so that the process still ends as it would have.
void installCrashHandler (CrashReportFunction report);

// Gives the crash signals back to the handlers that were in place before installCrashHandler.
void removeCrashHandler();

// Writes the calling thread's stack trace into dest, at most 128 frames, one line per frame:
// "index: module: symbol + 0xoffset" (or "index: module + 0xoffset" when no symbol is known), each
// ended by "\n". Answers the number of bytes written; never writes more than capacity and adds no
// terminating zero. On POSIX systems safe to call inside a signal handler once installCrashHandler
// has run (it loads the unwinder ahead of time).
size_t writeStackTrace (char* dest, size_t capacity) noexcept;

// The seconds to add to UTC for local time at this moment (negative west of Greenwich).
int getLocalTimeOffsetSeconds();
} // namespace hvx::platform

#pragma once

#include <juce_core/juce_core.h>

namespace hvx::platform
{
// Called on the crashing thread with the platform's crash information (on Windows the
// EXCEPTION_POINTERS, on POSIX systems the signal number, cast to a pointer). It runs in a crash
// context (on POSIX systems inside a signal handler), where it may neither allocate nor wait for
// locks without bound.
using CrashReportFunction = void (*) (void*);

// Installs `report` as the process's crash handler; installing again replaces the function. On
// Windows it is an unhandled-exception filter (SetUnhandledExceptionFilter) that runs `report`
// once and then lets the process end; the debug-help symbol handler is initialised here, ahead of
// any crash. On POSIX systems it handles SIGSEGV, SIGBUS,
// SIGILL, SIGFPE, SIGABRT and SIGSYS: it runs `report` once (a second crashing thread waits
// briefly for the first, a crash inside the report is not reported again), then restores the
// signal's default action and raises it again, so that the process still ends as it would have.
void installCrashHandler (CrashReportFunction report);

// Gives the crash signals (on Windows the unhandled-exception filter) back to the handlers that
// were in place before installCrashHandler.
void removeCrashHandler();

// Writes the calling thread's stack trace into dest, at most 128 frames, one line per frame:
// "index: module: symbol + 0xoffset" (or "index: module + 0xoffset" when no symbol is known), each
// ended by "\n". Answers the number of bytes written; never writes more than capacity and adds no
// terminating zero. Safe to call in a crash once installCrashHandler has run (it loads the
// unwinder, on Windows the symbol handler, ahead of time). On Windows the frames come from
// RtlCaptureStackBackTrace and the symbols from SymFromAddr where the module has any; of a MinGW-built
// module the debug-help library reads only the exports, so most of its frames show module offsets.
size_t writeStackTrace (char* dest, size_t capacity) noexcept;

// The seconds to add to UTC for local time at this moment (negative west of Greenwich).
int getLocalTimeOffsetSeconds();

// Remembers, in the system's own path form, the file that a crash report is appended to. Called on
// a normal thread; a path too long to keep leaves no file remembered.
void setCrashLogFile (const juce::File& file);

// Appends the bytes to the remembered file with raw system calls, creating the file when it is
// missing; does nothing when no file is remembered. Crash-context safe.
void appendToCrashLogFile (const char* data, size_t size) noexcept;

// Milliseconds since 1970 in UTC, read with one system call. Crash-context safe.
juce::int64 millisecondsSinceEpochInCrash() noexcept;

// Sleeps the calling thread for a while. Crash-context safe.
void pauseInCrash (int milliseconds) noexcept;
} // namespace hvx::platform

#include "foundation/platform/HVXPlatformCrashHandler.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <cwchar>

#if JUCE_WINDOWS
 #ifndef NOMINMAX
  #define NOMINMAX
 #endif
 #include <windows.h>
 #include <dbghelp.h>
#else
 #include <csignal>
 #include <ctime>
 #include <dlfcn.h>
 #include <execinfo.h>
 #include <fcntl.h>
 #include <sys/time.h>
 #include <unistd.h>
#endif

namespace hvx::platform
{
namespace
{
// The stack trace is written in a crash, where nothing may allocate: these build its lines in the
// caller's buffer, never past its capacity.

// Copies text without its final zero; answers the new write position.
size_t appendText (char* dest, size_t position, size_t capacity, const char* text) noexcept
{
    while (text != nullptr && *text != 0 && position < capacity)
        dest[position++] = *text++;

    return position;
}

// Writes the digits of value in base 10 or 16; answers the new write position.
size_t appendNumber (char* dest, size_t position, size_t capacity, std::uint64_t value, unsigned base) noexcept
{
    char digits[sizeof (value) * 8];
    size_t count = 0;

    do
    {
        digits[count++] = "0123456789abcdef"[value % base];
        value /= base;
    } while (value != 0);

    while (count > 0 && position < capacity)
        dest[position++] = digits[--count];

    return position;
}
} // namespace

#if JUCE_WINDOWS
namespace
{
constexpr USHORT maximumFrames = 128;
constexpr DWORD maximumSymbolLength = 255;

std::atomic<CrashReportFunction> reportFunction { nullptr };
std::atomic<bool> reportRunning { false };
LPTOP_LEVEL_EXCEPTION_FILTER previousFilter = nullptr;
bool installed = false;
bool symbolsReady = false;
juce::CriticalSection installLock;

LONG WINAPI handleUnhandledException (EXCEPTION_POINTERS* exception)
{
    // A second crashing thread (or a crash inside the report) writes nothing more.
    if (! reportRunning.exchange (true))
        if (auto* report = reportFunction.load())
            report (exception);

    // Let the process end, as it would without a filter, but without Windows' error dialog.
    return EXCEPTION_EXECUTE_HANDLER;
}

// The file name of the module that holds the address, in UTF-8; false when no module holds it.
bool moduleNameOf (const void* address, char* name, int capacity, DWORD64& moduleBase) noexcept
{
    HMODULE module = nullptr;

    if (! GetModuleHandleExW (GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                              static_cast<LPCWSTR> (address), &module))
        return false;

    wchar_t path[MAX_PATH];
    const auto length = GetModuleFileNameW (module, path, MAX_PATH);

    if (length == 0 || length >= MAX_PATH)
        return false;

    auto* baseName = path;

    for (auto* p = path; *p != 0; ++p)
        if (*p == L'\\' || *p == L'/')
            baseName = p + 1;

    const auto written = WideCharToMultiByte (CP_UTF8, 0, baseName, -1, name, capacity, nullptr, nullptr);

    if (written <= 0)
        return false;

    moduleBase = reinterpret_cast<DWORD64> (module);
    return true;
}
} // namespace

void installCrashHandler (CrashReportFunction report)
{
    const juce::ScopedLock lock (installLock);

    // The symbol handler loads the modules' symbols and allocates: do it now, not in a crash. A
    // host that has initialised it already keeps its own set-up, which serves as well.
    if (! symbolsReady)
    {
        SymSetOptions (SymGetOptions() | SYMOPT_UNDNAME | SYMOPT_DEFERRED_LOADS);
        symbolsReady = SymInitialize (GetCurrentProcess(), nullptr, TRUE) != FALSE
                       || GetLastError() == ERROR_INVALID_PARAMETER;
    }

    reportFunction = report;

    if (installed)
        return;

    previousFilter = SetUnhandledExceptionFilter (handleUnhandledException);
    installed = true;
}

void removeCrashHandler()
{
    const juce::ScopedLock lock (installLock);

    if (! installed)
        return;

    // Give the process back the filter it had before, the host's own one included.
    SetUnhandledExceptionFilter (previousFilter);
    previousFilter = nullptr;
    installed = false;
    reportFunction = nullptr;
}

size_t writeStackTrace (char* dest, size_t capacity) noexcept
{
    void* frames[maximumFrames];
    const auto numFrames = RtlCaptureStackBackTrace (0, maximumFrames, frames, nullptr);
    const auto process = GetCurrentProcess();

    // SYMBOL_INFO ends in the first character of its name: the rest of the name follows it.
    alignas (SYMBOL_INFO) char symbolStorage[sizeof (SYMBOL_INFO) + maximumSymbolLength + 1] {};
    auto* symbol = reinterpret_cast<SYMBOL_INFO*> (symbolStorage);
    size_t position = 0;

    for (USHORT i = 0; i < numFrames; ++i)
    {
        const auto address = reinterpret_cast<DWORD64> (frames[i]);
        char moduleName[MAX_PATH * 3];
        DWORD64 moduleBase = 0;
        const auto known = moduleNameOf (frames[i], moduleName, (int) sizeof (moduleName), moduleBase);

        position = appendNumber (dest, position, capacity, i, 10);
        position = appendText (dest, position, capacity, ": ");
        position = appendText (dest, position, capacity, known ? moduleName : "?");

        symbol->SizeOfStruct = sizeof (SYMBOL_INFO);
        symbol->MaxNameLen = maximumSymbolLength;
        DWORD64 displacement = 0;

        if (symbolsReady && SymFromAddr (process, address, &displacement, symbol))
        {
            position = appendText (dest, position, capacity, ": ");
            position = appendText (dest, position, capacity, symbol->Name);
            position = appendText (dest, position, capacity, " + 0x");
            position = appendNumber (dest, position, capacity, displacement, 16);
        }
        else
        {
            position = appendText (dest, position, capacity, " + 0x");
            position = appendNumber (dest, position, capacity, address - moduleBase, 16);
        }

        position = appendText (dest, position, capacity, "\n");
    }

    return position;
}

int getLocalTimeOffsetSeconds()
{
    TIME_ZONE_INFORMATION zone {};
    const auto kind = GetTimeZoneInformation (&zone);

    if (kind == TIME_ZONE_ID_INVALID)
        return 0;

    auto biasMinutes = zone.Bias;

    if (kind == TIME_ZONE_ID_DAYLIGHT)
        biasMinutes += zone.DaylightBias;
    else if (kind == TIME_ZONE_ID_STANDARD)
        biasMinutes += zone.StandardBias;

    // The bias is what to add to local time for UTC.
    return -(int) biasMinutes * 60;
}

namespace
{
constexpr size_t pathCapacity = 4096;

// Written by setCrashLogFile on a normal thread, read in the crash: the path is complete before
// crashLogPathReady is published.
wchar_t crashLogPath[pathCapacity];
std::atomic<bool> crashLogPathReady { false };
} // namespace

void setCrashLogFile (const juce::File& file)
{
    crashLogPathReady.store (false, std::memory_order_release);
    const auto& path = file.getFullPathName();
    const auto* wide = path.toWideCharPointer();
    const auto length = std::wcslen (wide);

    if (length == 0 || length >= pathCapacity)
        return;

    std::wmemcpy (crashLogPath, wide, length + 1);
    crashLogPathReady.store (true, std::memory_order_release);
}

void appendToCrashLogFile (const char* data, size_t size) noexcept
{
    if (! crashLogPathReady.load (std::memory_order_acquire))
        return;

    const auto file = CreateFileW (crashLogPath, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                   OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);

    if (file == INVALID_HANDLE_VALUE)
        return;

    while (size > 0)
    {
        DWORD written = 0;
        const auto chunk = (DWORD) std::min<size_t> (size, 1u << 30);

        if (! WriteFile (file, data, chunk, &written, nullptr) || written == 0)
            break;

        data += written;
        size -= written;
    }

    CloseHandle (file);
}

juce::int64 millisecondsSinceEpochInCrash() noexcept
{
    // FILETIME counts 100-nanosecond steps since 1601.
    constexpr juce::int64 stepsFrom1601To1970 = 116444736000000000LL;

    FILETIME now {};
    GetSystemTimeAsFileTime (&now);
    const auto steps = ((juce::int64) now.dwHighDateTime << 32) | (juce::int64) now.dwLowDateTime;
    return (steps - stepsFrom1601To1970) / 10000;
}

void pauseInCrash (int milliseconds) noexcept
{
    Sleep ((DWORD) milliseconds);
}
#else
namespace
{
constexpr int crashSignals[] = { SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGSYS };
constexpr int maximumFrames = 128;

std::atomic<CrashReportFunction> reportFunction { nullptr };
std::atomic<bool> reportRunning { false };
struct sigaction previousActions[std::size (crashSignals)];
bool installed = false;
juce::CriticalSection installLock;

void pauseMilliseconds (long milliseconds) noexcept
{
    timespec pause { 0, milliseconds * 1000000L };
    nanosleep (&pause, nullptr);
}

void handleCrashSignal (int signal, siginfo_t*, void*)
{
    if (! reportRunning.exchange (true))
    {
        if (auto* report = reportFunction.load())
            report (reinterpret_cast<void*> (static_cast<intptr_t> (signal))); // NOLINT(performance-no-int-to-ptr): the report function's contract carries the signal number as a pointer
    }
    else
    {
        // Another thread is writing its report (or this one crashed inside it): give it a moment
        // to finish, then end the process without a second report.
        for (int i = 0; i < 100; ++i)
            pauseMilliseconds (10);
    }

    struct sigaction defaultAction
    {
    };
    defaultAction.sa_handler = SIG_DFL;
    sigemptyset (&defaultAction.sa_mask);
    sigaction (signal, &defaultAction, nullptr);

    // The signal stays blocked until the handler returns; then it is delivered with its default
    // action and ends the process as if no handler had been there.
    raise (signal);
}

const char* baseName (const char* path) noexcept
{
    const char* name = path;

    for (auto* p = path; p != nullptr && *p != 0; ++p)
        if (*p == '/')
            name = p + 1;

    return name;
}
} // namespace

void installCrashHandler (CrashReportFunction report)
{
    const juce::ScopedLock lock (installLock);

    // The first backtrace loads the unwinder library, which allocates: do it now, not in a crash.
    void* warmUp[4];
    backtrace (warmUp, 4);

    reportFunction = report;

    if (installed)
        return;

    for (size_t i = 0; i < std::size (crashSignals); ++i)
    {
        struct sigaction action
        {
        };
        action.sa_sigaction = handleCrashSignal;
        action.sa_flags = SA_SIGINFO | SA_ONSTACK;
        sigemptyset (&action.sa_mask);
        sigaction (crashSignals[i], &action, &previousActions[i]);
    }

    installed = true;
}

void removeCrashHandler()
{
    const juce::ScopedLock lock (installLock);

    if (! installed)
        return;

    for (size_t i = 0; i < std::size (crashSignals); ++i)
        sigaction (crashSignals[i], &previousActions[i], nullptr);

    installed = false;
    reportFunction = nullptr;
}

size_t writeStackTrace (char* dest, size_t capacity) noexcept
{
    void* frames[maximumFrames];
    const auto numFrames = backtrace (frames, maximumFrames);
    size_t position = 0;

    for (int i = 0; i < numFrames; ++i)
    {
        const auto address = reinterpret_cast<uintptr_t> (frames[i]);
        Dl_info info {};
        const auto known = dladdr (frames[i], &info) != 0;

        position = appendNumber (dest, position, capacity, (uintptr_t) i, 10);
        position = appendText (dest, position, capacity, ": ");
        position = appendText (dest, position, capacity, known && info.dli_fname != nullptr ? baseName (info.dli_fname) : "?");

        if (known && info.dli_sname != nullptr)
        {
            position = appendText (dest, position, capacity, ": ");
            position = appendText (dest, position, capacity, info.dli_sname);
            position = appendText (dest, position, capacity, " + 0x");
            position = appendNumber (dest, position, capacity, address - reinterpret_cast<uintptr_t> (info.dli_saddr), 16);
        }
        else
        {
            const auto base = known ? reinterpret_cast<uintptr_t> (info.dli_fbase) : 0;
            position = appendText (dest, position, capacity, " + 0x");
            position = appendNumber (dest, position, capacity, address - base, 16);
        }

        position = appendText (dest, position, capacity, "\n");
    }

    return position;
}

int getLocalTimeOffsetSeconds()
{
    const auto now = time (nullptr);
    struct tm local
    {
    };
    localtime_r (&now, &local);
    return (int) local.tm_gmtoff;
}

namespace
{
constexpr size_t pathCapacity = 4096;

// Written by setCrashLogFile on a normal thread, read in the crash: the path is complete before
// crashLogPathReady is published.
char crashLogPath[pathCapacity];
std::atomic<bool> crashLogPathReady { false };
} // namespace

void setCrashLogFile (const juce::File& file)
{
    crashLogPathReady.store (false, std::memory_order_release);
    const auto& path = file.getFullPathName();
    const auto length = path.getNumBytesAsUTF8();

    if (length == 0 || length >= pathCapacity)
        return;

    std::memcpy (crashLogPath, path.toRawUTF8(), length + 1);
    crashLogPathReady.store (true, std::memory_order_release);
}

void appendToCrashLogFile (const char* data, size_t size) noexcept
{
    if (! crashLogPathReady.load (std::memory_order_acquire))
        return;

    const auto handle = open (crashLogPath, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);

    if (handle < 0)
        return;

    while (size > 0)
    {
        const auto written = ::write (handle, data, size);

        if (written <= 0)
            break;

        data += written;
        size -= (size_t) written;
    }

    close (handle);
}

juce::int64 millisecondsSinceEpochInCrash() noexcept
{
    timeval now {};
    gettimeofday (&now, nullptr);
    return (juce::int64) now.tv_sec * 1000 + now.tv_usec / 1000;
}

void pauseInCrash (int milliseconds) noexcept
{
    pauseMilliseconds (milliseconds);
}
#endif
} // namespace hvx::platform

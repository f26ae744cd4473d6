#include "foundation/platform/HVXPlatformCrashHandler.h"

#if JUCE_WINDOWS
 #include <windows.h>
#else
 #include <atomic>
 #include <csignal>
 #include <ctime>
 #include <dlfcn.h>
 #include <execinfo.h>
 #include <unistd.h>
#endif

namespace hvx::platform
{
#if JUCE_WINDOWS
void installCrashHandler (CrashReportFunction report)
{
    juce::SystemStats::setApplicationCrashHandler (report);
}

void removeCrashHandler()
{
    SetUnhandledExceptionFilter (nullptr);
}

size_t writeStackTrace (char* dest, size_t capacity) noexcept
{
    const auto trace = juce::SystemStats::getStackBacktrace();
    const auto size = std::min (capacity, trace.getNumBytesAsUTF8());
    std::memcpy (dest, trace.toRawUTF8(), size);
    return size;
}

int getLocalTimeOffsetSeconds()
{
    return juce::Time::getCurrentTime().getUTCOffsetSeconds();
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
            report (reinterpret_cast<void*> (static_cast<intptr_t> (signal)));
    }
    else
    {
        // Another thread is writing its report (or this one crashed inside it): give it a moment
        // to finish, then end the process without a second report.
        for (int i = 0; i < 100; ++i)
            pauseMilliseconds (10);
    }

    struct sigaction defaultAction {};
    defaultAction.sa_handler = SIG_DFL;
    sigemptyset (&defaultAction.sa_mask);
    sigaction (signal, &defaultAction, nullptr);

    // The signal stays blocked until the handler returns; then it is delivered with its default
    // action and ends the process as if no handler had been there.
    raise (signal);
}

// Copies text without its final zero; answers the new write position.
size_t appendText (char* dest, size_t position, size_t capacity, const char* text) noexcept
{
    while (text != nullptr && *text != 0 && position < capacity)
        dest[position++] = *text++;

    return position;
}

size_t appendNumber (char* dest, size_t position, size_t capacity, uintptr_t value, unsigned base) noexcept
{
    char digits[sizeof (uintptr_t) * 8];
    size_t count = 0;

    do
    {
        digits[count++] = "0123456789abcdef"[value % base];
        value /= base;
    }
    while (value != 0);

    while (count > 0 && position < capacity)
        dest[position++] = digits[--count];

    return position;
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
        struct sigaction action {};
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
    struct tm local {};
    localtime_r (&now, &local);
    return (int) local.tm_gmtoff;
}
#endif
} // namespace hvx::platform

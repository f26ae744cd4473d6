/*
 * Writes a crash report into the log file in the format of normal log lines. prepare must run
 * beforehand: it stores the local time offset, creates the log directory and hands the file to the
 * platform layer. write then builds the text in two static buffers, first the plain body with time
 * and stack trace, then the same text with a log prefix on each line, and appends the result under
 * the log file's lock if it can get it.
 */
#include "foundation/HVXCrashReport.h"

#include "foundation/HVXLogFile.h"
#include "foundation/platform/HVXPlatformCrashHandler.h"

#include <atomic>

namespace
{
std::atomic<int> localOffsetSeconds { 0 };

constexpr size_t bodyCapacity = size_t { 64 } * 1024;
// Larger than the body, because formatting adds a prefix to each line.
constexpr size_t reportCapacity = size_t { 160 } * 1024;

// Static, so that building a report needs neither the heap nor a large stack frame.
char body[bodyCapacity];
char report[reportCapacity];

// A bounded text builder over a fixed buffer; text beyond the capacity is dropped.
struct FixedText
{
    char* data;
    size_t capacity;
    size_t size = 0;

    void append (const char* text, size_t length) noexcept
    {
        for (size_t i = 0; i < length && size < capacity; ++i)
            data[size++] = text[i];
    }

    void append (const char* text) noexcept
    {
        while (text != nullptr && *text != 0 && size < capacity)
            data[size++] = *text++;
    }

    // Takes zero or positive values. The digits come out last first, so 305 is stored as 5, 0, 3
    // and appended in reverse; the do loop gives zero its one digit.
    void appendNumber (juce::int64 value) noexcept
    {
        char digits[24];
        int count = 0;

        do
        {
            digits[count++] = (char) ('0' + value % 10);
            value /= 10;
        } while (value > 0);

        while (count > 0)
            append (&digits[--count], 1);
    }

    void appendTwoDigits (juce::int64 value) noexcept
    {
        // Pads with a zero, so 7 becomes "07"; digits above the tens are dropped.
        const char digits[2] = { (char) ('0' + (value / 10) % 10), (char) ('0' + value % 10) };
        append (digits, 2);
    }
};

// Each line of the body with the log prefix, as the normal line formatting does: "\r\n" counts as
// "\n", and the line end after the last line is the one the log file gets.
void formatReport (const char* text, size_t length, FixedText& out) noexcept
{
    char timestamp[HVXLogFile::timestampCapacity];
    // Formatted once, so all lines of a report carry the same time.
    HVXLogFile::formatTimestamp (hvx::platform::millisecondsSinceEpochInCrash(), timestamp);

    while (length > 0 && (text[length - 1] == '\n' || text[length - 1] == '\r'))
        --length;

    size_t lineStart = 0;

    while (lineStart < length)
    {
        auto lineEnd = lineStart;

        while (lineEnd < length && text[lineEnd] != '\n')
            ++lineEnd;

        // The first test keeps an empty line from looking at the byte before its start. For
        // "a\r\nb\n" the trailing line end is already gone, and the lines found are "a" and "b".
        const auto contentEnd = (lineEnd > lineStart && text[lineEnd - 1] == '\r') ? lineEnd - 1 : lineEnd;

        out.append ("[");
        out.append (timestamp);
        out.append ("][");
        out.append (HVXLogFile::getLevelText ((int) LogLevel::error));
        out.append ("] ");
        out.append (text + lineStart, contentEnd - lineStart);
        out.append ("\n");

        lineStart = lineEnd + 1;
    }
}

bool tryLogFileLock() noexcept
{
    auto& lock = HVXLogFile::getLock();

    for (int waited = 0; waited < HVXCrashReport::lockWaitMilliseconds; ++waited)
    {
        // Tries without blocking, since the thread that holds the lock may never release it after
        // a crash.
        if (lock.tryEnter())
            return true;

        hvx::platform::pauseInCrash (1);
    }

    return lock.tryEnter();
}
} // namespace

void HVXCrashReport::prepare()
{
    // Until this has run the offset is 0, and a report shows UTC.
    localOffsetSeconds = hvx::platform::getLocalTimeOffsetSeconds();

    const auto logFile = HVXLogFile::getLogFile();
    logFile.getParentDirectory().createDirectory();
    hvx::platform::setCrashLogFile (logFile);
}

int HVXCrashReport::formatLocalTime (juce::int64 localMillisecondsSinceEpoch, char* dest) noexcept
{
    static const char* const monthNames[] = { "Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec" };

    // The UTC formatter does the calendar arithmetic: read the fields back from its text.
    char stamp[HVXLogFile::timestampCapacity];
    HVXLogFile::formatTimestamp (localMillisecondsSinceEpoch, stamp);

    // Reads a number at a fixed place in the stamp: the year's four digits stand at 0, the month
    // at 5, the day at 8, and the time fields at 11, 14 and 17.
    const auto field = [&stamp] (int start, int digits) {
        juce::int64 value = 0;

        for (int i = start; i < start + digits; ++i)
            value = value * 10 + (stamp[i] - '0');

        return value;
    };

    const auto month = (int) field (5, 2);
    const auto day = field (8, 2);
    const auto hours = field (11, 2), minutes = field (14, 2), seconds = field (17, 2);
    // Hour 0 shows as 12am, 12 as 12pm and 14 as 2pm.
    const juce::int64 amPmHours = hours == 0 ? 12 : (hours <= 12 ? hours : hours - 12);

    // One character stays free for the terminating zero, so dest must have room for timeCapacity
    // characters.
    FixedText out { dest, (size_t) timeCapacity - 1 };
    out.appendNumber (day);
    out.append (" ");
    out.append (monthNames[juce::jlimit (1, 12, month) - 1]);
    out.append (" ");
    out.append (stamp, 4);
    out.append (" ");
    out.appendNumber (amPmHours);
    out.append (":");
    out.appendTwoDigits (minutes);
    out.append (":");
    out.appendTwoDigits (seconds);
    out.append (hours >= 12 ? "pm" : "am");
    dest[out.size] = 0;

    return (int) out.size;
}

void HVXCrashReport::write() noexcept
{
    FixedText text { body, bodyCapacity };
    text.append ("Crash: ");

    char localTime[timeCapacity];
    const auto now = hvx::platform::millisecondsSinceEpochInCrash();
    // The offset is added to the UTC time, so the UTC formatter yields local fields; an offset of
    // 3600 seconds adds 3600000 ms.
    formatLocalTime (now + (juce::int64) localOffsetSeconds.load() * 1000, localTime);
    text.append (localTime);
    text.append ("\n");

    // The trace goes straight into the body behind the heading, and the returned length makes it
    // part of the text.
    text.size += hvx::platform::writeStackTrace (body + text.size, bodyCapacity - text.size);

    FixedText formatted { report, reportCapacity - 1 };
    formatReport (body, text.size, formatted);

    const auto locked = tryLogFileLock();
    // Written even without the lock, in which case it may mix with another thread's line; only a
    // lock taken here is released.
    hvx::platform::appendToCrashLogFile (report, formatted.size);

    if (locked)
        HVXLogFile::getLock().exit();
}

#include "foundation/HVXLogFile.h"

#include "foundation/HVXDataFileReader.h"

#include "foundation/HVXDataFolders.h"

namespace
{
// Built at load time, before any thread can write, so that even the crash handler finds it ready.
juce::CriticalSection logFileLock;

struct CivilDate
{
    juce::int64 year;
    int month, day;
};

// Days since 1970-01-01 to a proleptic Gregorian date (H. Hinnant's civil_from_days).
CivilDate civilFromDays (juce::int64 days) noexcept
{
    days += 719468;
    const auto era = (days >= 0 ? days : days - 146096) / 146097;
    const auto dayOfEra = days - era * 146097;
    const auto yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const auto dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const auto monthIndex = (5 * dayOfYear + 2) / 153;
    const auto day = (int) (dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    const auto month = (int) (monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);

    return { yearOfEra + era * 400 + (month <= 2 ? 1 : 0), month, day };
}

char* writeDigits (char* dest, juce::int64 value, int minimumDigits) noexcept
{
    char digits[24];
    int count = 0;

    if (value < 0)
    {
        *dest++ = '-';
        value = -value;
    }

    do
    {
        digits[count++] = (char) ('0' + value % 10);
        value /= 10;
    } while (value > 0 && count < (int) sizeof (digits));

    while (count < minimumDigits && count < (int) sizeof (digits))
        digits[count++] = '0';

    while (count > 0)
        *dest++ = digits[--count];

    return dest;
}
} // namespace

juce::File HVXLogFile::getLogFile()
{
    return hvx::getProductDataFolder()
        .getChildFile ("Logs")
        .getChildFile (juce::String (JucePlugin_Name) + ".log");
}

const char* HVXLogFile::getLevelText (int level) noexcept
{
    static const char* const texts[] = { "TRACE", "DEBUG", "INFO ", "WARN ", "ERROR", "FOCUS" };

    if (level < 0 || level >= (int) std::size (texts))
        return "INVLD";

    return texts[level];
}

juce::CriticalSection& HVXLogFile::getLock() noexcept
{
    return logFileLock;
}

int HVXLogFile::formatTimestamp (juce::int64 millisecondsSinceEpoch, char* dest) noexcept
{
    constexpr juce::int64 millisecondsPerDay = 86400000;

    auto days = millisecondsSinceEpoch / millisecondsPerDay;
    auto millisecondsOfDay = millisecondsSinceEpoch % millisecondsPerDay;

    if (millisecondsOfDay < 0)
    {
        millisecondsOfDay += millisecondsPerDay;
        --days;
    }

    const auto date = civilFromDays (days);
    const auto secondsOfDay = millisecondsOfDay / 1000;

    // Years beyond four digits would not fit the capacity; they cannot occur for a real clock.
    const auto year = juce::jlimit<juce::int64> (-9999, 99999, date.year);

    auto* p = dest;
    p = writeDigits (p, year, 4);
    *p++ = '-';
    p = writeDigits (p, date.month, 2);
    *p++ = '-';
    p = writeDigits (p, date.day, 2);
    *p++ = 'T';
    p = writeDigits (p, secondsOfDay / 3600, 2);
    *p++ = ':';
    p = writeDigits (p, (secondsOfDay / 60) % 60, 2);
    *p++ = ':';
    p = writeDigits (p, secondsOfDay % 60, 2);
    *p++ = '.';
    p = writeDigits (p, millisecondsOfDay % 1000, 3);
    *p++ = 'Z';
    *p = 0;

    return (int) (p - dest);
}

juce::String HVXLogFile::formatLogLine (const juce::String& message, int level, const juce::String& tag)
{
    char timestamp[timestampCapacity];
    formatTimestamp (juce::Time::currentTimeMillis(), timestamp);

    juce::String prefix;
    prefix << "[" << timestamp << "]";

    if (tag.isNotEmpty())
        prefix << "[" << tag << "]";

    prefix << "[" << getLevelText (level) << "]";

    auto remaining = message.replace ("\r\n", "\n");
    juce::String result;

    while (remaining.isNotEmpty())
    {
        const auto lineEnd = remaining.indexOfChar ('\n');
        result << prefix << " " << (lineEnd < 0 ? remaining : remaining.substring (0, lineEnd));

        if (lineEnd < 0)
            break;

        result << "\n";
        remaining = remaining.substring (lineEnd + 1);
    }

    result = result.trim();
    return result.isEmpty() ? prefix : result;
}

void HVXLogFile::appendToLogFile (const juce::String& formattedText)
{
    const juce::ScopedLock lock (logFileLock);

    const auto file = getLogFile();

    // The "Logs" folder is made when a logger starts; a line written before any logger exists
    // (a settings file that cannot be read at the first start) must not be lost for want of it.
    if (! file.getParentDirectory().isDirectory())
        file.getParentDirectory().createDirectory();

    // Only a regular file (or none yet) is appended to: a FIFO in its place would hold every
    // thread that logs until some reader came.
    if (file.exists() && ! HVXDataFileReader::isRegularFile (file))
        return;

    juce::FileOutputStream stream (file, 1024);

    if (! stream.openedOk())
        return;

    stream.write (formattedText.toRawUTF8(), formattedText.getNumBytesAsUTF8());
    stream.writeByte ('\n');
}

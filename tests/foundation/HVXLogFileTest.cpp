/*
 * Checks the log's time stamps, the prefixing of lines and the appending to the log file. Stamps
 * are compared with fixed instants and with a second calculation through the system's calendar;
 * formatted lines are matched against patterns, because their stamp changes from call to call. The
 * few calls that differ between Windows and POSIX sit in small functions of the same names, so the
 * tests themselves are the same on both. The file tests append below a data root and read the
 * result back, last of all after eight threads have written at once.
 */
#include "foundation/HVXLogFile.h"
#include "support/TempDataRoot.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <regex>
#include <thread>

using varnel::test::TempDataRootTest;

namespace
{
// Matches the stamp with its brackets, and is joined with the patterns for tag and level. The form
// has a fixed width: three digits of milliseconds and a closing Z.
const std::string stampPattern = R"(\[\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z\])";

// The text is read up to its terminating zero, so formatTimestamp() has to write one within
// timestampCapacity.
std::string stamp (juce::int64 milliseconds)
{
    char text[HVXLogFile::timestampCapacity];
    HVXLogFile::formatTimestamp (milliseconds, text);
    return text;
}

// The C library's calls this file needs, in the forms of POSIX systems and of Windows.
#if JUCE_WINDOWS
// Windows' gmtime knows no instant before 1970: take the calendar from <chrono> instead.
void utcCalendarOf (std::time_t seconds, std::tm& utc)
{
    using namespace std::chrono;
    const sys_seconds instant { std::chrono::seconds { seconds } };
    // Rounds down, not towards zero: one second before 1970 is day -1 at 23:59:59, where
    // truncation would give day 0 and a negative time.
    const auto day = floor<days> (instant);
    const year_month_day date { day };
    const hh_mm_ss time { instant - day };
    utc = {};
    // std::tm counts years from 1900 and months from 0, so March 2024 becomes 124 and 2.
    utc.tm_year = (int) date.year() - 1900;
    utc.tm_mon = (int) (unsigned) date.month() - 1;
    utc.tm_mday = (int) (unsigned) date.day();
    utc.tm_hour = (int) time.hours().count();
    utc.tm_min = (int) time.minutes().count();
    utc.tm_sec = (int) time.seconds().count();
}
// The inverse of utcCalendarOf(): reads the fields as UTC, whatever the local zone. The argument
// is not const because the C function may normalise the fields.
std::time_t utcSecondsOf (std::tm& utc) { return _mkgmtime (&utc); }
void setVariable (const std::string& name, const std::string& value) { _putenv ((name + "=" + value).c_str()); }
// On Windows an empty value removes the variable, so nothing stands after the equals sign.
void unsetVariable (const std::string& name) { _putenv ((name + "=").c_str()); }
// The C library keeps the zone it has read; a changed TZ takes effect reliably only after this
// call.
void reloadTimeZone() { _tzset(); }
#else
void utcCalendarOf (std::time_t seconds, std::tm& utc)
{
    gmtime_r (&seconds, &utc);
}
// Unlike mktime, timegm reads the fields as UTC, which parseUtcStamp() relies on while another
// zone is set.
std::time_t utcSecondsOf (std::tm& utc) { return timegm (&utc); }
// The final 1 lets an existing value be overwritten.
void setVariable (const std::string& name, const std::string& value) { setenv (name.c_str(), value.c_str(), 1); }
void unsetVariable (const std::string& name) { unsetenv (name.c_str()); }
void reloadTimeZone() { tzset(); }
#endif

// The same instant through the C library's UTC calendar and the printf form of the log.
std::string referenceStamp (juce::int64 milliseconds)
{
    // Division truncates towards zero, so negative values are shifted first to round down. For -1:
    // (-1 - 999) / 1000 = -1, which leaves 999 milliseconds, and the stamp ends in 59.999 of the
    // second before.
    const auto seconds = (std::time_t) (milliseconds >= 0 ? milliseconds / 1000 : (milliseconds - 999) / 1000);
    const auto millis = milliseconds - (juce::int64) seconds * 1000;
    std::tm utc {};
    utcCalendarOf (seconds, utc);

    char text[64];
    // Seconds and milliseconds are printed as one number, six characters wide with three decimals:
    // 9 and 250 give "09.250". With at most 999 milliseconds, 59 cannot round up to 60.
    std::snprintf (text, sizeof (text), "%04d-%02d-%02dT%02d:%02d:%06.03fZ", utc.tm_year + 1900, utc.tm_mon + 1,
                   utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec + (double) millis / 1000.0);
    return text;
}

// Reads fixed columns, so the line has to begin with the bracketed stamp. Column 0 is the bracket,
// the year fills columns 1 to 4 and the milliseconds 21 to 23; the end index of substring() is
// exclusive.
juce::int64 parseUtcStamp (const juce::String& line)
{
    std::tm utc {};
    utc.tm_year = line.substring (1, 5).getIntValue() - 1900;
    utc.tm_mon = line.substring (6, 8).getIntValue() - 1;
    utc.tm_mday = line.substring (9, 11).getIntValue();
    utc.tm_hour = line.substring (12, 14).getIntValue();
    utc.tm_min = line.substring (15, 17).getIntValue();
    utc.tm_sec = line.substring (18, 20).getIntValue();
    return (juce::int64) utcSecondsOf (utc) * 1000 + line.substring (21, 24).getIntValue();
}

// The pattern has to cover the whole text, so a surplus line or character makes the match fail.
bool matches (const juce::String& text, const std::string& pattern)
{
    return std::regex_match (text.toStdString(), std::regex (pattern));
}
} // namespace

TEST (LogTimestamp, IsTrueUtcInTheFixedForm)
{
    EXPECT_EQ (stamp (0), "1970-01-01T00:00:00.000Z");
    EXPECT_EQ (stamp (1709651229250), "2024-03-05T15:07:09.250Z");
    EXPECT_EQ (stamp (1709164800000), "2024-02-29T00:00:00.000Z");
    // A negative instant must round down to the previous second, not towards 1970.
    EXPECT_EQ (stamp (-1), "1969-12-31T23:59:59.999Z");

    // Around daylight-saving changes of any zone the stamp stays UTC: compare with the C library
    // over a wide spread of instants.
    juce::Random random (42);

    for (int i = 0; i < 5000; ++i)
    {
        // The remainder keeps its sign, so the instants lie up to about 253 years on either side
        // of 1970, all with four-digit years. The fixed seed repeats the same ones in each run.
        const auto milliseconds = random.nextInt64() % 8000000000000LL;
        ASSERT_EQ (stamp (milliseconds), referenceStamp (milliseconds)) << milliseconds;
    }
}

// A message is split at its line breaks and each part gets the full prefix. "\r\n" counts as one
// break, an empty line in the middle keeps prefix and blank, and a single break at the end adds no
// line. An empty message is the prefix without the blank. Levels outside 0 to 5 become INVLD, and
// an empty tag leaves out its bracket group.
TEST (LogLineFormat, PrefixesEveryLine)
{
    // Level names are padded to five characters, hence the blank inside the brackets after INFO.
    const auto infoPrefix = stampPattern + R"(\[INFO \])";
    const auto errorPrefix = stampPattern + R"(\[ERROR\])";

    const struct
    {
        const char* message;
        int level;
        const char* tag;
        std::string expected;
    } cases[] = {
        { "hello", 2, "", infoPrefix + " hello" },
        { "hello", 2, "0a1b2c3d", stampPattern + R"(\[0a1b2c3d\]\[INFO \] hello)" },
        { "one\r\ntwo", 4, "", errorPrefix + " one\n" + errorPrefix + " two" },
        { "one\n\nthree", 4, "", errorPrefix + " one\n" + errorPrefix + " \n" + errorPrefix + " three" },
        { "trailing\n", 4, "", errorPrefix + " trailing" },
        { "", 4, "", errorPrefix },
        { "", 4, "0a1b2c3d", stampPattern + R"(\[0a1b2c3d\]\[ERROR\])" },
        { "x", 7, "", stampPattern + R"(\[INVLD\] x)" },
        { "x", -1, "", stampPattern + R"(\[INVLD\] x)" },
        { "x", 0, "", stampPattern + R"(\[TRACE\] x)" },
        { "x", 1, "", stampPattern + R"(\[DEBUG\] x)" },
        { "x", 3, "", stampPattern + R"(\[WARN \] x)" },
        { "x", 5, "", stampPattern + R"(\[FOCUS\] x)" },
    };

    // The text shown on failure comes from a second call, so its stamp can be later than the one
    // that was matched.
    for (const auto& c : cases)
        EXPECT_TRUE (matches (HVXLogFile::formatLogLine (c.message, c.level, c.tag), c.expected))
            << "message '" << c.message << "' gave '" << HVXLogFile::formatLogLine (c.message, c.level, c.tag) << "'";
}

TEST (LogLineFormat, StampIsTheUtcTimeOfFormattingWhateverTheLocalZone)
{
    const auto* savedZone = std::getenv ("TZ");
    // Copied before TZ is changed, because the text getenv() points to may not survive that. Later
    // only whether the pointer was null matters.
    const std::string previousZone = savedZone != nullptr ? savedZone : "";
    // This zone is hours behind UTC, so a stamp in local time would fall far outside the two
    // readings below.
    setVariable ("TZ", "America/New_York");
    reloadTimeZone();

    const auto before = juce::Time::currentTimeMillis();
    const auto line = HVXLogFile::formatLogLine ("now", 2);
    const auto after = juce::Time::currentTimeMillis();

    // Puts the zone back for the tests that follow, and keeps a variable that was not set apart
    // from an empty one.
    if (savedZone != nullptr)
        setVariable ("TZ", previousZone);
    else
        unsetVariable ("TZ");

    reloadTimeZone();

    const auto stamped = parseUtcStamp (line);
    // Equality is allowed at both ends, as all three times can fall in the same millisecond.
    EXPECT_GE (stamped, before);
    EXPECT_LE (stamped, after);
}

class LogFileTest : public TempDataRootTest
{
};

TEST_F (LogFileTest, LivesInTheProductLogsFolder)
{
    EXPECT_EQ (HVXLogFile::getLogFile(),
               dataRoot().getChildFile ("Halvane/Varnel Filter/Logs/Varnel Filter.log"));
}

TEST_F (LogFileTest, AppendCreatesTheFolderAndAddsOneLineEnd)
{
    HVXLogFile::appendToLogFile ("first");
    HVXLogFile::appendToLogFile (juce::String::fromUTF8 ("zweite \xc3\xa4"));

    // Compares raw bytes, since reading by lines would hide which line ends were written.
    juce::MemoryBlock bytes;
    ASSERT_TRUE (HVXLogFile::getLogFile().loadFileAsData (bytes));
    EXPECT_EQ (bytes.toString(), juce::String::fromUTF8 ("first\nzweite \xc3\xa4\n"));
}

TEST_F (LogFileTest, AFileThatCannotBeOpenedIsSilentlyNotWritten)
{
    ASSERT_TRUE (HVXLogFile::getLogFile().createDirectory()); // a folder where the file belongs

    HVXLogFile::appendToLogFile ("lost");

    // The folder is still there: the failed write neither replaced nor removed it.
    EXPECT_TRUE (HVXLogFile::getLogFile().isDirectory());
}

TEST_F (LogFileTest, MessagesFromManyThreadsNeverInterleave)
{
    // Makes 8 * 150 * 3 = 3600 lines in the file.
    constexpr int numThreads = 8, messagesPerThread = 150, linesPerMessage = 3;
    std::vector<std::thread> threads;

    // The thread number is captured by value, because the loop variable moves on while the thread
    // runs.
    for (int t = 0; t < numThreads; ++t)
        threads.emplace_back ([t] {
            for (int m = 0; m < messagesPerThread; ++m)
            {
                juce::String message;

                // The last line gets no break of its own; appendToLogFile() adds the line end.
                for (int l = 0; l < linesPerMessage; ++l)
                    message << "t" << t << " m" << m << " l" << l << (l + 1 < linesPerMessage ? "\n" : "");

                // All three lines go out in one call. That is the unit that has to stay together,
                // not the single line.
                HVXLogFile::appendToLogFile (HVXLogFile::formatLogLine (message, 2, "cafe0123"));
            }
        });

    // Each thread has to be finished before the file is read and before the vector destroys it, as
    // destroying a joinable thread ends the program.
    for (auto& thread : threads)
        thread.join();

    juce::StringArray lines;
    HVXLogFile::getLogFile().readLines (lines);
    lines.removeEmptyStrings();

    ASSERT_EQ (lines.size(), numThreads * messagesPerThread * linesPerMessage);

    std::vector<int> nextMessage (numThreads, 0);

    // Steps from message to message. If another thread's line had slipped in between, the inner
    // loop would find a wrong thread, message or line number.
    for (int i = 0; i < lines.size(); i += linesPerMessage)
    {
        // The first "] " comes after the level, since the groups before it follow each other
        // without a blank. What remains is "t3 m5 l0", from which the next line reads 3.
        const auto head = lines[i].fromFirstOccurrenceOf ("] ", false, false);
        const auto thread = head.fromFirstOccurrenceOf ("t", false, false).getIntValue();
        ASSERT_TRUE (juce::isPositiveAndBelow (thread, numThreads)) << lines[i];

        for (int l = 0; l < linesPerMessage; ++l)
        {
            juce::String expected;
            expected << "t" << thread << " m" << nextMessage[(size_t) thread] << " l" << l;
            ASSERT_TRUE (lines[i + l].endsWith ("[cafe0123][INFO ] " + expected)) << lines[i + l];
        }

        // Messages of one thread have to appear in the order it wrote them; different threads may
        // mix freely.
        ++nextMessage[(size_t) thread];
    }
}

#pragma once

#include <juce_core/juce_core.h>

// The levels of the product log. Stored as plain ints wherever they are kept (settings, threshold).
enum class LogLevel : int
{
    trace = 0,
    debug = 1,
    info = 2,
    warn = 3,
    error = 4,
    focus = 5
};

// The product log file, shared by every plug-in instance on the machine, and the form of its
// lines. Each line of a message is written as "[time][tag][LEVEL] text", where the time is UTC
// ("2024-03-05T15:07:09.250Z") and the tag, the writing instance's eight hexadecimal digits, is
// left out for messages that belong to no instance. All operations are static and may run on any
// thread; one process-wide lock serialises every write, so that messages never interleave.
class HVXLogFile
{
public:
    // The product folder's "Logs" folder, then the product's name with ".log". It may not exist.
    static juce::File getLogFile();

    // The message with every line prefixed (see above); an empty tag means "no tag". Line ends
    // "\r\n" count as "\n", a trailing line end adds nothing, and the result is trimmed, so an
    // empty message gives the bare prefix. Looks at no threshold and writes nothing.
    static juce::String formatLogLine (const juce::String& message, int level, const juce::String& tag = {});

    // Appends the formatted text and one "\n" to the log file under the log-file lock, in one
    // open-append-close. A file that cannot be opened is silently not written.
    static void appendToLogFile (const juce::String& formattedText);

    // The five-character text of a level ("INFO " and "WARN " end in a blank); "INVLD" for a
    // value outside 0..5.
    static const char* getLevelText (int level) noexcept;

    // The process-wide log-file lock.
    static juce::CriticalSection& getLock() noexcept;

    // Writes the UTC time stamp of the instant `millisecondsSinceEpoch` in the form
    // "%04d-%02d-%02dT%02d:%02d:%06.03fZ" into dest (at least timestampCapacity bytes, including
    // the terminating zero) and answers its length. Pure arithmetic, without allocation, locks or
    // library time functions, so that the crash report can use it inside a signal handler.
    static constexpr int timestampCapacity = 32;
    static int formatTimestamp (juce::int64 millisecondsSinceEpoch, char* dest) noexcept;

private:
    HVXLogFile() = delete;
};

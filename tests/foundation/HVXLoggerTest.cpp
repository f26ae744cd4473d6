/*
 * Runs the logger against a fake processor and real settings, then reads the log file back and
 * compares the parsed lines. A logger takes its threshold and crash setting from the settings when
 * it is built, so tests that depend on them store them first. It writes one banner on construction
 * and one on destruction if the threshold lets INFO through, which is why many tests keep it in a
 * block or clear the file after making it. Text written to a stream is in the file once the stream
 * is gone. The crash tests run in a child process and leave only the file for the parent to
 * inspect.
 */
#include "foundation/HVXDataFolders.h"
#include "foundation/HVXGlobalInfo.h"
#include "foundation/HVXLogStream.h"
#include "foundation/HVXLogger.h"
#include "foundation/HVXMachineIdentifier.h"
#include "support/ChildProcess.h"
#include "support/FakeProcessorInterface.h"
#include "support/TempDataRoot.h"

#include <gtest/gtest.h>

#include <csignal>
#include <regex>

namespace Keys = GlobalSettingsKeys;

namespace
{
// A log line split into its bracket groups and its text.
struct LogLine
{
    // The tag stays empty for a line that has no instance group.
    juce::String stamp, tag, level, text;
};

LogLine parse (const juce::String& line)
{
    // Finds the stamp, an optional tag, the level and an optional text after one blank. Tags are
    // lowercase hex and levels are capitals and blanks, so neither can be taken for the other.
    // Being static, the expression is compiled only once.
    static const std::regex form (R"(\[([^\]]+)\](?:\[([0-9a-f]{8})\])?\[([A-Z ]{5})\](?: (.*))?)");
    std::smatch match;
    // The match keeps iterators into this string, so it needs a name and has to outlive the match.
    const auto text = line.toStdString();

    // A line of another form is handed on as text, so the comparison in the test fails and shows
    // it.
    if (! std::regex_match (text, match, form))
        return { {}, {}, {}, "UNPARSED: " + line };

    return { match[1].str(), match[2].str(), match[3].str(), juce::String::fromUTF8 (match[4].str().c_str()) };
}

class LoggerTest : public varnel::test::TempDataRootTest
{
protected:
    void SetUp() override
    {
        hvx::getProductDataFolder();
        settings = std::make_unique<HVXGlobalInfo> (&processor);
        // Settings and processor point at each other, while the fixture keeps ownership of both. A
        // logger is given only the processor and still follows these settings.
        processor.globalInfo = settings.get();
    }

    static juce::StringArray rawLines()
    {
        juce::StringArray lines;
        HVXLogger::getLogFile().readLines (lines);
        // Drops only lines with nothing on them. An empty banner line still has its prefix and
        // stays, and the count of 22 depends on that.
        lines.removeEmptyStrings();
        return lines;
    }

    // Reads the file again on each call, so it shows the state at that moment.
    static std::vector<LogLine> lines()
    {
        std::vector<LogLine> result;

        for (const auto& line : rawLines())
            result.push_back (parse (line));

        return result;
    }

    // Needed after building a logger whose opening banner would otherwise be counted with the
    // lines under test.
    static void clearLog() { HVXLogger::getLogFile().replaceWithText ({}); }

    // Declared before the settings, so that they, who were given its address, are destroyed first.
    varnel::test::FakeProcessorInterface processor;
    std::unique_ptr<HVXGlobalInfo> settings;
};

// As wide as the banner titles: 20 signs, 6 blanks, 9 letters, 6 blanks and 20 signs make 61.
const juce::String rule = juce::String::repeatedString ("=", 61);
} // namespace

// An entry from TRACE to ERROR is written if its level is not below the threshold; FOCUS is
// written only at a threshold of exactly 5. At 2, WARN (3) passes and TRACE (0) is dropped; at 5,
// even ERROR (4) is dropped; at 6 nothing is left. A change of level starts a new message, while
// repeating the level continues the current one.
TEST_F (LoggerTest, StreamFiltersAndGroupsEntries)
{
    using L = LogLevel;

    const struct
    {
        const char* name;
        int threshold;
        std::function<void (HVXLogStream&)> write;
        std::vector<std::pair<const char*, const char*>> expected; // level text, line text
    } cases[] = {
        { "below the threshold is dropped", 2, [] (auto& s) { s << L::warn << "w" << L::trace << "t"; }, { { "WARN ", "w" } } },
        { "at FOCUS only FOCUS", 5, [] (auto& s) { s << L::info << "i" << L::focus << "f" << L::error << "e"; }, { { "FOCUS", "f" } } },
        { "FOCUS only at FOCUS", 0, [] (auto& s) { s << L::focus << "f" << L::trace << "t"; }, { { "TRACE", "t" } } },
        { "text without level is ERROR", 2, [] (auto& s) { s << "x"; }, { { "ERROR", "x" } } },
        { "the same level twice is one entry", 2, [] (auto& s) { s << L::info << "a" << L::info << "b"; }, { { "INFO ", "ab" } } },
        { "two levels are two messages", 2, [] (auto& s) { s << L::info << "a" << L::warn << "b"; }, { { "INFO ", "a" }, { "WARN ", "b" } } },
        // clang-format off
        { "texts of every kind are joined", 2,
          [] (auto& s) { s << L::info << "c-string " << juce::String ("juce ") << std::string ("std"); },
          { { "INFO ", "c-string juce std" } } },
        { "a multi-line entry is one message of prefixed lines", 2, [] (auto& s) { s << L::error << "one\ntwo"; },
          { { "ERROR", "one" }, { "ERROR", "two" } } },
        { "text after a flush takes the last level", 2, [] (auto& s) { s << L::warn << "a"; s.flush(); s << "b"; },
          { { "WARN ", "a" }, { "WARN ", "b" } } },
        // clang-format on
        { "a threshold above FOCUS writes nothing", 6, [] (auto& s) { s << L::focus << "f" << L::error << "e"; }, {} },
        { "a negative threshold writes all but FOCUS", -1, [] (auto& s) { s << L::trace << "t" << L::focus << "f"; }, { { "TRACE", "t" } } },
    };

    // One logger serves all cases. Only the threshold changes between them, so the tag stays the
    // same throughout.
    HVXLogger logger (&processor);

    for (const auto& c : cases)
    {
        logger.setLogLevel (c.threshold);
        // Comes after the logger and its new threshold are set up, so the file then holds only
        // what the stream writes.
        clearLog();

        {
            // The block ends the stream before the file is read; that is what brings its last
            // entry into the log.
            HVXLogStream stream (logger);
            c.write (stream);
        }

        const auto written = lines();
        // The loop below indexes the expected entries by the written ones, so a different count
        // has to stop the test.
        ASSERT_EQ (written.size(), c.expected.size()) << c.name << ": " << rawLines().joinIntoString (" | ");

        for (size_t i = 0; i < written.size(); ++i)
        {
            EXPECT_EQ (written[i].level, c.expected[i].first) << c.name;
            EXPECT_EQ (written[i].text, c.expected[i].second) << c.name;
            EXPECT_EQ (written[i].tag, logger.getInstanceTag()) << c.name;
        }
    }

    logger.setLogLevel (2);
}

TEST_F (LoggerTest, AStreamTakenOverByMoveWritesOnce)
{
    HVXLogger logger (&processor);
    clearLog();

    {
        // The stream leaves the lambda with an unfinished entry. The text added afterwards has no
        // level of its own and has to continue that entry.
        auto make = [&logger] { HVXLogStream s (logger); s << LogLevel::info << "moved"; return s; };
        auto stream = make();
        stream << " on";
    }

    // A source that still wrote on its destruction would leave a second line here.
    ASSERT_EQ (lines().size(), 1u);
    EXPECT_EQ (lines()[0].text, "moved on");
}

TEST_F (LoggerTest, BannersAreWrittenAsOneMessageEach)
{
    // Lives outside the block, because the lines are compared after the logger is gone.
    juce::String tag;

    {
        // Construction writes the 19 lines of the opening banner and the end of the block the 3 of
        // the closing one, 22 in all.
        const HVXLogger logger (&processor);
        tag = logger.getInstanceTag();
    }

    const auto written = lines();
    ASSERT_EQ (written.size(), 22u) << rawLines().joinIntoString ("\n");

    const auto executable = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();
    const auto host = juce::File::getSpecialLocation (juce::File::hostApplicationPath).getFullPathName();

    // Holds both banners in file order, the closing one from index 19. Machine-dependent lines are
    // built from the same system calls as the test runs, so no fixed values are needed. The level
    // name keeps its padding blank.
    const std::vector<juce::String> begin {
        rule,
        "====================      BEGIN LOG      ====================",
        rule,
        "Varnel Filter 1.4.0r13 Undefined", // the fake processor has no wrapper
        "Instance ID: " + tag,
        "Machine ID: " + hvx::getMachineIdentifier(),
        juce::SystemStats::getOperatingSystemName().trim(),
        (juce::SystemStats::getCpuVendor() + " " + juce::SystemStats::getCpuModel()).trim(),
        "Memory: " + juce::String (juce::SystemStats::getMemorySizeInMegabytes() / 1024) + " GB",
        juce::SystemStats::getDeviceDescription().trim(),
        juce::SystemStats::getJUCEVersion(),
        {},
        "Host App: " + host,
        "Executable: " + executable,
        {},
        "Log Level: INFO ",
        "Log Crash Reports: false",
        {},
        rule,
        rule,
        "====================       END LOG       ====================",
        rule,
    };

    for (size_t i = 0; i < begin.size(); ++i)
    {
        EXPECT_EQ (written[i].text, begin[i]) << "line " << i + 1;
        EXPECT_EQ (written[i].level, "INFO ");
        EXPECT_EQ (written[i].tag, tag);
        EXPECT_EQ (written[i].stamp, written[i < 19 ? 0 : 19].stamp) << "one time stamp per banner";
    }

    // Empty banner lines end in the prefix's blank.
    EXPECT_TRUE (rawLines()[11].endsWith ("[INFO ] "));
    // The host and the module are this test program (with its ".exe" on Windows).
    const auto program = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFileName();
    EXPECT_TRUE (begin[12].endsWith (program)) << begin[12];
    EXPECT_TRUE (begin[13].endsWith (program)) << begin[13];
}

TEST_F (LoggerTest, ThresholdComesFromTheSettingsAndIsStoredBack)
{
    const struct
    {
        // A void value stands for a setting that was never stored, and leads to the default of 2.
        juce::var stored;
        int level;
        // Banners are INFO messages, so they appear up to a threshold of 2 and vanish from 3 on.
        bool banners;
    } cases[] = {
        { {}, 2, true },
        { 0, 0, true },
        { 1, 1, true },
        { "3", 3, false },
        { 4, 4, false },
        { 5, 5, false },
        { 9, 9, false },
    };

    for (const auto& c : cases)
    {
        // Each logger stores its level back, so the value of the previous case has to go before
        // the next one starts.
        settings->getValueTree().removeProperty (Keys::logLevel, nullptr);

        if (! c.stored.isVoid())
            settings->getValueTree().setProperty (Keys::logLevel, c.stored, nullptr);

        clearLog();

        {
            const HVXLogger logger (&processor);
            EXPECT_EQ (logger.getLogLevel(), c.level);
            // The fallback of -100 is no level of any case, so a setting that was not stored back
            // would show. Text such as "3" is read as a number, and 9 is kept as it is, not
            // limited to 5.
            EXPECT_EQ ((int) settings->getProperty (Keys::logLevel, -100), c.level);
        }

        // Counted after the block, when the closing banner has been written too.
        EXPECT_EQ (lines().size(), c.banners ? 22u : 0u) << c.stored.toString();
    }

    HVXLogger logger (&processor);
    logger.setLogLevel (3);
    EXPECT_EQ (logger.getLogLevel(), 3);
    // The logger is still alive here: a new level reaches the settings file at once, not only when
    // something is destroyed.
    EXPECT_TRUE (hvx::getProductDataFolder().getChildFile ("global.settings").loadFileAsString().contains ("LOG_LEVEL=\"3\""));
}

TEST_F (LoggerTest, InstanceTagsAreEightHexDigitsAndDiffer)
{
    settings->setProperty (Keys::logLevel, 4);
    // Both share one processor and its settings and exist at the same time, yet need different
    // tags.
    const HVXLogger first (&processor), second (&processor);

    for (const auto* logger : { &first, &second })
        EXPECT_TRUE (std::regex_match (logger->getInstanceTag().toStdString(), std::regex ("[0-9a-f]{8}")));

    EXPECT_NE (first.getInstanceTag(), second.getInstanceTag());
}

TEST_F (LoggerTest, HostDescriptionNamesAnUnknownHostByItsProgram)
{
    // The host here is the test program, so this text depends on the name of its executable, given
    // without an extension.
    EXPECT_EQ (HVXLogger::describeHostApplication(), "Unknown - varnel_tests_foundation");
}

TEST_F (LoggerTest, OversizedLogIsCutAtALineStartWithinTheLastMebibyte)
{
    settings->setProperty (Keys::logLevel, 4); // no banners: the file holds only what was kept

    const auto logFile = HVXLogger::getLogFile();
    ASSERT_TRUE (logFile.create().wasOk());
    const auto threshold = (size_t) HVXLogger::trimThresholdBytes;
    constexpr auto keep = (size_t) HVXLogger::trimmedSizeBytes;

    // Lines of two-byte characters, so that a cut at an arbitrary byte would split one.
    const auto makeLines = [] (size_t size, size_t lineLength) {
        // Fills lines with two-byte characters and ends each with a break. A length of 101 gives
        // 50 characters and the break; a length of 1 gives only breaks. The second loop condition
        // stops before the requested size is passed, so no character is cut in half at the end.
        std::string text;
        text.reserve (size);

        while (text.size() < size)
        {
            for (size_t i = 0; i + 1 < lineLength - 1 && text.size() + 2 < size; i += 2)
                text += "\xc3\xa4";

            text += '\n';
        }

        text.resize (size, '\n');
        return text;
    };

    // The search begins one byte before the tail, so a tail that already starts a line is kept
    // whole. With 10 bytes and a tail of 4, it starts at 6: a break at 5 keeps all from 6, a break
    // at 7 keeps from 8. The text has to be longer than the tail and have a break there.
    const auto expectedTail = [] (const std::string& text) {
        const auto tailStart = text.size() - keep;
        return text.substr (text.find ('\n', tailStart - 1) + 1);
    };

    // The second case puts a break just before the last mebibyte: only breaks in front, then keep
    // - 1 letters and one break.
    const struct
    {
        const char* name;
        std::string content;
    } cases[] = {
        { "one byte over the limit", makeLines (threshold + 1, 101) },
        { "tail starting at a line start", makeLines (threshold + 1, 1) + std::string (keep - 1, 'x') + "\n" },
        { "far over the limit", makeLines (3 * threshold, 77) },
    };

    for (const auto& c : cases)
    {
        // The file has to be oversized before the logger is built, as building it is what trims
        // the file.
        ASSERT_TRUE (logFile.replaceWithData (c.content.data(), c.content.size())) << c.name;
        {
            const HVXLogger logger (&processor);
        }

        juce::MemoryBlock kept;
        ASSERT_TRUE (logFile.loadFileAsData (kept));
        // Built with an explicit size, so the comparison covers each byte that was kept.
        const std::string keptText (static_cast<const char*> (kept.getData()), kept.getSize());

        EXPECT_LE (keptText.size(), keep) << c.name;
        EXPECT_EQ (keptText, expectedTail (c.content)) << c.name;
        EXPECT_TRUE (juce::CharPointer_UTF8::isValidString (keptText.data(), (int) keptText.size())) << c.name;
    }

    // The aligned case keeps exactly the last mebibyte.
    const auto aligned = makeLines (threshold + 1, 1) + std::string (keep - 1, 'x') + "\n";
    ASSERT_TRUE (logFile.replaceWithData (aligned.data(), aligned.size()));
    {
        const HVXLogger logger (&processor);
    }
    // A search starting at the tail itself, not one byte earlier, would skip the whole long line
    // and leave nothing.
    EXPECT_EQ ((size_t) logFile.getSize(), keep);

    // At the limit nothing is cut.
    const auto atLimit = makeLines (threshold, 50);
    ASSERT_TRUE (logFile.replaceWithData (atLimit.data(), atLimit.size()));
    {
        const HVXLogger logger (&processor);
    }
    // The limit itself is still allowed: cutting starts one byte above it, as in the first case.
    EXPECT_EQ ((size_t) logFile.getSize(), threshold);

    // Without any line break the tail starts at a character boundary.
    std::string unbroken;

    while (unbroken.size() < threshold + 2)
        unbroken += "\xc3\xa4";

    ASSERT_TRUE (logFile.replaceWithData (unbroken.data(), unbroken.size()));
    {
        const HVXLogger logger (&processor);
    }
    juce::MemoryBlock kept;
    ASSERT_TRUE (logFile.loadFileAsData (kept));
    // Allows one byte less than the full tail, for a cut that would fall on the second byte of a
    // character and moves on to the next.
    EXPECT_GE (kept.getSize(), keep - 1);
    EXPECT_TRUE (juce::CharPointer_UTF8::isValidString (static_cast<const char*> (kept.getData()), (int) kept.getSize()));
}

TEST_F (LoggerTest, AMissingLogFileIsCreated)
{
    // At this threshold no banner is written, so the file can only come from the logger's
    // construction, not from a first message.
    settings->setProperty (Keys::logLevel, 4);
    ASSERT_FALSE (HVXLogger::getLogFile().exists());

    const HVXLogger logger (&processor);

    EXPECT_TRUE (HVXLogger::getLogFile().existsAsFile());
}

#if ! JUCE_WINDOWS
// Signals in a forked copy of this process; the Windows crash handler has a test of its own.
TEST_F (LoggerTest, CrashReportsEndInTheLogAndTheProcessStillEnds)
{
    // Set before the child is started, which inherits the settings as they are at that moment.
    settings->setProperty (Keys::crashLog, true);

    const auto outcome = varnel::test::runInChildProcess ([this] {
        const HVXLogger logger (&processor);

        // Returning 3 ends the child normally, so a missing handler fails the check for a signal
        // below.
        if (! logger.isCrashHandlerInstalled())
            return 3;

        // Writing through a null pointer raises a real SIGSEGV; volatile keeps the compiler from
        // dropping the write.
        volatile int* nowhere = nullptr;
        *nowhere = 1;
        return 0;
    });

    ASSERT_TRUE (outcome.ended);
    // The handler must not swallow the signal: after its report, the child still has to be ended
    // by it.
    EXPECT_TRUE (outcome.signalled);
    EXPECT_EQ (outcome.signal, SIGSEGV);

    const auto written = lines();
    // The opening banner alone has 19 lines. The check also protects the access to index 16, the
    // line on crash reports.
    ASSERT_GT (written.size(), 20u);
    EXPECT_EQ (written[16].text, "Log Crash Reports: true");

    const auto crash = std::find_if (written.begin(), written.end(), [] (const LogLine& l) { return l.text.startsWith ("Crash: "); });
    // An end iterator must not be read, so a missing report stops the test and prints the log.
    ASSERT_NE (crash, written.end()) << rawLines().joinIntoString ("\n");
    EXPECT_EQ (crash->level, "ERROR");
    EXPECT_EQ (crash->tag, juce::String()); // crash reports belong to no instance
    EXPECT_TRUE (std::regex_match (crash->text.toStdString(), std::regex (R"(Crash: \d{1,2} \w{3} \d{4} \d{1,2}:\d\d:\d\d[ap]m)")))
        << crash->text;
    // The distance counts the report's own line, so more than 1 means that at least one line
    // follows it.
    EXPECT_GT (std::distance (crash, written.end()), 1) << "a stack trace follows";
}
#endif

#if ! JUCE_WINDOWS
// Signals in a forked copy of this process; the Windows crash handler has a test of its own.
TEST_F (LoggerTest, SwitchingCrashReportsOffGivesTheSignalsBack)
{
    // The handler is first installed through the setting, so that switching it off has something
    // to undo.
    settings->setProperty (Keys::crashLog, true);

    const auto outcome = varnel::test::runInChildProcess ([this] {
        HVXLogger logger (&processor);
        logger.setCrashLogEnabled (false);

        // Keeps a handler that is still installed apart from the other ways to end: exit code 3 is
        // used for nothing else here.
        if (logger.isCrashHandlerInstalled())
            return 3;

        // The return after it is reached only if the signal does not end the process, and its 0 is
        // then refused by the parent.
        std::raise (SIGSEGV);
        return 0;
    });

    // The handler in place before (the default action, or a sanitizer's) ends the process.
    ASSERT_TRUE (outcome.ended);
    // A signalled end is not demanded, because a sanitizer's handler may finish the process with
    // an exit code of its own.
    EXPECT_NE (outcome.exitCode, 3) << "the crash handler was still installed";
    EXPECT_NE (outcome.exitCode, 0);

    // Looks through the whole log: the earlier handler may end the process, but no report of ours
    // may be written.
    for (const auto& line : lines())
        EXPECT_FALSE (line.text.startsWith ("Crash: "));
}
#endif

#pragma once

#include "foundation/HVXLogFile.h"

#include <atomic>

class HVXProcessorInterface;

// The product log of one plug-in instance. At creation it reads its threshold and the crash-report
// switch from the global settings, trims an oversized log file and, at threshold INFO or lower,
// writes a banner of system information; at destruction it writes a closing banner. Other parts
// write through short-lived HVXLogStreams, which filter by the threshold: an entry is written when
// its level is at least the threshold, except that at threshold FOCUS only FOCUS entries are
// written and FOCUS entries only then.
//
// When crash reports are on, a process-wide crash handler writes "Crash: ", the local time and the
// crashing thread's stack trace to the log before the process ends.
class HVXLogger
{
public:
    explicit HVXLogger (HVXProcessorInterface* processor);
    ~HVXLogger();

    //==============================================================================
    // Static operations: no logger needed, any thread.

    // The log file and its line form (see HVXLogFile). Lines written straight through these carry
    // no threshold: parts that must always leave a trace write ERROR lines without tag this way.
    static juce::String formatLogLine (const juce::String& message, int level, const juce::String& tag = {});
    static void appendToLogFile (const juce::String& formattedText);
    static juce::File getLogFile();

    // The crash handler's body (see HVXCrashReport). Runs on the crashing thread.
    static void writeCrashReport (void* crashInfo);

    // The host as JUCE's host detection names it ("Ableton Live 11"), or "Unknown - " and the host
    // executable's name without extension when JUCE does not know the host.
    static juce::String describeHostApplication();

    // Above this size (10 MiB) the log file is cut at a logger's creation to at most its last
    // 1 MiB, starting after the first line break in that tail, so that no line or UTF-8 character
    // is kept in part. Creates a missing log file. Runs under the log-file lock.
    static constexpr juce::int64 trimThresholdBytes = 10485760;
    static constexpr juce::int64 trimmedSizeBytes = 1048576;
    static void trimLogFile();

    //==============================================================================
    // The threshold, a LogLevel value; stored as the global setting "LOG_LEVEL" when set. Values
    // outside 0..5 are kept as given (above 5 nothing is written, below 0 all but FOCUS).
    void setLogLevel (int level);
    int getLogLevel() const noexcept { return logLevel.load (std::memory_order_relaxed); }

    // The settings menu's crash-report switch, called after it stored "CRASH_LOG": installs the
    // crash handler when switched on and gives the crash signals back when switched off.
    void setCrashLogEnabled (bool enabled);
    bool isCrashHandlerInstalled() const;

    // Eight lower-case hexadecimal digits that mark this instance's lines.
    const juce::String& getInstanceTag() const noexcept { return instanceTag; }

private:
    juce::String buildOpeningBanner() const;
    void writeBanner (const juce::String& banner) const;
    void switchCrashHandler (bool install);

    HVXProcessorInterface* const processor;
    juce::CriticalSection lock; // guards crashHandlerInstalled and the storing of logLevel
    bool crashHandlerInstalled = false;
    std::atomic<int> logLevel { (int) LogLevel::info };
    juce::String instanceTag;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HVXLogger)
};

/*
 * Runs one instance's log from opening banner to closing banner, and holds the threshold that log
 * streams consult. Construction applies the stored settings first, then trims the shared file,
 * then writes the banner, so the banner reports the settings in force and lands in the trimmed
 * file. The threshold is atomic and read without a lock, while the instance lock covers changes to
 * it and to the crash handler switch. File access uses the separate process-wide lock of
 * HVXLogFile.
 */
#include "foundation/HVXLogger.h"

#include "foundation/HVXGlobalSettingsTable.h"
#include "foundation/HVXCrashReport.h"
#include "foundation/HVXDataFileReader.h"
#include "foundation/HVXFolderAccess.h"
#include "foundation/HVXGlobalInfoInterface.h"
#include "foundation/HVXMachineIdentifier.h"
#include "foundation/HVXSharedVocabulary.h"
#include "foundation/platform/HVXPlatformCrashHandler.h"
#include "foundation/HVXProcessorInterface.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace
{
const juce::String bannerRule = juce::String::repeatedString ("=", 61);

// Null when there is no processor, so callers must accept missing settings.
HVXGlobalInfoInterface* globalInfoOf (HVXProcessorInterface* processor)
{
    return processor != nullptr ? processor->getGlobalInfo() : nullptr;
}

juce::var readSetting (HVXProcessorInterface* processor, const juce::Identifier& key)
{
    return HVXGlobalSettingsTable::read (globalInfoOf (processor), key);
}

juce::String describeWrapperType (HVXProcessorInterface* processor)
{
    if (processor == nullptr)
        return {};

    const auto* description = juce::AudioProcessor::getWrapperTypeDescription (processor->getAudioProcessor().wrapperType);
    return description != nullptr ? juce::String (description) : juce::String();
}

// Where the kept tail of an oversized log begins: just after the first line break, where the
// buffer's first byte is the one before the tail. Without any line break, at the first byte that
// starts a UTF-8 character.
size_t keptTailStart (const juce::MemoryBlock& buffer)
{
    const auto* bytes = static_cast<const juce::uint8*> (buffer.getData());
    const auto size = buffer.getSize();

    // The scan includes byte 0, the one before the tail: if that is a line break, the tail already
    // begins a line and is kept whole from index 1.
    for (size_t i = 0; i < size; ++i)
        if (bytes[i] == '\n')
            return i + 1;

    size_t start = 1;

    // UTF-8 continuation bytes have the form 10xxxxxx, so they are skipped until a byte that can
    // begin a character.
    while (start < size && (bytes[start] & 0xc0) == 0x80)
        ++start;

    return start;
}
} // namespace

HVXLogger::HVXLogger (HVXProcessorInterface* processorToUse)
    : processor (processorToUse),
      instanceTag (juce::Uuid().toString().getLastCharacters (8))
{
    // Goes through the setter because the handler must really be installed, not just flagged; the
    // opening banner later reads that flag.
    if ((bool) readSetting (processor, GlobalSettingsKeys::crashLog))
        setCrashLogEnabled (true);

    setLogLevel ((int) readSetting (processor, GlobalSettingsKeys::logLevel));

    trimLogFile();
    hvx::checkFolderWriteAccess (getLogFile());

    // The banner bypasses HVXLogStream, so the threshold is tested here. The result matches the
    // stream's filter for an INFO entry: thresholds up to 2 let it through, FOCUS does not.
    if (getLogLevel() <= (int) LogLevel::info)
        writeBanner (buildOpeningBanner());
}

HVXLogger::~HVXLogger()
{
    if (getLogLevel() <= (int) LogLevel::info)
        writeBanner (bannerRule + "\n"
                     + "====================       END LOG       ====================\n"
                     + bannerRule + "\n");
}

juce::String HVXLogger::formatLogLine (const juce::String& message, int level, const juce::String& tag)
{
    return HVXLogFile::formatLogLine (message, level, tag);
}

void HVXLogger::appendToLogFile (const juce::String& formattedText)
{
    HVXLogFile::appendToLogFile (formattedText);
}

juce::File HVXLogger::getLogFile()
{
    return HVXLogFile::getLogFile();
}

void HVXLogger::writeCrashReport (void*)
{
    HVXCrashReport::write();
}

juce::String HVXLogger::describeHostApplication()
{
    const juce::PluginHostType host;

    if (host.type != juce::PluginHostType::UnknownHost)
        return host.getHostDescription();

    const auto hostFile = juce::File::getSpecialLocation (juce::File::hostApplicationPath);
    return ("Unknown - " + hostFile.getFileNameWithoutExtension()).trim();
}

void HVXLogger::trimLogFile()
{
    // Held from the size check to the replacement; otherwise a line appended by another thread
    // after the tail was read would vanish with the old file.
    const juce::ScopedLock fileLock (HVXLogFile::getLock());

    const auto file = getLogFile();

    if (! file.exists())
        file.create();

    // Read back only when it is a regular file: a FIFO or a link to a device is left alone.
    if (! HVXDataFileReader::isRegularFile (file))
        return;

    const auto size = file.getSize();

    if (size <= trimThresholdBytes)
        return;

    // One byte more than the tail, to see whether the tail begins a line.
    juce::MemoryBlock tail;
    {
        // The inner scope closes the input before the file is replaced, since an open handle can
        // block replacement on Windows.
        juce::FileInputStream input (file);

        // For a file of 10485761 bytes this seeks to 9437184, leaving 1048577 bytes to read. The
        // position cannot be negative because the trim threshold exceeds the kept size.
        if (! input.openedOk() || ! input.setPosition (size - trimmedSizeBytes - 1))
            return;

        input.readIntoMemoryBlock (tail, (size_t) trimmedSizeBytes + 1);
    }

    const auto start = keptTailStart (tail);
    // The temporary file is created beside the log, so replacing it needs no copy across volumes.
    // Its destructor deletes it if an early return leaves it unused.
    const juce::TemporaryFile temporary (file, juce::TemporaryFile::useHiddenFile);
    {
        juce::FileOutputStream output (temporary.getFile(), 8192);

        if (! output.openedOk())
            return;

        output.write (static_cast<const char*> (tail.getData()) + start, tail.getSize() - start);
        output.flush();

        // A failed write, such as on a full disk, must not replace the log: returning here keeps
        // the old file untouched.
        if (output.getStatus().failed())
            return;
    }

    temporary.overwriteTargetFileWithTemporary();
}

void HVXLogger::setLogLevel (int level)
{
    // Keeps the level and the stored setting in step when two threads set different levels at
    // once.
    const juce::ScopedLock scopedLock (lock);
    logLevel = level;

    if (auto* settings = globalInfoOf (processor))
        settings->setProperty (GlobalSettingsKeys::logLevel, level);
}

void HVXLogger::setCrashLogEnabled (bool enabled)
{
    const juce::ScopedLock scopedLock (lock);

    // Repeating the current state does nothing, so the handler is not installed or removed twice
    // by this logger.
    if (enabled == crashHandlerInstalled)
        return;

    crashHandlerInstalled = enabled;

    if (enabled)
    {
        // Preparation comes before installation because a crash may call the handler as soon as it
        // is installed.
        HVXCrashReport::prepare();
        hvx::platform::installCrashHandler (&HVXLogger::writeCrashReport);
    }
    else
    {
        hvx::platform::removeCrashHandler();
    }
}

bool HVXLogger::isCrashHandlerInstalled() const
{
    const juce::ScopedLock scopedLock (lock);
    return crashHandlerInstalled;
}

juce::String HVXLogger::buildOpeningBanner() const
{
    // The division by 1024 below is integral and rounds down: 16384 MB shows as 16 GB, 16000 MB as
    // 15 GB.
    const auto megabytes = juce::SystemStats::getMemorySizeInMegabytes();
    const auto host = juce::File::getSpecialLocation (juce::File::hostApplicationPath);
    const auto executable = juce::File::getSpecialLocation (juce::File::currentExecutableFile);

    // The empty strings become lines that carry only the prefix, which separate the banner's
    // sections in the log.
    const std::initializer_list<juce::String> lines {
        bannerRule,
        "====================      BEGIN LOG      ====================",
        bannerRule,
        juce::String (JucePlugin_Name) + " " + JucePlugin_VersionString + "r" + BuildInfo::buildNumber + " "
            + describeWrapperType (processor),
        "Instance ID: " + instanceTag,
        "Machine ID: " + hvx::getMachineIdentifier(),
        juce::SystemStats::getOperatingSystemName().trim(),
        (juce::SystemStats::getCpuVendor() + " " + juce::SystemStats::getCpuModel()).trim(),
        "Memory: " + juce::String (megabytes / 1024) + " GB",
        juce::SystemStats::getDeviceDescription().trim(),
        juce::SystemStats::getJUCEVersion(),
        juce::String(),
        "Host App: " + host.getFullPathName(),
        "Executable: " + executable.getFullPathName(),
        juce::String(),
        "Log Level: " + juce::String (HVXLogFile::getLevelText (getLogLevel())),
        juce::String ("Log Crash Reports: ") + (isCrashHandlerInstalled() ? "true" : "false"),
        juce::String(),
        bannerRule,
    };

    juce::String banner;

    for (const auto& line : lines)
        banner << line << "\n";

    return banner;
}

void HVXLogger::writeBanner (const juce::String& banner) const
{
    // The whole banner goes out in one append, so its lines share one time stamp and no other
    // thread's line can fall between them. Formatting trims the banner's final line break, and the
    // append adds one back.
    appendToLogFile (formatLogLine (banner, (int) LogLevel::info, instanceTag));
}

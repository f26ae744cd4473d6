/*
 * Turns a file into bytes or UTF-8 text, or into a reason why it was not read. The size cap
 * follows from the kind, the platform layer does the reading, and its outcome is sorted into a
 * Content; readText then passes the bytes on to textOf. Refusals go through logOnce, whose set of
 * known paths is shared by all threads of the process.
 */
#include "foundation/HVXDataFileReader.h"

#include "foundation/HVXLogFile.h"
#include "foundation/platform/HVXPlatformRegularFile.h"

#include <cstring>
#include <limits>
#include <mutex>
#include <set>

namespace
{
// Paths already logged. Bounded, so that a folder of countless bad files cannot grow it without
// end; past the bound every further skip is logged again, which is harmless.
constexpr size_t maxRememberedPaths = 4096;

constexpr size_t byteOrderMarkBytes = 3;

// Guards loggedPaths; both functions that touch the set take it first.
std::mutex loggedPathsLock;
std::set<juce::String> loggedPaths;
} // namespace

juce::int64 HVXDataFileReader::getMaxBytes (Kind kind) noexcept
{
    switch (kind)
    {
        case Kind::preset: return maxPresetBytes;
        case Kind::subPreset: return maxSubPresetBytes;
        case Kind::settings: return maxSettingsBytes;
        case Kind::favourites: return maxFavouritesBytes;
        case Kind::changelog: return maxChangelogBytes;
        case Kind::sample: return maxSampleBytes;
    }

    // Reached only by a value outside the enum, such as a cast integer.
    return 0;
}

const char* HVXDataFileReader::getKindName (Kind kind) noexcept
{
    switch (kind)
    {
        case Kind::preset: return "preset";
        case Kind::subPreset: return "sub-preset";
        case Kind::settings: return "settings file";
        case Kind::favourites: return "favourites file";
        case Kind::changelog: return "release notes";
        case Kind::sample: return "sample file";
    }

    return "file";
}

HVXDataFileReader::Content HVXDataFileReader::read (const juce::File& file, Kind kind, Logging logging)
{
    using hvx::platform::RegularFileOutcome;

    const auto maxBytes = getMaxBytes (kind);
    auto result = hvx::platform::readRegularFile (file, maxBytes);
    Content content;

    switch (result.outcome)
    {
        case RegularFileOutcome::read:
            content.bytes = std::move (result.bytes);
            return content;

        // A missing file returns before the logging below, with an empty refusal and both flags
        // false, so a caller can tell it from a skipped one.
        case RegularFileOutcome::missing:
            return content;

        case RegularFileOutcome::notRegular:
            content.skipped = true;
            content.refusal = juce::String ("Skipped ") + getKindName (kind) + ": not a regular file. path="
                              + file.getFullPathName();
            break;

        case RegularFileOutcome::tooLarge:
            content.skipped = true;
            content.refusal = juce::String ("Skipped ") + getKindName (kind) + ": larger than "
                              + juce::String (maxBytes) + " bytes. path=" + file.getFullPathName();
            break;

        case RegularFileOutcome::unreadable:
            content.unreadable = true;
            content.refusal = juce::String ("Could not read ") + getKindName (kind) + ". path="
                              + file.getFullPathName();
            break;
    }

    // Under byCaller the text goes back to the caller in the Content and nothing is written here.
    if (logging == Logging::once)
        logOnce (file, content.refusal);

    return content;
}

std::optional<juce::String> HVXDataFileReader::readText (const juce::File& file, Kind kind)
{
    const auto content = read (file, kind);

    if (! content.bytes.has_value())
        return std::nullopt;

    return textOf (*content.bytes);
}

std::optional<juce::String> HVXDataFileReader::textOf (const juce::MemoryBlock& bytes)
{
    const auto* data = static_cast<const char*> (bytes.getData());
    auto size = bytes.getSize();

    // The size is tested first because isByteOrderMark looks at three bytes. A file holding just
    // the mark ends with size 0 and gives an empty string, not nothing.
    if (size >= byteOrderMarkBytes && juce::CharPointer_UTF8::isByteOrderMark (data))
    {
        data += byteOrderMarkBytes;
        size -= byteOrderMarkBytes;
    }

    // JUCE takes the length as an int, so a larger size would not survive the cast below.
    if (size > (size_t) std::numeric_limits<int>::max())
        return std::nullopt;

    // An empty block may hold no buffer at all, which the C library's searches must not see.
    if (size == 0)
        return juce::String();

    // For the five bytes 'a', 'b', 0, 'c', 'd' the length becomes 2; what follows the NUL is
    // neither validated nor returned.
    const auto* nul = static_cast<const char*> (std::memchr (data, 0, size));
    const auto length = (int) (nul != nullptr ? (size_t) (nul - data) : size);

    if (! juce::CharPointer_UTF8::isValidString (data, length))
        return std::nullopt;

    return juce::String::fromUTF8 (data, length);
}

bool HVXDataFileReader::isRegularFile (const juce::File& file)
{
    return hvx::platform::isRegularFile (file);
}

void HVXDataFileReader::forgetLoggedPathsForTesting()
{
    const std::lock_guard<std::mutex> lock (loggedPathsLock);
    loggedPaths.clear();
}

void HVXDataFileReader::logOnce (const juce::File& file, const juce::String& refusal)
{
    {
        // The inner block releases the mutex before the log file is written, so other threads do
        // not wait on disk access.
        const std::lock_guard<std::mutex> lock (loggedPathsLock);

        if (! loggedPaths.insert (file.getFullPathName()).second)
            return;

        // With 4096 paths kept, a new one makes 4097 and empties the set, itself included; its
        // line is still written below.
        if (loggedPaths.size() > maxRememberedPaths)
            loggedPaths.clear();
    }

    HVXLogFile::appendToLogFile (HVXLogFile::formatLogLine (refusal, (int) LogLevel::warn));
}

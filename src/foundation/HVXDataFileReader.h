#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// The one way files of the data folders (and the files a user points the product at) are read:
// only a regular file, after links are followed, and only up to a size cap for its kind. A FIFO
// would hold the reading thread until some writer came, a link to a device such as /dev/zero would
// read until memory ran out; both are skipped, as is anything larger than its kind allows.
//
// A skipped file is logged once per path and process (a host that scans creates many instances,
// and each would meet the same file), and is left exactly as it is. Any thread.
class HVXDataFileReader
{
public:
    enum class Kind
    {
        preset,
        subPreset,
        settings,
        favourites,
        changelog,
        sample
    };

    // The largest file of each kind that is read. The product writes presets, sub-presets and
    // settings of a few kilobytes; the caps leave room for hand-edited files, nothing more.
    static constexpr juce::int64 maxPresetBytes = 4 << 20;
    static constexpr juce::int64 maxSubPresetBytes = 1 << 20;
    static constexpr juce::int64 maxSettingsBytes = 256 << 10;
    static constexpr juce::int64 maxFavouritesBytes = 1 << 20;
    // As large as the release notes the update check may have written (its reply cap).
    static constexpr juce::int64 maxChangelogBytes = 1 << 20;
    static constexpr juce::int64 maxSampleBytes = juce::int64 (256) << 20;

    static juce::int64 getMaxBytes (Kind kind) noexcept;
    static const char* getKindName (Kind kind) noexcept;

    struct Content
    {
        // Set when the file was read whole.
        std::optional<juce::MemoryBlock> bytes;
        // Why it was not: empty when the file is simply missing, else a sentence for the log.
        juce::String refusal;
        // The file exists but is not a regular file or is too large: it was skipped on purpose.
        bool skipped = false;
        // The file exists, is a regular file within the cap, but could not be read (permissions).
        bool unreadable = false;
    };

    // Whether `read` logs a skipped or unreadable file itself (once per path), or leaves it to its
    // caller, which reads many files and logs them with a count.
    enum class Logging
    {
        once,
        byCaller
    };

    // Reads the file (see above).
    [[nodiscard]] static Content read (const juce::File& file, Kind kind, Logging logging = Logging::once);

    // The file as UTF-8 text (see textOf), or nothing when `read` gave nothing or textOf refused.
    [[nodiscard]] static std::optional<juce::String> readText (const juce::File& file, Kind kind);

    // Bytes read as UTF-8 text, a byte-order mark dropped (editors add one, and a file of ours must
    // not count as damaged for it); the text ends at a NUL byte, as any JUCE string does. Nothing
    // when the bytes are not valid UTF-8: JUCE's string functions trust UTF-8 to be well-formed and
    // read past the end of a malformed sequence. Every reader of our text files goes through here.
    [[nodiscard]] static std::optional<juce::String> textOf (const juce::MemoryBlock& bytes);

    // Whether the path names a regular file once links are followed; looked at without opening it.
    static bool isRegularFile (const juce::File& file);

    // Test support: forgets which paths were already logged.
    static void forgetLoggedPathsForTesting();

private:
    static void logOnce (const juce::File& file, const juce::String& refusal);

    HVXDataFileReader() = delete;
};

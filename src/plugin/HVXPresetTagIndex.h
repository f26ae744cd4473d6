#pragma once

#include "foundation/HVXFolderWalk.h"
#include "plugin/HVXPresetManagerInterface.h"

#include <optional>

// How much of a preset library the tag index takes (see HVXPresetTagIndex).
struct HVXPresetTagIndexLimits
{
    HVXFolderWalkLimits walk;
    int maxTagsPerPreset = 64;
    int maxTagLength = 64;
};

// Reads the tags of every preset in the pack folders for the preset manager's tag index: preset
// file -> its tags, ordered by the files' full paths compared without regard to case. A worker runs
// it (HVXPresetTagIndexJob), never the thread that creates the processor.
//
// A preset's tags are the "TAGS" attribute of its first child element named "Meta" (name compared
// without regard to case), split at ";" and upper-cased, without "FAVORITES" (favourites are kept
// apart). A "Meta" without "TAGS" gives the one tag "ERROR"; a file without "Meta", or one that is
// not XML at all, gives no tags.
//
// The library may be anything a user was sent, so the work is bounded: the pack folders are walked
// by one HVXFolderWalk (each real folder once, limits on depth, folders and presets), a preset keeps
// at most maxTagsPerPreset tags, a tag longer than maxTagLength characters is left out, and the
// index holds no more than that per preset, whatever the files' sizes. A build writes at most two
// log lines: one counting the preset files it left out as unreadable, and one naming the limits the
// library went beyond.
class HVXPresetTagIndex
{
public:
    using Map = HVXPresetManagerInterface::TagIndex::Map;

    using Limits = HVXPresetTagIndexLimits;

    // What one build met.
    struct Report
    {
        int foldersEntered = 0;
        int presetsListed = 0;
        // Files that are no readable preset: not XML, refused by the safe reader, not a regular
        // file, over the size cap or without read permission.
        int presetsLeftOut = 0;
        int tagsLeftOut = 0;
        bool reachedDepthLimit = false;
        bool reachedFolderLimit = false;
        bool reachedPresetLimit = false;
        bool stopped = false;
        int logLines = 0;
    };

    // Every preset file of every pack folder (each folder in the presets folder, in the order of
    // hvx::compareFileNames). `shouldStop` is asked between folders and files: once it answers true
    // the build ends at once, writes no log line, and gives what it has so far (the caller drops it).
    static Map build (const juce::File& presetsFolder, const Limits& limits = {},
                      const HVXFolderWalk::StopCheck& shouldStop = {}, Report* report = nullptr);

    // The tags of one preset file; none when it cannot be read as XML.
    static juce::StringArray readTags (const juce::File& presetFile, const Limits& limits = {});

    static inline const juce::String metaElement { "Meta" };
    static inline const juce::Identifier tagsAttribute { "TAGS" };
    static inline const juce::String missingTags { "ERROR" };
    static inline const juce::String favouritesTag { "Favorites" };
    static inline const juce::String tagSeparator { ";" };

private:
    // The tags of a readable preset file, nothing for one that is not (left uncounted and unlogged:
    // the caller counts it).
    static std::optional<juce::StringArray> tryReadTags (const juce::File& presetFile, const Limits& limits,
                                                         int& tagsLeftOut);
    static juce::StringArray splitTags (const juce::String& attribute, const Limits& limits, int& tagsLeftOut);
    static juce::Array<juce::File> listPackFolders (const juce::File& presetsFolder, int maxPackFolders);
    static void logSummary (const juce::File& presetsFolder, const juce::File& firstLeftOut, Report& report,
                            const Limits& limits);

    HVXPresetTagIndex() = delete;
};

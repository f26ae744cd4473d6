#pragma once

#include <juce_core/juce_core.h>

namespace varnel::test
{
// Builds preset libraries as a user could be sent them, for the tests and the benchmark of the tag
// index. Every builder writes below the folder it is given (a pack folder, normally), creating it;
// none needs a test framework. The link builders need symbolic links (POSIX).
class HostilePresetLibrary
{
public:
    // A preset file whose "Meta" carries the tags.
    static void writePreset (const juce::File& file, const juce::String& tags);

    // `levels` real folders below `pack`, in a store folder beside it; `pack` and each of them
    // holds `linksPerLevel` links to the next one, and each real one holds one preset. A walk that
    // follows every path meets linksPerLevel to the power of levels folders. Answers the real
    // folders made.
    static int makeLinkGraph (const juce::File& pack, int levels, int linksPerLevel);

    // Folders nested `depth` levels below `pack`, one preset in each (and one in `pack`).
    static void makeNestedFolders (const juce::File& pack, int depth);

    // `count` presets whose tag list repeats "a;" `repeats` times, each file about 2 * repeats bytes.
    static void makeHugeTagPresets (const juce::File& pack, int count, int repeats);

    // `count` ".xml" files that are no XML.
    static void makeDamagedPresets (const juce::File& pack, int count);

private:
    static bool makeFolderLink (const juce::File& link, const juce::File& target);
    HostilePresetLibrary() = delete;
};
} // namespace varnel::test

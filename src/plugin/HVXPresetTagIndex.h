#pragma once

#include "plugin/HVXPresetManagerInterface.h"

// Reads the tags of every preset in the pack folders, once when the processor is created, for the
// preset manager's tag index: preset file -> its tags, ordered by the files' full paths compared
// without regard to case.
//
// A preset's tags are the "TAGS" attribute of its first child element named "Meta" (name compared
// without regard to case), split at ";" and upper-cased, without "FAVORITES" (favourites are kept
// apart). A "Meta" without "TAGS" gives the one tag "ERROR"; a file without "Meta", or one that is
// not XML at all, gives no tags.
class HVXPresetTagIndex
{
public:
    using Map = decltype (HVXPresetManagerInterface::TagIndex::tags);

    // Every preset file of every pack folder of the presets folder, in listing order.
    static Map build();

    static juce::StringArray readTags (const juce::File& presetFile);

    static inline const juce::String metaElement { "Meta" };
    static inline const juce::Identifier tagsAttribute { "TAGS" };
    static inline const juce::String missingTags { "ERROR" };
    static inline const juce::String favouritesTag { "Favorites" };

private:
    HVXPresetTagIndex() = delete;
};

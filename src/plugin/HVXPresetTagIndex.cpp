#include "plugin/HVXPresetTagIndex.h"

#include "foundation/HVXDataFileReader.h"
#include "foundation/HVXDataFolders.h"

HVXPresetTagIndex::Map HVXPresetTagIndex::build()
{
    Map index;

    for (const auto& packFolder : hvx::listPresetPackFolders())
        for (const auto& presetFile : hvx::listPresetFiles (packFolder))
            index.emplace (presetFile, readTags (presetFile));

    return index;
}

juce::StringArray HVXPresetTagIndex::readTags (const juce::File& presetFile)
{
    const auto text = HVXDataFileReader::readText (presetFile, HVXDataFileReader::Kind::preset);

    if (! text.has_value())
        return {};

    const auto xml = juce::parseXML (*text);

    if (xml == nullptr)
        return {};

    for (const auto* child : xml->getChildIterator())
    {
        if (! child->getTagName().equalsIgnoreCase (metaElement))
            continue;

        juce::StringArray tags;
        tags.addTokens (child->getStringAttribute (tagsAttribute, missingTags), ";", {});

        juce::StringArray kept;

        for (const auto& tag : tags)
            if (! tag.equalsIgnoreCase (favouritesTag))
                kept.add (tag.toUpperCase());

        return kept;
    }

    return {};
}

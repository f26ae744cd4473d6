#include "plugin/HVXPresetTagIndex.h"

#include "foundation/HVXDataFileReader.h"
#include "foundation/HVXDataFolders.h"
#include "foundation/HVXLogFile.h"
#include "foundation/HVXSafeXmlReader.h"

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
    const auto parsed = HVXSafeXmlReader::parseDataFile (presetFile, HVXDataFileReader::Kind::preset);

    if (! parsed)
    {
        // A skipped file was logged once already; a host scan meets it in every instance.
        if (parsed.wasSkipped)
            return {};

        HVXLogFile::appendToLogFile (HVXLogFile::formatLogLine ("Preset file left out of the tag index, "
                                                                    + parsed.refusal + ": " + presetFile.getFullPathName(),
                                                                (int) LogLevel::warn));
        return {};
    }

    const auto& xml = parsed.element;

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

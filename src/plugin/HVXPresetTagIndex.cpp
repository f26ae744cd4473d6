/*
 * Turns a folder of preset packs into a map from preset file to upper-case tags, within given
 * limits. A build lists the pack folders, walks them one after another, parses each listed file
 * and splits its tag attribute. What was left out is counted in one report along the way, and the
 * log lines are written from that report at the end. The functions are static and hold no state
 * between calls.
 */
#include "plugin/HVXPresetTagIndex.h"

#include "foundation/HVXDataFileReader.h"
#include "foundation/HVXDataFolders.h"
#include "foundation/HVXLogFile.h"
#include "foundation/HVXSafeXmlReader.h"

#include <algorithm>

HVXPresetTagIndex::Map HVXPresetTagIndex::build (const juce::File& presetsFolder, const Limits& limits,
                                                 const HVXFolderWalk::StopCheck& shouldStop, Report* report)
{
    Map index;
    Report met;
    juce::File firstLeftOut;
    // Declared outside the loop, so that its limits and the counts read after the loop cover the
    // whole library and not a single pack.
    HVXFolderWalk walk (hvx::isPresetFile, limits.walk, shouldStop);

    // Remembers a true answer: once met.stopped is set, shouldStop is not asked again. An empty
    // check never stops the build.
    const auto stopRequested = [&] {
        met.stopped = met.stopped || (shouldStop != nullptr && shouldStop());
        return met.stopped;
    };

    for (const auto& packFolder : listPackFolders (presetsFolder, limits.walk.maxFolders))
    {
        for (const auto& presetFile : walk.listFiles (packFolder))
        {
            if (stopRequested())
                break;

            auto tags = tryReadTags (presetFile, limits, met.tagsLeftOut);

            if (! tags.has_value())
            {
                // The old count is compared, so just the first unreadable file is kept for the log
                // line.
                if (met.presetsLeftOut++ == 0)
                    firstLeftOut = presetFile;

                // An unreadable file still gets an entry, with no tags, so a lookup cannot tell it
                // from a preset without tags.
                tags.emplace();
            }

            // The map's order ignores case, so two paths that differ only in case are one key, and
            // emplace keeps the entry made first.
            index.emplace (presetFile, std::move (*tags));
        }

        // The break above leaves only the current pack. This one ends the build, also when the
        // walk itself was stopped while listing.
        if (met.stopped || walk.wasStopped())
            break;
    }

    met.foldersEntered = walk.getFoldersEntered();
    met.presetsListed = walk.getFilesListed();
    met.reachedDepthLimit = walk.reachedDepthLimit();
    met.reachedFolderLimit = walk.reachedFolderLimit();
    met.reachedPresetLimit = walk.reachedFileLimit();
    met.stopped = met.stopped || walk.wasStopped();

    // Must come before the report is copied out, because logSummary raises met.logLines.
    if (! met.stopped)
        logSummary (presetsFolder, firstLeftOut, met, limits);

    if (report != nullptr)
        *report = met;

    return index;
}

juce::Array<juce::File> HVXPresetTagIndex::listPackFolders (const juce::File& presetsFolder, int maxPackFolders)
{
    juce::Array<juce::File> packs;

    // The walk enters no more folders than its limit, so no more packs are worth listing.
    for (const auto& entry : juce::RangedDirectoryIterator (presetsFolder, false, "*", juce::File::findDirectories))
        if (packs.size() < maxPackFolders)
            packs.add (entry.getFile());

    // Directory iteration has no fixed order. Sorting settles which of the listed packs are walked
    // first and so use up the shared limits first.
    std::sort (packs.begin(), packs.end(), [] (const juce::File& a, const juce::File& b) {
        return hvx::compareFileNames (a, b) < 0;
    });

    return packs;
}

void HVXPresetTagIndex::logSummary (const juce::File& presetsFolder, const juce::File& firstLeftOut, Report& report,
                                    const Limits& limits)
{
    const auto warn = [&report] (const juce::String& text) {
        HVXLogFile::appendToLogFile (HVXLogFile::formatLogLine (text, (int) LogLevel::warn));
        ++report.logLines;
    };

    // One line for all of them: a host scan creates many instances, and a pack of countless
    // damaged files would otherwise write as many lines on each.
    if (report.presetsLeftOut > 0)
        warn (juce::String (report.presetsLeftOut) + " preset file(s) left out of the tag index: not readable as "
                                                     "presets. first="
              + firstLeftOut.getFullPathName());

    // Gathered into one list, so that going beyond several limits still writes a single line.
    juce::StringArray limitsReached;

    if (report.reachedPresetLimit)
        limitsReached.add ("more than " + juce::String (limits.walk.maxFiles) + " presets");

    if (report.reachedFolderLimit)
        limitsReached.add ("more than " + juce::String (limits.walk.maxFolders) + " folders");

    if (report.reachedDepthLimit)
        limitsReached.add ("folders nested deeper than " + juce::String (limits.walk.maxDepth) + " levels");

    if (! limitsReached.isEmpty())
        warn ("The preset library holds " + limitsReached.joinIntoString (", ")
              + "; the tag index leaves the rest out. path=" + presetsFolder.getFullPathName());
}

juce::StringArray HVXPresetTagIndex::readTags (const juce::File& presetFile, const Limits& limits)
{
    int tagsLeftOut = 0;
    // Here an unreadable file and one without tags give the same empty list, and the count of
    // dropped tags is discarded.
    return tryReadTags (presetFile, limits, tagsLeftOut).value_or (juce::StringArray());
}

std::optional<juce::StringArray> HVXPresetTagIndex::tryReadTags (const juce::File& presetFile, const Limits& limits,
                                                                 int& tagsLeftOut)
{
    const auto parsed = HVXSafeXmlReader::parseDataFile (presetFile, HVXDataFileReader::Kind::preset, {},
                                                         HVXDataFileReader::Logging::byCaller);

    if (! parsed)
        return std::nullopt;

    for (const auto* child : parsed.element->getChildIterator())
        if (child->getTagName().equalsIgnoreCase (metaElement))
            return splitTags (child->getStringAttribute (tagsAttribute, missingTags), limits, tagsLeftOut);

    return juce::StringArray();
}

juce::StringArray HVXPresetTagIndex::splitTags (const juce::String& attribute, const Limits& limits, int& tagsLeftOut)
{
    juce::StringArray kept;

    // As StringArray::addTokens splits (an empty text gives no tag, "a;" gives "a" and an empty
    // one), but without making a string of every token: an attribute of millions of tags costs one
    // pass and keeps no more than the limit.
    if (attribute.isEmpty())
        return kept;

    const auto separator = tagSeparator[0];
    auto tokenStart = attribute.getCharPointer();

    for (;;)
    {
        auto tokenEnd = tokenStart;
        int length = 0;

        // The pointer steps over whole characters, so length counts characters and not bytes.
        while (! tokenEnd.isEmpty() && *tokenEnd != separator)
        {
            ++tokenEnd;
            ++length;
        }

        // Both limits are inclusive: with 64, a tag of 64 characters is kept and one of 65 is
        // counted as left out. Once the list is full, even a favourites tag is counted here.
        if (length > limits.maxTagLength || kept.size() >= limits.maxTagsPerPreset)
        {
            ++tagsLeftOut;
        }
        else
        {
            const juce::String tag (tokenStart, tokenEnd);

            if (! tag.equalsIgnoreCase (favouritesTag))
                kept.add (tag.toUpperCase());
        }

        // Tested before stepping over the separator: "a;" goes round once more for its empty last
        // token, and the pointer never moves past the end of the text.
        if (tokenEnd.isEmpty())
            break;

        tokenStart = ++tokenEnd;
    }

    return kept;
}

/*
 * Builds the preset tag index over real files under the fixture's data root and checks which tags
 * each preset gets, what the limits leave out and how much is logged. The helpers lay out packs of
 * ordinary, damaged, huge or linked presets. A build, direct or through the job, then yields a map
 * from file to tags and a report of counts. The log file keeps growing within a test, so line
 * counts add up over several builds. The favourites file and its reader are tested here as well.
 */
#include "foundation/HVXDataFolders.h"
#include "foundation/HVXLogFile.h"
#include "plugin/HVXPresetFavourites.h"
#include "plugin/HVXPresetTagIndex.h"
#include "plugin/HVXPresetTagIndexJob.h"
#include "support/FakeProcessorInterface.h"
#include "support/HostilePresetLibrary.h"
#include "support/TempDataRoot.h"

#include <gtest/gtest.h>

using namespace varnel::test;

namespace
{
// The name may lead into a subfolder, as "Sub/deep.xml" does, because the file's parent folder is
// created first. The checks are EXPECT and not ASSERT, since googletest's fatal assertions work
// only in functions that return void.
juce::File writePreset (const juce::String& pack, const juce::String& name, const juce::String& text)
{
    const auto file = hvx::getPresetsFolder().getChildFile (pack).getChildFile (name);
    EXPECT_TRUE (file.getParentDirectory().createDirectory());
    EXPECT_TRUE (file.replaceWithText (text));
    return file;
}

juce::File pack (const juce::String& name)
{
    // Only names the folder and does not create it.
    return hvx::getPresetsFolder().getChildFile (name);
}

int countLogLines (const juce::String& containing)
{
    // Without a log file the array stays empty and the count is 0, so "nothing was logged" needs
    // no special case.
    juce::StringArray lines;
    HVXLogFile::getLogFile().readLines (lines);

    int count = 0;

    for (const auto& line : lines)
        count += line.contains (containing) ? 1 : 0;

    return count;
}

HVXPresetTagIndex::Map buildIndex (HVXPresetTagIndex::Report& report, const HVXPresetTagIndex::Limits& limits = {})
{
    // The third argument is the stop check; left empty, the build runs to its end.
    return HVXPresetTagIndex::build (hvx::getPresetsFolder(), limits, {}, &report);
}
} // namespace

TEST_F (TempDataRootTest, PresetTagIndexReadsTheMetaTagsOfEveryPack)
{
    // The name "meta" matches in any case and only the first such element counts. "favorites" is
    // dropped, and the other tags are put in upper case.
    const auto warm = writePreset ("Pack B", "warm.xml", R"(<Preset><meta TAGS="Warm;favorites;Dark"/><Meta TAGS="Ignored"/></Preset>)");
    // A "Meta" without tags gives the single tag "ERROR", unlike a preset without any "Meta",
    // which gives none.
    const auto untagged = writePreset ("Pack B", "untagged.xml", R"(<Preset><Meta VERSION="1.4.0"/></Preset>)");
    const auto bare = writePreset ("pack a", "bare.xml", R"(<Preset><App_State/></Preset>)");
    const auto broken = writePreset ("pack a", "broken.xml", "this is not xml <");
    const auto nested = writePreset ("pack a", "Sub/deep.xml", R"(<Preset><Meta TAGS="lead;FAVORITES"/></Preset>)");
    // Not an .xml file, so it must not add a sixth entry.
    writePreset ("Pack B", "notes.txt", R"(<Preset><Meta TAGS="Text"/></Preset>)");

    const auto index = HVXPresetTagIndex::build (hvx::getPresetsFolder());

    ASSERT_EQ (index.size(), 5u);
    EXPECT_EQ (index.at (warm), (juce::StringArray { "WARM", "DARK" }));
    EXPECT_EQ (index.at (untagged), juce::StringArray { "ERROR" });
    EXPECT_TRUE (index.at (bare).isEmpty());
    // An unreadable preset keeps its entry, with no tags; at() would throw if it were missing.
    EXPECT_TRUE (index.at (broken).isEmpty());
    EXPECT_EQ (index.at (nested), juce::StringArray { "LEAD" });

    // Ordered by full path without regard to case: "pack a" before "Pack B".
    juce::StringArray order;
    for (const auto& [file, tags] : index)
        order.add (file.getFileName());
    // "deep.xml" comes third because its path goes on with "Sub", which sorts behind "broken.xml".
    EXPECT_EQ (order, (juce::StringArray { "bare.xml", "broken.xml", "deep.xml", "untagged.xml", "warm.xml" }));
}

TEST_F (TempDataRootTest, FavouritesAreTheAbsolutePathsOfTheFavouritesFile)
{
    const auto file = HVXPresetFavourites::getFavouritesFile();
    EXPECT_EQ (file, hvx::getProductDataFolder().getChildFile ("Favorites"));
    // Nothing has been written yet: a missing file reads as an empty list.
    EXPECT_TRUE (HVXPresetFavourites::read (file).isEmpty());

    const auto first = dataRoot().getChildFile ("a/first.xml");
    const auto second = dataRoot().getChildFile ("b/second preset.xml");
    // The line end must not become part of the last path, while the space inside the name has to
    // stay.
    ASSERT_TRUE (file.replaceWithText (first.getFullPathName() + ";" + second.getFullPathName() + "\n"));
    EXPECT_EQ (HVXPresetFavourites::read (file), (juce::Array<juce::File> { first, second }));

    // A byte-order mark is no part of the first path.
    juce::MemoryBlock marked ("\xef\xbb\xbf", 3);
    marked.append (first.getFullPathName().toRawUTF8(), first.getFullPathName().getNumBytesAsUTF8());
    ASSERT_TRUE (file.replaceWithData (marked.getData(), marked.getSize()));
    EXPECT_EQ (HVXPresetFavourites::read (file), juce::Array<juce::File> { first });

    // Empty and relative entries would resolve against the host's working folder: they are left out.
    ASSERT_TRUE (file.replaceWithText (";relative/preset.xml;" + second.getFullPathName() + ";;"));
    EXPECT_EQ (HVXPresetFavourites::read (file), juce::Array<juce::File> { second });
}

TEST_F (TempDataRootTest, APresetKeepsAtMostItsTagLimitAndNoOverlongTag)
{
    // 64 characters is the longest tag kept by default, 65 the first length left out.
    const auto exact = juce::String::repeatedString ("x", 64);
    const auto overlong = juce::String::repeatedString ("y", 65);
    // The list holds 103 tags. The overlong one and "Favorites" drop out, so the 64 places go to
    // the exact one and t0 to t62.
    juce::StringArray listed { overlong, exact, "Favorites" };

    for (int tag = 0; tag < 100; ++tag)
        listed.add ("t" + juce::String (tag));

    const auto many = writePreset ("Pack", "many.xml", "<Preset><Meta TAGS=\"" + listed.joinIntoString (";") + "\"/></Preset>");

    // Four presets of a million tags each, 2 MB apiece: each keeps 64 and the index no more.
    constexpr int hugeRepeats = 1000000;
    HostilePresetLibrary::makeHugeTagPresets (pack ("Huge"), 4, hugeRepeats);

    HVXPresetTagIndex::Report report;
    const auto index = buildIndex (report);

    juce::StringArray expected { exact.toUpperCase() };
    for (int tag = 0; tag < 63; ++tag)
        expected.add ("T" + juce::String (tag));

    EXPECT_EQ (index.at (many), expected);

    for (int file = 0; file < 4; ++file)
    {
        const auto& tags = index.at (pack ("Huge").getChildFile ("huge " + juce::String (file) + ".xml"));
        EXPECT_EQ (tags.size(), 64);
        // Index 63 is the last one kept. Equal tags are not merged, or these presets would hold a
        // single "A".
        EXPECT_EQ (tags[63], "A");
    }

    // "a;" repeated ends in one empty tag more, as the split has always read it.
    EXPECT_EQ (report.tagsLeftOut, (1 + 37) + 4 * (hugeRepeats + 1 - 64));
    // Cutting tags leaves no preset out and is not worth a log line; only the report tells of it.
    EXPECT_EQ (report.presetsLeftOut, 0);
    EXPECT_EQ (report.logLines, 0);

    // A tag limit of the caller's own holds the same way.
    HVXPresetTagIndex::Limits small;
    small.maxTagsPerPreset = 2;
    small.maxTagLength = 2;
    // With two characters at most, the 64-character tag falls out as well, and "T0" and "T1" fill
    // both places.
    EXPECT_EQ (HVXPresetTagIndex::readTags (many, small), (juce::StringArray { "T0", "T1" }));
}

TEST_F (TempDataRootTest, ThousandsOfDamagedPresetsGiveOneLogLinePerBuild)
{
    constexpr int damaged = 3000;
    HostilePresetLibrary::makeDamagedPresets (pack ("Broken"), damaged);
    const auto good = writePreset ("Good", "good.xml", R"(<Preset><Meta TAGS="Warm"/></Preset>)");

    for (int build = 1; build <= 2; ++build)
    {
        HVXPresetTagIndex::Report report;
        const auto index = buildIndex (report);

        // A damaged preset counts as left out in the report but still has its entry, hence 3000 +
        // 1.
        EXPECT_EQ (index.size(), (size_t) damaged + 1);
        EXPECT_EQ (index.at (good), juce::StringArray { "WARM" });
        EXPECT_EQ (report.presetsLeftOut, damaged);
        EXPECT_EQ (report.logLines, 1);
        // The log is not cleared between builds, so the expected count is the number of builds so
        // far.
        EXPECT_EQ (countLogLines ("Broken"), build); // one line per build, naming the first file
        EXPECT_EQ (countLogLines (juce::String (damaged) + " preset file(s) left out of the tag index"), build);
    }
}

TEST_F (TempDataRootTest, ThePresetLimitIsSaidOnceInTheLogWhenReached)
{
    for (int preset = 0; preset < 150; ++preset)
        writePreset ("Big", "p" + juce::String (preset) + ".xml", R"(<Preset><Meta TAGS="Warm"/></Preset>)");

    HVXPresetTagIndex::Limits limits;
    // Lower than the 150 files on disk, so the walk has to stop early.
    limits.walk.maxFiles = 100;

    HVXPresetTagIndex::Report report;
    EXPECT_EQ (buildIndex (report, limits).size(), 100u);
    EXPECT_TRUE (report.reachedPresetLimit);
    EXPECT_EQ (report.presetsListed, 100);
    EXPECT_EQ (report.logLines, 1);
    EXPECT_EQ (countLogLines ("The preset library holds more than 100 presets"), 1);

    // Exactly at the limit says nothing.
    limits.walk.maxFiles = 150;
    // The report is used again on purpose: its flag and its line count have to start afresh with
    // each build.
    EXPECT_EQ (buildIndex (report, limits).size(), 150u);
    EXPECT_FALSE (report.reachedPresetLimit);
    EXPECT_EQ (report.logLines, 0);
}

TEST_F (TempDataRootTest, ALinkedAndDeepLibraryIsIndexedWithinItsLimits)
{
#if JUCE_WINDOWS
    GTEST_SKIP() << "symbolic links need an administrator or developer mode on Windows, and Wine has none";
#endif

    // Ten links on each of six levels make 10 to the power of 6 paths, so the build only ends soon
    // if it enters each folder once.
    HostilePresetLibrary::makeLinkGraph (pack ("Graph"), 6, 10);
    // Forty levels go well beyond the sixteen allowed, so the depth limit has to be reached.
    HostilePresetLibrary::makeNestedFolders (pack ("Nest"), 40);

    HVXPresetTagIndex::Report report;
    const auto index = buildIndex (report);

    // Six presets through the graph (not a million paths), seventeen down the nest (depths 0 to 16).
    // The store the links lead into lies beside the graph's pack, so it is a pack too: only its own
    // folder is new, every folder in it was entered through the links already.
    EXPECT_EQ (index.size(), 6u + 17u);
    // Seven folders for the graph and its pack, one for the store and seventeen for the nest: 25
    // in all.
    EXPECT_EQ (report.foldersEntered, (1 + 6) + 1 + 17);
    EXPECT_TRUE (report.reachedDepthLimit);
    EXPECT_FALSE (report.reachedPresetLimit || report.reachedFolderLimit);
    EXPECT_EQ (countLogLines ("folders nested deeper than 16 levels"), 1);
}

TEST_F (TempDataRootTest, AStoppedBuildEndsAtOnceAndLogsNothing)
{
    HostilePresetLibrary::makeDamagedPresets (pack ("Broken"), 50);

    // The stop check says no five times and yes from the sixth call on.
    int asked = 0;
    HVXPresetTagIndex::Report report;
    const auto index = HVXPresetTagIndex::build (
        hvx::getPresetsFolder(), {}, [&asked] { return ++asked > 5; }, &report);

    EXPECT_TRUE (report.stopped);
    // An upper bound and not an exact number, because the build may also ask between other steps
    // than reading a preset.
    EXPECT_LE (index.size(), 5u);
    // The presets read before the stop are damaged too, yet a stopped build does not write its
    // summary line.
    EXPECT_EQ (report.logLines, 0);
    EXPECT_EQ (countLogLines ("left out"), 0);
}

TEST_F (TempDataRootTest, TheJobPublishesTheIndexUnlessItWasAskedToStop)
{
    const auto warm = writePreset ("Pack", "warm.xml", R"(<Preset><Meta TAGS="Warm"/></Preset>)");
    FakeProcessorInterface processor;

    {
        // The processor went before the job ran: nothing is published.
        HVXPresetManagerInterface::TagIndex index;
        // The job is declared after the index it writes to, so it is destroyed first. It is run by
        // a direct call, without a thread pool.
        HVXPresetTagIndexJob job (&processor, index);
        job.signalJobShouldExit();
        // A stopped job reports itself finished as well; any other answer would let a pool run it
        // again.
        EXPECT_EQ (job.runJob(), juce::ThreadPoolJob::jobHasFinished);
        EXPECT_FALSE (index.isReady());
        EXPECT_TRUE (index.getSnapshot().empty());
        EXPECT_TRUE (index.getTags (warm).isEmpty());
    }

    HVXPresetManagerInterface::TagIndex index;
    HVXPresetTagIndexJob job (&processor, index);
    // Making the job publishes nothing; the index becomes ready only through runJob().
    EXPECT_FALSE (index.isReady());
    EXPECT_EQ (job.runJob(), juce::ThreadPoolJob::jobHasFinished);
    EXPECT_TRUE (index.isReady());
    EXPECT_EQ (index.getTags (warm), juce::StringArray { "WARM" });
}

TEST_F (TempDataRootTest, APresetWithAByteOrderMarkIsIndexed)
{
    // Not made with writePreset(), which writes text: here the exact bytes matter.
    const auto file = pack ("Pack").getChildFile ("marked.xml");
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    juce::MemoryBlock bytes ("\xef\xbb\xbf", 3);
    // 57 is the length of the literal without its terminating zero and has to change along with
    // the text.
    bytes.append (R"(<?xml version="1.0"?><Preset><Meta TAGS="Warm"/></Preset>)", 57);
    ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));

    HVXPresetTagIndex::Report report;
    EXPECT_EQ (buildIndex (report).at (file), juce::StringArray { "WARM" });
    EXPECT_EQ (report.presetsLeftOut, 0);
}

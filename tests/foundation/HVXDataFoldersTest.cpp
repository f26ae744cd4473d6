/*
 * Exercises the folder getters, the listings and the name order against real files under a
 * temporary data root. The getters create what they return, so the tests look at the disk as well
 * as at the returned paths, and check where nothing may be created. The listings are compared by
 * file name in exact order, since the order is part of what they promise. The last tests check
 * where the platform's real data root lies.
 */
#include "foundation/HVXDataFolders.h"
#include "foundation/platform/HVXPlatformDataRoot.h"
#include "support/TempDataRoot.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using varnel::test::TempDataRootTest;

namespace
{
juce::StringArray fileNames (const juce::Array<juce::File>& files)
{
    juce::StringArray names;

    for (const auto& file : files)
        names.add (file.getFileName());

    return names;
}

void makeFile (const juce::File& file)
{
    // A failed ASSERT returns from this helper only, so the calling test carries on with its next
    // line.
    ASSERT_TRUE (file.create().wasOk()) << file.getFullPathName();
}

// The error_code overload reports a failure as a value instead of throwing, so a refused link
// shows up as a test failure with its message.
void makeLink (const juce::File& link, const juce::File& target)
{
    std::error_code error;
    std::filesystem::create_directory_symlink (target.getFullPathName().toStdString(),
                                               link.getFullPathName().toStdString(), error);
    ASSERT_FALSE (error) << error.message();
}

class FoldersTest : public TempDataRootTest
{
protected:
    juce::File maker() const { return dataRoot().getChildFile ("Halvane"); }
    juce::File product() const { return maker().getChildFile ("Varnel Filter"); }
};
} // namespace

TEST_F (FoldersTest, FirstCallCreatesEveryFolderOnThePath)
{
    // A fresh root must not hold the folder yet, or the checks below could pass without the getter
    // creating anything.
    ASSERT_FALSE (maker().exists());

    const auto user = hvx::getUserSubPresetFolder ("Filter");

    EXPECT_EQ (user, product().getChildFile ("SubPresets").getChildFile ("Filter").getChildFile ("User"));
    EXPECT_TRUE (user.isDirectory());

    EXPECT_EQ (hvx::getProductDataFolder(), product());
    EXPECT_EQ (hvx::getPresetsFolder(), product().getChildFile ("Presets"));
    EXPECT_EQ (hvx::getUpdatesFolder(), product().getChildFile ("Updates"));
    EXPECT_TRUE (product().getChildFile ("Presets").isDirectory());
    EXPECT_TRUE (product().getChildFile ("Updates").isDirectory());
}

// Removing the whole tree between calls shows that the getters do not rely on having created the
// folders earlier in the same process.
TEST_F (FoldersTest, GettersRecreateRemovedFoldersOnEveryCall)
{
    hvx::getPresetsFolder();
    ASSERT_TRUE (maker().deleteRecursively());

    EXPECT_TRUE (hvx::getSubPresetKindFolder ("Filter").isDirectory());
    EXPECT_TRUE (hvx::getPresetsFolder().isDirectory());
}

TEST_F (FoldersTest, ChangelogFileCreatesOnlyTheUpdatesFolder)
{
    const auto changelog = hvx::getChangelogFile ("1.4.0");

    EXPECT_EQ (changelog, product().getChildFile ("Updates").getChildFile ("1.4.0").getChildFile ("Changelog.txt"));
    EXPECT_TRUE (product().getChildFile ("Updates").isDirectory());
    // The path is only put together: the version folder and the file inside it are left for
    // whoever stores the changelog.
    EXPECT_FALSE (changelog.getParentDirectory().exists());
    EXPECT_FALSE (changelog.exists());
}

TEST_F (FoldersTest, ChangelogFileRefusesVersionsThatAreNotThreeNumbers)
{
    // The version comes from the web service: nothing but N.N.N may become part of a path.
    for (const auto* version : { "", "1.4", "1.4.0.1", "..", "2..", "..1", "1..0", "../../x", "1.4.0/..",
                                 "a.b.c", "1.4.0 ", "-1.4.0", "1.4.x", "/1.4.0" })
        EXPECT_EQ (hvx::getChangelogFile (version).getFullPathName(), juce::String()) << "'" << version << "'";

    // Parts of more than one digit are accepted. The expected path climbs two levels from the
    // file's folder and comes down again, so the version must be exactly one folder with the file
    // directly inside it.
    EXPECT_EQ (hvx::getChangelogFile ("10.0.123").getFullPathName(),
               hvx::getChangelogFile ("10.0.123").getParentDirectory().getParentDirectory().getChildFile ("10.0.123").getChildFile ("Changelog.txt").getFullPathName());
    EXPECT_EQ (hvx::getChangelogFile ("10.0.123").getParentDirectory().getFileName(), "10.0.123");
}

TEST_F (FoldersTest, PackAndKindListingsHoldFoldersOnlyInNaturalOrder)
{
    const auto presets = hvx::getPresetsFolder();

    // The names are created out of order and mix case and digits: 9 has to sort before 10 by
    // value, and alpha before Beta although capitals come first in plain character order. The
    // hidden folder belongs in the listing, the loose file does not.
    for (const auto* name : { "10 Pads", "9 Leads", "alpha", "Beta", ".hidden" })
        ASSERT_TRUE (presets.getChildFile (name).createDirectory());

    makeFile (presets.getChildFile ("loose.xml"));

    EXPECT_EQ (fileNames (hvx::listPresetPackFolders()),
               juce::StringArray (".hidden", "9 Leads", "10 Pads", "alpha", "Beta"));

    const auto kind = hvx::getSubPresetKindFolder ("Filter");
    ASSERT_TRUE (kind.getChildFile ("Factory 2").createDirectory());
    ASSERT_TRUE (kind.getChildFile ("Factory 12").createDirectory());
    // Called for its side effect: it creates the User folder, which the listing then has to show
    // beside the factory folders.
    hvx::getUserSubPresetFolder ("Filter");

    EXPECT_EQ (fileNames (hvx::listSubPresetFolders ("Filter")), juce::StringArray ("Factory 2", "Factory 12", "User"));
}

TEST_F (FoldersTest, EmptyPresetsFolderGivesNoPacksAndExistsAfterwards)
{
    EXPECT_TRUE (hvx::listPresetPackFolders().isEmpty());
    EXPECT_TRUE (product().getChildFile ("Presets").isDirectory());
}

// Builds a pack with nested folders, a link back to its own top and a link to a folder outside.
// Following links without remembering visited folders would never end here, or would list the same
// presets again through the loop, so the exact list checks that each file appears once.
TEST_F (FoldersTest, PresetFileListingFindsXmlAtAnyDepthAndSurvivesLinkCycles)
{
#if JUCE_WINDOWS
    GTEST_SKIP() << "symbolic links need an administrator or developer mode on Windows, and Wine has none";
#endif

    const auto pack = dataRoot().getChildFile ("pack");
    // This folder lies beside the pack, so z.xml can be found only through the link.
    const auto outside = dataRoot().getChildFile ("outside");

    makeFile (pack.getChildFile ("deep").getChildFile ("er").getChildFile ("Preset.XML")); // upper-case extension
    makeFile (pack.getChildFile ("b.xml"));
    makeFile (pack.getChildFile (".hidden.xml"));
    makeFile (pack.getChildFile ("notes.txt"));
    makeFile (pack.getChildFile ("x.xml").getChildFile ("inner.xml")); // a folder named like a preset
    makeFile (outside.getChildFile ("z.xml"));
    makeLink (pack.getChildFile ("deep").getChildFile ("loop"), pack); // a cycle back to the top
    makeLink (pack.getChildFile ("linked"), outside);                  // a plain link is followed

    const auto files = hvx::listPresetFiles (pack);

    // The order goes by file name and not by path: Preset.XML comes after b.xml and inner.xml
    // although its folder, deep, would sort before x.xml. The folder x.xml itself is missing from
    // the list, but its content is there.
    EXPECT_EQ (fileNames (files), juce::StringArray (".hidden.xml", "b.xml", "inner.xml", "Preset.XML", "z.xml"));
    // The file keeps the path through the link and is not resolved to its place in the outside
    // folder.
    EXPECT_TRUE (files.contains (pack.getChildFile ("linked").getChildFile ("z.xml")));
}

TEST_F (FoldersTest, PresetFileListingOfAMissingFolderIsEmptyAndCreatesNothing)
{
    const auto missing = dataRoot().getChildFile ("missing");

    EXPECT_TRUE (hvx::listPresetFiles (missing).isEmpty());
    EXPECT_FALSE (missing.exists());
}

TEST (FileNameOrder, ComparesNamesNaturallyWithoutCase)
{
    const struct
    {
        const char* a;
        const char* b;
        int sign;
    } cases[] = {
        { "Pack 9", "Pack 10", -1 },
        { "alpha", "Beta", -1 },
        { "BETA.xml", "beta.XML", 0 },
        { "_x", "a", -1 }, // neither letter nor digit sorts first
        { "2", "a", -1 },
    };

    for (const auto& c : cases)
    {
        // The two files get different parent folders, so a comparison that took in the whole path
        // would fail the case that expects 0.
        const auto result = hvx::compareFileNames (juce::File ("/one/" + juce::String (c.a)),
                                                   juce::File ("/two/" + juce::String (c.b)));
        // Only the sign of the result counts, so it is reduced to -1, 0 or 1 first: a result of 5
        // becomes 1 - 0 = 1.
        EXPECT_EQ ((result > 0) - (result < 0), c.sign) << c.a << " vs " << c.b;
    }
}

#if JUCE_WINDOWS
TEST (CommonDataRoot, WindowsUsesTheCommonApplicationDataFolder)
{
    // The folder all users share (C:\ProgramData under Windows), not a user's own.
    const auto root = hvx::platform::getCommonDataRoot();
    EXPECT_EQ (root, juce::File::getSpecialLocation (juce::File::commonApplicationDataDirectory));
    EXPECT_TRUE (root.isDirectory());
    EXPECT_FALSE (root.isAChildOf (juce::File::getSpecialLocation (juce::File::userHomeDirectory)));
}
#else
TEST (CommonDataRoot, LinuxUsesTheXdgDataHome)
{
    const auto* saved = std::getenv ("XDG_DATA_HOME");
    // Copied at once, because the text getenv points to may change or vanish with the setenv calls
    // below.
    const std::string previous = saved != nullptr ? saved : "";
    const auto fallback = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".local/share");

    setenv ("XDG_DATA_HOME", "/srv/data-home", 1);
    EXPECT_EQ (hvx::platform::getCommonDataRoot(), juce::File ("/srv/data-home"));

    setenv ("XDG_DATA_HOME", "relative/path", 1); // relative values are to be ignored
    EXPECT_EQ (hvx::platform::getCommonDataRoot(), fallback);

    unsetenv ("XDG_DATA_HOME");
    EXPECT_EQ (hvx::platform::getCommonDataRoot(), fallback);

    // The old pointer is only compared with null here, not read. It tells a variable that was
    // empty, which is set again, from one that was not set, which stays removed.
    if (saved != nullptr)
        setenv ("XDG_DATA_HOME", previous.c_str(), 1);
}
#endif

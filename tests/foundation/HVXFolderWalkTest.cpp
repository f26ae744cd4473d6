#include "foundation/HVXDataFolders.h"
#include "foundation/HVXFolderWalk.h"
#include "support/HostilePresetLibrary.h"
#include "support/TempDataRoot.h"

#include <gtest/gtest.h>

#include <filesystem>

using varnel::test::HostilePresetLibrary;
using varnel::test::TempDataRootTest;

namespace
{
class FolderWalkTest : public TempDataRootTest
{
protected:
    juce::File pack() const { return dataRoot().getChildFile ("pack"); }

    static HVXFolderWalk::Limits limits (int depth, int folders, int files) { return { depth, folders, files }; }
};
} // namespace

TEST_F (FolderWalkTest, ALinkGraphIsWalkedOnceThroughEachRealFolder)
{
#if JUCE_WINDOWS
    GTEST_SKIP() << "symbolic links need an administrator or developer mode on Windows, and Wine has none";
#endif

    // Ten links per level to the next: followed path by path, six levels would be a million folders.
    constexpr int levels = 6;
    const auto realFolders = HostilePresetLibrary::makeLinkGraph (pack(), levels, 10);

    HVXFolderWalk walk (hvx::isPresetFile);
    const auto files = walk.listFiles (pack());

    EXPECT_EQ (walk.getFoldersEntered(), realFolders + 1); // the pack itself too
    EXPECT_EQ (files.size(), levels);                      // one preset per real folder, once
    EXPECT_EQ (walk.getFilesListed(), levels);
    EXPECT_FALSE (walk.reachedDepthLimit() || walk.reachedFolderLimit() || walk.reachedFileLimit());

    // A second pack linking into the same folders adds nothing: the walk remembers them.
    const auto other = dataRoot().getChildFile ("other");
    HostilePresetLibrary::makeLinkGraph (other, 2, 10);
    walk.listFiles (other);
    EXPECT_EQ (walk.getFoldersEntered(), realFolders + 1 + 3);
}

TEST_F (FolderWalkTest, ACycleEndsAndALinkedFolderIsEnteredAtItsShallowestDepth)
{
#if JUCE_WINDOWS
    GTEST_SKIP() << "symbolic links need an administrator or developer mode on Windows, and Wine has none";
#endif

    // "c" lies four levels down and holds a preset and a folder with another; a link at the top
    // reaches it directly, and a link in it leads back to the top. Breadth first, "c" is entered
    // through the short way at depth 1, so a depth limit of 2 keeps both presets.
    const auto bottom = pack().getChildFile ("deep/a/b/c");
    HostilePresetLibrary::writePreset (bottom.getChildFile ("bottom.xml"), "X");
    HostilePresetLibrary::writePreset (bottom.getChildFile ("below/below.xml"), "X");

    std::error_code error;
    std::filesystem::create_directory_symlink (bottom.getFullPathName().toStdString(),
                                               pack().getChildFile ("shortcut").getFullPathName().toStdString(), error);
    ASSERT_FALSE (error);
    std::filesystem::create_directory_symlink (pack().getFullPathName().toStdString(),
                                               bottom.getChildFile ("loop").getFullPathName().toStdString(), error);
    ASSERT_FALSE (error);

    HVXFolderWalk walk (hvx::isPresetFile, limits (2, 100, 100));
    const auto files = walk.listFiles (pack());

    juce::StringArray names;
    for (const auto& file : files)
        names.add (file.getFileName());
    names.sort (true);

    EXPECT_EQ (names, (juce::StringArray { "below.xml", "bottom.xml" }));
    EXPECT_EQ (walk.getFoldersEntered(), 5); // pack; deep, shortcut (= c); a, below. Not b, nor pack again.
    EXPECT_TRUE (walk.reachedDepthLimit());  // b, at depth 3
}

TEST_F (FolderWalkTest, DeepNestingStopsAtTheDepthLimit)
{
    HostilePresetLibrary::makeNestedFolders (pack(), 40);

    HVXFolderWalk walk (hvx::isPresetFile, limits (16, 1000, 1000));
    const auto files = walk.listFiles (pack());

    EXPECT_EQ (walk.getFoldersEntered(), 17); // depths 0 to 16
    EXPECT_EQ (files.size(), 17);
    EXPECT_TRUE (walk.reachedDepthLimit());
    EXPECT_FALSE (walk.reachedFolderLimit() || walk.reachedFileLimit());
}

TEST_F (FolderWalkTest, TheFolderAndFileLimitsHoldAcrossEveryCallOfOneWalk)
{
    for (int folder = 0; folder < 8; ++folder)
        for (int file = 0; file < 3; ++file)
            HostilePresetLibrary::writePreset (pack().getChildFile ("f" + juce::String (folder)).getChildFile ("p" + juce::String (file) + ".xml"), "X");

    {
        // Five folders: the pack and four of its eight; every folder admitted is listed whole.
        HVXFolderWalk walk (hvx::isPresetFile, limits (16, 5, 1000));
        EXPECT_EQ (walk.listFiles (pack()).size(), 12);
        EXPECT_EQ (walk.getFoldersEntered(), 5);
        EXPECT_TRUE (walk.reachedFolderLimit());
        EXPECT_FALSE (walk.reachedFileLimit());
    }

    {
        // Ten files over two calls: the second pack gets what the first left.
        HVXFolderWalk walk (hvx::isPresetFile, limits (16, 1000, 10));
        EXPECT_EQ (walk.listFiles (pack().getChildFile ("f0")).size(), 3);
        EXPECT_FALSE (walk.reachedFileLimit());
        EXPECT_EQ (walk.listFiles (pack()).size(), 7);
        EXPECT_EQ (walk.getFilesListed(), 10);
        EXPECT_TRUE (walk.reachedFileLimit());
        EXPECT_TRUE (walk.listFiles (dataRoot()).isEmpty());
    }

    {
        // Exactly at the limit is within it.
        HVXFolderWalk walk (hvx::isPresetFile, limits (16, 9, 24));
        EXPECT_EQ (walk.listFiles (pack()).size(), 24);
        EXPECT_FALSE (walk.reachedFileLimit() || walk.reachedFolderLimit());
    }
}

TEST_F (FolderWalkTest, TheStopCheckEndsTheWalkBeforeTheNextFolder)
{
    for (int folder = 0; folder < 8; ++folder)
        HostilePresetLibrary::writePreset (pack().getChildFile ("f" + juce::String (folder)).getChildFile ("p.xml"), "X");

    int asked = 0;
    HVXFolderWalk walk (hvx::isPresetFile, {}, [&asked] { return ++asked > 3; });
    const auto files = walk.listFiles (pack());

    EXPECT_TRUE (walk.wasStopped());
    EXPECT_EQ (asked, 4);
    EXPECT_EQ (files.size(), 2); // the pack (no preset) and two of its folders were listed
}

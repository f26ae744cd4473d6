#include "foundation/HVXDataFolders.h"
#include "plugin/HVXPresetFavourites.h"
#include "plugin/HVXPresetTagIndex.h"
#include "support/TempDataRoot.h"

#include <gtest/gtest.h>

using namespace varnel::test;

namespace
{
juce::File writePreset (const juce::String& pack, const juce::String& name, const juce::String& text)
{
    const auto file = hvx::getPresetsFolder().getChildFile (pack).getChildFile (name);
    EXPECT_TRUE (file.getParentDirectory().createDirectory());
    EXPECT_TRUE (file.replaceWithText (text));
    return file;
}
} // namespace

TEST_F (TempDataRootTest, PresetTagIndexReadsTheMetaTagsOfEveryPack)
{
    const auto warm = writePreset ("Pack B", "warm.xml", R"(<Preset><meta TAGS="Warm;favorites;Dark"/><Meta TAGS="Ignored"/></Preset>)");
    const auto untagged = writePreset ("Pack B", "untagged.xml", R"(<Preset><Meta VERSION="1.4.0"/></Preset>)");
    const auto bare = writePreset ("pack a", "bare.xml", R"(<Preset><App_State/></Preset>)");
    const auto broken = writePreset ("pack a", "broken.xml", "this is not xml <");
    const auto nested = writePreset ("pack a", "Sub/deep.xml", R"(<Preset><Meta TAGS="lead;FAVORITES"/></Preset>)");
    writePreset ("Pack B", "notes.txt", R"(<Preset><Meta TAGS="Text"/></Preset>)");

    const auto index = HVXPresetTagIndex::build();

    ASSERT_EQ (index.size(), 5u);
    EXPECT_EQ (index.at (warm), (juce::StringArray { "WARM", "DARK" }));
    EXPECT_EQ (index.at (untagged), juce::StringArray { "ERROR" });
    EXPECT_TRUE (index.at (bare).isEmpty());
    EXPECT_TRUE (index.at (broken).isEmpty());
    EXPECT_EQ (index.at (nested), juce::StringArray { "LEAD" });

    // Ordered by full path without regard to case: "pack a" before "Pack B".
    juce::StringArray order;
    for (const auto& [file, tags] : index)
        order.add (file.getFileName());
    EXPECT_EQ (order, (juce::StringArray { "bare.xml", "broken.xml", "deep.xml", "untagged.xml", "warm.xml" }));
}

TEST_F (TempDataRootTest, FavouritesAreTheAbsolutePathsOfTheFavouritesFile)
{
    const auto file = HVXPresetFavourites::getFavouritesFile();
    EXPECT_EQ (file, hvx::getProductDataFolder().getChildFile ("Favorites"));
    EXPECT_TRUE (HVXPresetFavourites::read (file).isEmpty());

    const auto first = dataRoot().getChildFile ("a/first.xml");
    const auto second = dataRoot().getChildFile ("b/second preset.xml");
    ASSERT_TRUE (file.replaceWithText (first.getFullPathName() + ";" + second.getFullPathName() + "\n"));
    EXPECT_EQ (HVXPresetFavourites::read (file), (juce::Array<juce::File> { first, second }));

    // Empty and relative entries would resolve against the host's working folder: they are left out.
    ASSERT_TRUE (file.replaceWithText (";relative/preset.xml;" + second.getFullPathName() + ";;"));
    EXPECT_EQ (HVXPresetFavourites::read (file), juce::Array<juce::File> { second });
}

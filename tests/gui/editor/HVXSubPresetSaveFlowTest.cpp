#include "EditorFixture.h"

#include "gui/editor/HVXSubPresetSaveFlow.h"

using namespace varnel::test;
using Outcome = HVXSubPresetSaveFlow::Outcome;

namespace
{
class SubPresetSaveFlowTest : public EditorFixture
{
protected:
    Outcome save (const juce::File& file) { return HVXSubPresetSaveFlow::save (&processor, kind, filterNodeId, file); }
    juce::File subPresets() { return hvx::getSubPresetsFolder(); }
};

TEST_F (SubPresetSaveFlowTest, WritesTheStampedStateAndAnnouncesIt)
{
    nodeState().setProperty ("FilterMode", 40, nullptr);
    const auto file = hvx::getUserSubPresetFolder (kind).getChildFile ("Warm.xml");

    ASSERT_EQ (save (file), Outcome::saved);

    const auto xml = juce::parseXML (file);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "HVXVarnelFilterNode");
    const auto* meta = xml->getChildByName ("Meta");
    ASSERT_NE (meta, nullptr);
    EXPECT_EQ (meta->getStringAttribute ("PRODUCT_ID"), "varnel-filter");
    EXPECT_EQ (meta->getStringAttribute ("VERSION"), "1.4.0");
    EXPECT_EQ (xml->getChildByName ("Node_Properties")->getIntAttribute ("FilterMode"), 40);
    EXPECT_TRUE (file.loadFileAsString().startsWith ("<?xml"));
    EXPECT_TRUE (file.loadFileAsString().contains ("\r\n"));
    EXPECT_EQ (subPresetName(), "Warm");
    EXPECT_EQ (posted, juce::StringArray ("SUB_PRESET_SAVED Varnel Filter"));
}

TEST_F (SubPresetSaveFlowTest, RefusalsChangeNothingAndSayWhy)
{
    nodeState().setProperty (CommonNodePropertyIds[1], "Loaded", nullptr);
    // The button creates the User folder before the dialog opens.
    hvx::getUserSubPresetFolder (kind);

    const struct
    {
        juce::String relativePath; // below "SubPresets"
        Outcome outcome;
        juce::String title, message;
    } cases[] = {
        { "Varnel Filter/Kind level.xml", Outcome::invalidLocation, "Invalid preset location",
          "Please select a valid location such as the \"User\" folder." },
        { "Top level.xml", Outcome::invalidLocation, "Invalid preset location",
          "Please select a valid location such as the \"User\" folder." },
        { "Varnel Filter/User/Deeper/Too deep.xml", Outcome::invalidLocation, "Invalid preset location",
          "Please select a valid location such as the \"User\" folder." },
        // Empty and in the wrong place: only the place is reported.
        { "Varnel Filter/ .xml", Outcome::invalidLocation, "Invalid preset location",
          "Please select a valid location such as the \"User\" folder." },
        { "Varnel Filter/User/   .xml", Outcome::emptyName, "Empty preset name",
          "Enter a name for your preset, and try again." },
        { "Varnel Filter/User/a?b<c??.xml", Outcome::forbiddenCharacters, "Incompatible preset name",
          "Preset names cannot contain \"<?\"" },
        { "Varnel Filter/User/x*|:y.xml", Outcome::forbiddenCharacters, "Incompatible preset name",
          "Preset names cannot contain \":|*\"" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.relativePath);
        const auto file = subPresets().getChildFile (c.relativePath);

        EXPECT_EQ (save (file), c.outcome);
        EXPECT_FALSE (file.exists());
        EXPECT_EQ (subPresetName(), "Loaded");
        EXPECT_TRUE (posted.isEmpty());

        const auto issue = processor.getActionableIssueManager()->getCurrentIssue();
        ASSERT_NE (issue, nullptr);
        EXPECT_EQ (issue->getTitle(), c.title);
        EXPECT_EQ (issue->getMessage(), c.message);
        processor.getActionableIssueManager()->removeIssue (issue);
    }
}

TEST_F (SubPresetSaveFlowTest, AcceptsEveryFolderTwoLevelsBelowSubPresets)
{
    for (const auto& path : { "Other Kind/User/Mine.xml", "Varnel Filter/Factory/Mine.xml" })
    {
        SCOPED_TRACE (path);
        const auto file = subPresets().getChildFile (path);
        ASSERT_TRUE (file.getParentDirectory().createDirectory().wasOk());
        EXPECT_EQ (save (file), Outcome::saved);
        EXPECT_TRUE (file.existsAsFile());
    }
}

TEST_F (SubPresetSaveFlowTest, AcceptsTheFolderThroughASymbolicLink)
{
    hvx::getUserSubPresetFolder (kind);

    // The chosen path runs through a link from outside the data folder to "User".
    const auto outside = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("varnel-link-" + juce::Uuid().toString());
    ASSERT_TRUE (subPresets().createSymbolicLink (outside, true));
    const auto file = outside.getChildFile ("Varnel Filter/User/Linked.xml");

    EXPECT_EQ (save (file), Outcome::saved);
    EXPECT_TRUE (hvx::getUserSubPresetFolder (kind).getChildFile ("Linked.xml").existsAsFile());
    outside.deleteFile();
}

TEST_F (SubPresetSaveFlowTest, AnExistingFileIsReplacedWhole)
{
    const auto file = hvx::getUserSubPresetFolder (kind).getChildFile ("Warm.xml");
    file.replaceWithText (juce::String::repeatedString ("old content ", 2000));

    ASSERT_EQ (save (file), Outcome::saved);

    EXPECT_FALSE (file.loadFileAsString().contains ("old content"));
    EXPECT_NE (juce::parseXML (file), nullptr);
    EXPECT_EQ (file.getParentDirectory().findChildFiles (juce::File::findFiles, false).size(), 1);
}

TEST_F (SubPresetSaveFlowTest, AFailedWriteKeepsTheOldFileAndTheNameAndAnnouncesNothing)
{
    nodeState().setProperty (CommonNodePropertyIds[1], "Loaded", nullptr);
    const auto file = hvx::getUserSubPresetFolder (kind).getChildFile ("Warm.xml");
    file.replaceWithText ("keep me");

    // A node that is not there has no state to write.
    EXPECT_EQ (HVXSubPresetSaveFlow::save (&processor, kind, 99, file), Outcome::writeFailed);

    EXPECT_EQ (file.loadFileAsString(), "keep me");
    EXPECT_EQ (subPresetName(), "Loaded");
    EXPECT_TRUE (posted.isEmpty());
    EXPECT_TRUE (issueTitles().contains ("Preset not saved"));

    // A folder in the file's place cannot be replaced by the text: the name goes back as well.
    const auto folderInTheWay = hvx::getUserSubPresetFolder (kind).getChildFile ("Folder.xml");
    ASSERT_TRUE (folderInTheWay.createDirectory().wasOk());
    EXPECT_EQ (save (folderInTheWay), Outcome::writeFailed);
    EXPECT_TRUE (folderInTheWay.isDirectory());
    EXPECT_EQ (subPresetName(), "Loaded");
    EXPECT_TRUE (posted.isEmpty());
}

TEST (SubPresetSaveFlowNames, ForbiddenCharactersAreListedOnceInTheFixedOrder)
{
    const struct { const char* name; const char* found; } cases[] = {
        { "plain name.xml", "" },
        { "*?*?.xml", "?*" },
        { "a\\b/c\"d.xml", "\"/\\" },
        { "<>:\"/\\|?*", "<>:\"/\\|?*" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (HVXSubPresetSaveFlow::findForbiddenCharacters (c.name), c.found) << c.name;
}
} // namespace

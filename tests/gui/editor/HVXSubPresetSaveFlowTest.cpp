/*
 * Passes chosen file paths to the subpreset save flow and compares the returned outcome with its
 * effects: the file on disk, the node's preset name, the posted message and the issue shown to the
 * user. A successful save updates the file and the name and posts one message, while a refused one
 * leaves them alone and raises an issue. Later tests cover how the ".xml" extension is added to
 * the chosen name, and older files that lack it. Messages and issues pile up within a test, so
 * loops that check them exactly clear them between cases.
 */
#include "EditorFixture.h"

#include "gui/editor/HVXSubPresetSaveFlow.h"
#include "plugin/HVXPresetManagerInterface.h"
#include "plugin/HVXSubPresetActions.h"
#include "plugin/HVXSubPresetFiles.h"

using namespace varnel::test;
using Outcome = HVXSubPresetSaveFlow::Outcome;

namespace
{
class SubPresetSaveFlowTest : public EditorFixture
{
protected:
    // Uses the fixture's existing filter node; the failed write test calls the flow directly
    // because it needs a node id that does not exist.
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
    // The declaration and the line endings are checked on the raw text, because the parsed XML no
    // longer shows them.
    EXPECT_TRUE (file.loadFileAsString().startsWith ("<?xml"));
    EXPECT_TRUE (file.loadFileAsString().contains ("\r\n"));
    EXPECT_EQ (subPresetName(), "Warm");
    EXPECT_EQ (posted, juce::StringArray ("SUB_PRESET_SAVED Varnel Filter"));
}

TEST_F (SubPresetSaveFlowTest, RefusalsChangeNothingAndSayWhy)
{
    // A known name set beforehand lets each case tell "left unchanged" from "cleared" or "replaced
    // by the refused name".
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
        // Removing the issue makes the next case read its own; otherwise a refusal that raised
        // nothing could pass on the previous one.
        processor.getActionableIssueManager()->removeIssue (issue);
    }
}

TEST_F (SubPresetSaveFlowTest, AcceptsEveryFolderTwoLevelsBelowSubPresets)
{
    // Only the depth counts: the first path belongs to another kind and the second is not in a
    // "User" folder, yet both are accepted.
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
    // Called for its side effect: the "User" folder has to exist before a path through the link
    // can lead to it.
    hvx::getUserSubPresetFolder (kind);

    // The chosen path runs through a link from outside the data folder to "User".
    const auto outside = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("varnel-link-" + juce::Uuid().toString());
    // The link stands for "SubPresets" itself, so the rest of the path is two folders deep only
    // once the link is resolved. The random part of the name keeps separate runs from colliding.
    ASSERT_TRUE (subPresets().createSymbolicLink (outside, true));
    const auto file = outside.getChildFile ("Varnel Filter/User/Linked.xml");

    EXPECT_EQ (save (file), Outcome::saved);
    // Looked up by its real path, which shows that the preset landed in the data folder and not
    // merely beside the link.
    EXPECT_TRUE (hvx::getUserSubPresetFolder (kind).getChildFile ("Linked.xml").existsAsFile());
    // Deletes just the link; the folder it points to keeps its contents.
    outside.deleteFile();
}

TEST_F (SubPresetSaveFlowTest, AnExistingFileIsReplacedWhole)
{
    const auto file = hvx::getUserSubPresetFolder (kind).getChildFile ("Warm.xml");
    // This makes 24,000 characters, so writing a shorter preset over the start of the file would
    // leave old text at the end.
    file.replaceWithText (juce::String::repeatedString ("old content ", 2000));

    ASSERT_EQ (save (file), Outcome::saved);

    EXPECT_FALSE (file.loadFileAsString().contains ("old content"));
    EXPECT_NE (juce::parseXML (file), nullptr);
    // A count of one also rules out a temporary file or second copy left beside the preset.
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
    // The name and the place of this folder are both valid, so the save passes those checks and
    // fails only at the write itself.
    ASSERT_TRUE (folderInTheWay.createDirectory().wasOk());
    EXPECT_EQ (save (folderInTheWay), Outcome::writeFailed);
    EXPECT_TRUE (folderInTheWay.isDirectory());
    EXPECT_EQ (subPresetName(), "Loaded");
    EXPECT_TRUE (posted.isEmpty());
}

// Whatever name the dialog hands back, the preset is written with the ".xml" extension, and
// every check is made on that name.
TEST_F (SubPresetSaveFlowTest, WritesTheChosenNameWithTheXmlExtension)
{
    const auto user = hvx::getUserSubPresetFolder (kind);
    // The extension is recognised in any case, so "Loud.XML" stays as typed. Another suffix counts
    // as part of the name: "Take.v2" becomes "Take.v2.xml" and keeps the label "Take.v2". Trailing
    // spaces are dropped first, so "Spaced.xml  " does not get a second extension.
    const struct
    {
        const char* chosen;
        const char* written;
        const char* label;
    } cases[] = {
        { "Comby", "Comby.xml", "Comby" },
        { "Warm.xml", "Warm.xml", "Warm" },
        { "Loud.XML", "Loud.XML", "Loud" },
        { "Take.v2", "Take.v2.xml", "Take.v2" },
        { "Spaced.xml  ", "Spaced.xml", "Spaced" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.chosen);
        // The check below compares the whole list, so messages from earlier cases must be gone.
        posted.clear();

        ASSERT_EQ (save (user.getChildFile (c.chosen)), Outcome::saved);

        EXPECT_TRUE (user.getChildFile (c.written).existsAsFile());
        EXPECT_NE (juce::parseXML (user.getChildFile (c.written)), nullptr);
        EXPECT_EQ (subPresetName(), c.label);
        EXPECT_EQ (posted, juce::StringArray ("SUB_PRESET_SAVED Varnel Filter"));
    }

    // Only the files written with the extension are there: nothing was saved without it.
    EXPECT_FALSE (user.getChildFile ("Comby").exists());
    EXPECT_FALSE (user.getChildFile ("Take.v2").exists());
    // Five names were saved and five files exist, so no save left an extra file behind.
    EXPECT_EQ (user.findChildFiles (juce::File::findFiles, false).size(), 5);

    // Names that are empty or only the extension, in any case, are refused as empty.
    nodeState().setProperty (CommonNodePropertyIds[1], "Loaded", nullptr);

    for (const auto* name : { "   ", ".XML", " .xml " })
    {
        SCOPED_TRACE (juce::String ("[") + name + "]");
        EXPECT_EQ (save (user.getChildFile (name)), Outcome::emptyName);
        EXPECT_EQ (subPresetName(), "Loaded");
        EXPECT_TRUE (issueTitles().contains ("Empty preset name"));
    }

    // Still the same five files: a refused name does not even leave a bare ".xml" behind.
    EXPECT_EQ (user.findChildFiles (juce::File::findFiles, false).size(), 5);
}

// Presets that earlier versions saved without the extension are the user's: they are listed,
// loaded and stepped to, and saving one again writes it with the extension in its place.
TEST_F (SubPresetSaveFlowTest, PresetsSavedWithoutTheExtensionStayTheUsersAndAreRewrittenWithIt)
{
    writeSubPreset ("User/Airy.xml", 3);
    const auto legacy = writeSubPreset ("User/Legacy", 12);
    ASSERT_TRUE (legacy.existsAsFile());

    // The array is compared in order, so this fixes both that the file without an extension is
    // listed and that it comes after "Airy".
    juce::StringArray browsingOrder;
    browsingOrder.add (kindFolder().getChildFile ("User/Airy.xml").getFullPathName());
    browsingOrder.add (legacy.getFullPathName());
    EXPECT_EQ (hvx::scanPresetFolder (kind), browsingOrder);
    EXPECT_EQ (hvx::findSteppedSubPreset (hvx::scanPresetFolder (kind), "Airy", 1), legacy.getFullPathName());
    EXPECT_TRUE (hvx::listSubPresetFiles (kindFolder()).contains (legacy));
    EXPECT_FALSE (hvx::listPresetFiles (kindFolder()).contains (legacy)); // full presets keep their rule

    auto* actions = processor.getPresetManager()->getSubPresetActions();
    // Loading goes through the preset manager's own actions, and the 12 read back afterwards can
    // only come from the older file, since "Airy" holds 3.
    actions->loadSubPreset (legacy, actions->getStandardSubPresetLoadFunction (filterNodeId), kind, false);
    EXPECT_EQ (subPresetName(), "Legacy");
    EXPECT_EQ ((int) nodeState()["FilterMode"], 12);

    // Since 20 differs from the 12 in the older file, finding it in the new one proves that the
    // current state was written and the old file was not just renamed.
    nodeState().setProperty ("FilterMode", 20, nullptr);
    ASSERT_EQ (save (legacy), Outcome::saved);

    const auto rewritten = kindFolder().getChildFile ("User/Legacy.xml");
    EXPECT_FALSE (legacy.exists());
    ASSERT_TRUE (rewritten.existsAsFile());
    EXPECT_EQ (juce::parseXML (rewritten)->getChildByName ("Node_Properties")->getIntAttribute ("FilterMode"), 20);
    // "Airy.xml" and "Legacy.xml" remain; had the old file stayed, the same preset would be listed
    // twice.
    EXPECT_EQ (hvx::scanPresetFolder (kind).size(), 2);
}

// Choosing "Warm" where "Warm.xml" exists would replace a file the dialog never asked about.
TEST_F (SubPresetSaveFlowTest, TellsWhenTheWrittenFileIsNotTheChosenOne)
{
    const auto user = hvx::getUserSubPresetFolder (kind);
    user.getChildFile ("Warm.xml").replaceWithText ("existing");

    // "Warm" would be written as "Warm.xml", which exists and is not the chosen path. Choosing
    // "Warm.xml" itself names the file that is replaced, and "Cold" leads to "Cold.xml", which
    // does not exist, so both give false.
    EXPECT_TRUE (HVXSubPresetSaveFlow::replacesAnotherFile (user.getChildFile ("Warm")));
    EXPECT_FALSE (HVXSubPresetSaveFlow::replacesAnotherFile (user.getChildFile ("Warm.xml")));
    EXPECT_FALSE (HVXSubPresetSaveFlow::replacesAnotherFile (user.getChildFile ("Cold")));
}

// Needs no fixture, because the function works on the name alone.
TEST (SubPresetSaveFlowNames, ForbiddenCharactersAreListedOnceInTheFixedOrder)
{
    // The result follows the fixed order and not the order in the name: "*?*?" gives "?*". The
    // last row holds nine different characters already in that order, so it comes back unchanged.
    const struct
    {
        const char* name;
        const char* found;
    } cases[] = {
        { "plain name.xml", "" },
        { "*?*?.xml", "?*" },
        { "a\\b/c\"d.xml", "\"/\\" },
        { "<>:\"/\\|?*", "<>:\"/\\|?*" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (HVXSubPresetSaveFlow::findForbiddenCharacters (c.name), c.found) << c.name;
}
} // namespace

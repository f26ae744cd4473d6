#include "EditorFixture.h"
#include "MenuOutline.h"

#include "foundation/HVXFolderRevealer.h"
#include "gui/editor/HVXSubPresetBrowser.h"
#include "plugin/HVXSubPresetFiles.h"

using namespace varnel::test;

namespace
{
class SubPresetBrowserTest : public EditorFixture
{
protected:
    // The example tree: a loose file, two top folders, and a folder nested in "User".
    void writeExampleTree()
    {
        writeSubPreset ("init.xml");
        writeSubPreset ("Factory/b.xml");
        writeSubPreset ("Factory/A.xml");
        writeSubPreset ("User/mine.xml");
        writeSubPreset ("User/Old/z.xml");
    }

    juce::String step (const juce::String& label, int direction)
    {
        return juce::File (HVXSubPresetBrowser::step (&processor, kind, filterNodeId, label, direction)).getFileName();
    }
};

TEST_F (SubPresetBrowserTest, MenuGroupsByTopFolderAfterTheLooseFiles)
{
    writeExampleTree();
    const auto menu = HVXSubPresetBrowser::buildMenu (kindFolder(), "Z");

    EXPECT_EQ (outlineMenu (menu.menu), juce::StringArray ({ "1 Init",
                                                             "Factory >", "  2 A", "  3 B",
                                                             "User > [x]", "  4 Mine", "  5 Z [x]",
                                                             "-", "6 Show user folder" }));
    EXPECT_EQ (menu.showUserFolderId, 6);
    EXPECT_EQ (juce::File (menu.paths.at (5)), kindFolder().getChildFile ("User/Old/z.xml"));
    EXPECT_EQ (menu.paths.size(), 5u);
}

TEST_F (SubPresetBrowserTest, MenuNamesAndTicks)
{
    writeSubPreset ("pack.two/  spaced name .xml");
    writeSubPreset ("Pack 10/Same.xml");
    writeSubPreset ("Pack 9/same.xml");
    kindFolder().getChildFile ("Empty").createDirectory();
    kindFolder().getChildFile ("Users").createDirectory();

    const auto menu = HVXSubPresetBrowser::buildMenu (kindFolder(), "SAME");

    // Folders in natural order, named before their last dot; equal names ticked in every folder;
    // an empty folder still gives its (empty) submenu; "Users" is not a User folder.
    EXPECT_EQ (outlineMenu (menu.menu), juce::StringArray ({ "Empty >",
                                                             "Pack 9 > [x]", "  1 Same [x]",
                                                             "Pack 10 > [x]", "  2 Same [x]",
                                                             "Pack >", "  3 Spaced Name",
                                                             "Users >" }));
    EXPECT_EQ (menu.showUserFolderId, 0);

    // Nothing is ticked for an empty label.
    EXPECT_FALSE (outlineMenu (HVXSubPresetBrowser::buildMenu (kindFolder(), {}).menu).joinIntoString ("|").contains ("[x]"));
}

TEST_F (SubPresetBrowserTest, ChoicesLoadOrRevealOrDoNothing)
{
    writeExampleTree();
    kindFolder().getChildFile ("user").createDirectory();
    juce::Array<juce::File> revealed;
    HVXFolderRevealer::ScopedOverride revealer ([&] (const juce::File& item) { revealed.add (item); });
    const auto menu = HVXSubPresetBrowser::buildMenu (kindFolder(), {});

    HVXSubPresetBrowser::actOnChoice (&processor, kind, filterNodeId, menu, 0);
    EXPECT_TRUE (posted.isEmpty());

    HVXSubPresetBrowser::actOnChoice (&processor, kind, filterNodeId, menu, 2);
    EXPECT_EQ (subPresetName(), "A");
    EXPECT_EQ (posted, juce::StringArray ("SUB_PRESET_LOAD_FINISHED Varnel Filter"));

    // Both spellings of the User folder are shown.
    HVXSubPresetBrowser::actOnChoice (&processor, kind, filterNodeId, menu, menu.showUserFolderId);
    EXPECT_EQ (revealed.size(), 2);

    // A file removed since the menu opened loads nothing.
    kindFolder().getChildFile ("Factory/b.xml").deleteFile();
    HVXSubPresetBrowser::actOnChoice (&processor, kind, filterNodeId, menu, 3);
    EXPECT_EQ (posted.size(), 1);
}

TEST_F (SubPresetBrowserTest, SteppingFollowsTheBrowsingOrderAndWraps)
{
    writeExampleTree();
    EXPECT_EQ (hvx::scanPresetFolder (kind).size(), 4);

    const struct
    {
        const char* label;
        int direction;
        const char* expected;
    } cases[] = {
        { "A", +1, "b.xml" },
        { "B", +1, "z.xml" }, // the nested folder "Old" is placed by its own name
        { "Z", +1, "mine.xml" },
        { "Mine", +1, "A.xml" }, // wraps forwards
        { "a", -1, "mine.xml" }, // wraps backwards, case ignored
        { "Init", +1, "A.xml" }, // a loose file is not in the order: both directions start over
        { "Init", -1, "A.xml" },
        { "", -1, "A.xml" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (step (c.label, c.direction), c.expected) << c.label << " " << c.direction;

    EXPECT_EQ (posted.size(), (int) std::size (cases));
}

TEST_F (SubPresetBrowserTest, AnEmptyKindNeitherStepsNorShowsItems)
{
    EXPECT_TRUE (step ("Anything", +1).isEmpty());
    EXPECT_EQ (HVXSubPresetBrowser::buildMenu (kindFolder(), {}).menu.getNumItems(), 0);
    EXPECT_TRUE (posted.isEmpty());
}
} // namespace

/*
 * Builds issues with a null first argument and compares what their getters return with fixed
 * texts, keys, icons and flags. The tests click the buttons themselves by calling each
 * description's onClick(), then look at counters or recorded reveals to see what ran. Reveals go
 * through an override that lives as long as its scope, so no file browser opens. The
 * disk-permission tests use real files and folders under a data root, because the wording depends
 * on what exists there.
 */
#include "foundation/HVXFolderRevealer.h"
#include "foundation/HVXIssueDiskPermissionsFailed.h"
#include "foundation/HVXIssueNotification.h"
#include "foundation/HVXIssueYesNo.h"
#include "support/TempDataRoot.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
using HVXIssues::DiskPermissionsFailed;
using HVXIssues::IssueBase;
using HVXIssues::Notification;
using HVXIssues::YesNo;

// The smallest issue: only a title, every other operation at its default.
class TitleOnlyIssue : public IssueBase
{
public:
    explicit TitleOnlyIssue (juce::String t) : IssueBase (nullptr), title (std::move (t)) {}
    std::vector<ButtonDescription> getButtonDescriptions() override { return {}; }
    juce::String getTitle() const override { return title; }

private:
    juce::String title;
};

// Records every reveal instead of opening a file browser.
class RevealRecorder
{
public:
    // Declared before the override on purpose: members are destroyed in reverse order, so the
    // override ends before the array its callback writes to.
    juce::Array<juce::File> revealed;

private:
    // The callback holds this, so a recorder has to stay at its address for as long as it lives.
    HVXFolderRevealer::ScopedOverride override { [this] (const juce::File& item) { revealed.add (item); } };
};

// Compares the address and size of the SVG data, not its text: two icons are the same here only if
// they share one block of data.
bool sameIcon (const IssueBase::Icon& a, const IssueBase::Icon& b)
{
    return a.svgData == b.svgData && a.svgSize == b.svgSize;
}

TEST (IssueTypes, BaseDefaults)
{
    TitleOnlyIssue issue ("Only a title");

    EXPECT_EQ (issue.getMessage(), "");
    EXPECT_EQ (issue.getQuestion(), "What would you like to do?");
    // The message is empty, so the key is the bare title.
    EXPECT_EQ (issue.getKey(), "Only a title");
    EXPECT_TRUE (sameIcon (issue.getIcon(), IssueBase::warningIcon()));
    EXPECT_FALSE (issue.isCritical());
    EXPECT_TRUE (issue.isStillValid());
    EXPECT_FALSE (issue.hasChangelog());
    // Still zero after getKey() has run: asking for the key does not fill in the hash.
    EXPECT_EQ (issue.keyHash, 0u);
}

TEST (IssueTypes, KeyIsTitleThenMessageWithoutSeparator)
{
    // Both sides join to "abc", so issues with different titles and messages can share a key.
    EXPECT_EQ (Notification (nullptr, "ab", "c").getKey(), Notification (nullptr, "a", "bc").getKey());
    EXPECT_EQ (Notification (nullptr, "ab", "c").getKey(), "abc");

    // Questions and icons are not part of the key.
    EXPECT_EQ (Notification (nullptr, "T", "M", "Q1").getKey(),
               Notification (nullptr, "T", "M", "Q2", IssueBase::warningIcon()).getKey());

    // The key is made of UTF-8 bytes.
    EXPECT_EQ (Notification (nullptr, juce::String::fromUTF8 ("Caf\xc3\xa9"), "").getKey(), "Caf\xc3\xa9");
}

TEST (IssueTypes, NotificationHasOneDismissButtonAndIsCritical)
{
    Notification issue (nullptr, "Title", "Message", "Question?");

    EXPECT_EQ (issue.getTitle(), "Title");
    EXPECT_EQ (issue.getMessage(), "Message");
    EXPECT_EQ (issue.getQuestion(), "Question?");
    EXPECT_TRUE (sameIcon (issue.getIcon(), IssueBase::bellIcon()));
    EXPECT_TRUE (issue.isCritical());
    EXPECT_TRUE (issue.isStillValid());
    EXPECT_FALSE (issue.hasChangelog());

    const auto buttons = issue.getButtonDescriptions();
    // Stops the test here on a wrong count, since indexing an empty vector below would be
    // undefined.
    ASSERT_EQ (buttons.size(), 1u);
    EXPECT_EQ (buttons[0].text, "Dismiss");
    EXPECT_TRUE (buttons[0].onClick());

    // The question is empty unless given; the icon can be chosen.
    EXPECT_EQ (Notification (nullptr, "T", "M").getQuestion(), "");
    // The empty braces stand in for the question, which has to be passed to reach the icon
    // parameter.
    EXPECT_TRUE (sameIcon (Notification (nullptr, "T", "M", {}, IssueBase::warningIcon()).getIcon(),
                           IssueBase::warningIcon()));
}

TEST (IssueTypes, YesNoRunsTheChosenActionAndAlwaysCloses)
{
    // The actions capture these counters by reference, so they are declared before the issue and
    // outlive it and its buttons.
    int yes = 0, no = 0;
    YesNo issue (
        nullptr, "Title", "Message", "Save first?", [&] { ++yes; }, [&] { ++no; }, "Save", "Discard");

    EXPECT_EQ (issue.getTitle(), "Title");
    EXPECT_EQ (issue.getMessage(), "Message");
    EXPECT_EQ (issue.getQuestion(), "Save first?");
    EXPECT_TRUE (sameIcon (issue.getIcon(), IssueBase::warningIcon()));
    EXPECT_TRUE (issue.isCritical());
    EXPECT_TRUE (issue.isStillValid());
    EXPECT_FALSE (issue.hasChangelog());

    const auto buttons = issue.getButtonDescriptions();
    ASSERT_EQ (buttons.size(), 2u);
    EXPECT_EQ (buttons[0].text, "Save");
    EXPECT_EQ (buttons[1].text, "Discard");

    // The counters are read after each click, to show that a button runs its own action once and
    // leaves the other alone: 1 and 0 after the first, 1 and 1 after the second.
    EXPECT_TRUE (buttons[0].onClick());
    EXPECT_EQ (yes, 1);
    EXPECT_EQ (no, 0);

    EXPECT_TRUE (buttons[1].onClick());
    EXPECT_EQ (yes, 1);
    EXPECT_EQ (no, 1);
}

TEST (IssueTypes, YesNoWithoutSecondActionOnlyDismisses)
{
    int yes = 0;
    // A null second action still gives two buttons. Clicking the second must not try to call it,
    // yet has to return true like any other.
    YesNo issue (
        nullptr, "T", "M", "Q", [&] { ++yes; }, nullptr, "Yes", "No");

    const auto buttons = issue.getButtonDescriptions();
    ASSERT_EQ (buttons.size(), 2u);
    EXPECT_TRUE (buttons[1].onClick());
    EXPECT_EQ (yes, 0);
}

TEST (IssueTypes, IconsAreSvgGlyphsOfTheStatedShape)
{
    // Width and height are those of the drawn glyph, not of the canvas, and may be off by up to 2:
    // a warning glyph 62 to 66 wide passes.
    struct Case
    {
        IssueBase::Icon icon;
        float width, height;
    };

    for (const auto& c : { Case { IssueBase::warningIcon(), 64.0f, 60.0f },
                           Case { IssueBase::bellIcon(), 52.0f, 61.0f } })
    {
        ASSERT_NE (c.icon.svgData, nullptr);
        ASSERT_GT (c.icon.svgSize, 0u);

        // The length is passed along, so the data is read by its stated size and needs no
        // terminating zero.
        const auto svg = juce::parseXML (juce::String::fromUTF8 (c.icon.svgData, (int) c.icon.svgSize));
        ASSERT_NE (svg, nullptr);
        // The canvas is 330 by 70, which puts its centre at 165, 35, the point both glyphs are
        // checked against below.
        EXPECT_EQ (svg->getStringAttribute ("viewBox"), "0 0 330 70");

        const auto drawable = juce::Drawable::createFromSVG (*svg);
        // The bounds are read through this pointer, so a drawing that could not be made has to end
        // the test first.
        ASSERT_NE (drawable, nullptr);

        // One glyph, about the stated size, centred on the canvas.
        const auto bounds = drawable->getDrawableBounds();
        EXPECT_NEAR (bounds.getWidth(), c.width, 2.0f);
        EXPECT_NEAR (bounds.getHeight(), c.height, 2.0f);
        EXPECT_NEAR (bounds.getCentreX(), 165.0f, 1.0f);
        EXPECT_NEAR (bounds.getCentreY(), 35.0f, 1.0f);
    }
}

//==============================================================================
class DiskPermissionsFailedTest : public varnel::test::TempDataRootTest
{
protected:
    // Can be called repeatedly: createDirectory() also succeeds on a folder that is already there,
    // and the path stays the same.
    juce::File existingFolder() const
    {
        const auto folder = dataRoot().getChildFile ("Presets");
        folder.createDirectory();
        return folder;
    }
};

TEST_F (DiskPermissionsFailedTest, ExistingFolder)
{
    const auto folder = existingFolder();
    DiskPermissionsFailed issue (nullptr, folder);

    EXPECT_EQ (issue.getLocation(), folder);
    EXPECT_EQ (issue.getLocationKind(), "folder");
    EXPECT_EQ (issue.getTitle(), "Incorrect folder permissions");
    EXPECT_EQ (issue.getMessage(), "Please create or add write access permissions to:\n" + folder.getFullPathName());
    EXPECT_EQ (issue.getQuestion(), "What would you like to do?");
    EXPECT_TRUE (sameIcon (issue.getIcon(), IssueBase::warningIcon()));
    // Unlike Notification and YesNo, this issue is not critical.
    EXPECT_FALSE (issue.isCritical());
    // The folder exists by now, and the issue counts as valid all the same.
    EXPECT_TRUE (issue.isStillValid());
    EXPECT_FALSE (issue.hasChangelog());

    const auto buttons = issue.getButtonDescriptions();
    ASSERT_EQ (buttons.size(), 2u);
    EXPECT_EQ (buttons[0].text, "Dismiss");
    EXPECT_EQ (buttons[1].text, "Reveal folder");
}

// A path that exists is its own location; otherwise its parent is. The kind is "folder" only if
// that location is an existing folder, and "file" in all other cases, even if nothing is there.
TEST_F (DiskPermissionsFailedTest, LocationAndWordingByWhatExists)
{
    const auto folder = existingFolder();
    const auto file = folder.getChildFile ("preset.xml");
    // The first and fourth cases depend on this file being on disk; without it they would fall
    // back to a parent and give other results.
    ASSERT_TRUE (file.create().wasOk());

    struct Case
    {
        // Printed with a failed check, to tell which case it came from.
        const char* what;
        juce::File path, expectedLocation;
        const char* expectedKind;
    };

    // Take "A/B": it is missing, so the location becomes "A". That is missing too and therefore no
    // folder, so the wording says "file". The empty path stays empty and is worded the same way.
    const Case cases[] = {
        { "existing file", file, file, "file" },
        { "missing item in an existing folder", folder.getChildFile ("New"), folder, "folder" },
        // The parent is taken one level up only, whether or not it exists.
        { "missing item in a missing folder", folder.getChildFile ("A/B"), folder.getChildFile ("A"), "file" },
        { "missing item beside an existing file", file.getChildFile ("x"), file, "file" },
        { "empty path", juce::File(), juce::File(), "file" },
    };

    for (const auto& c : cases)
    {
        DiskPermissionsFailed issue (nullptr, c.path);
        EXPECT_EQ (issue.getLocation(), c.expectedLocation) << c.what;
        EXPECT_EQ (issue.getLocationKind(), c.expectedKind) << c.what;
        EXPECT_EQ (issue.getTitle(), juce::String ("Incorrect ") + c.expectedKind + " permissions") << c.what;
        EXPECT_EQ (issue.getButtonDescriptions()[1].text, juce::String ("Reveal ") + c.expectedKind) << c.what;
        // Only the end is compared: the location stands alone on the last line of the message,
        // after a colon and a line break.
        EXPECT_TRUE (issue.getMessage().endsWith (":\n" + c.expectedLocation.getFullPathName())) << c.what;
    }
}

TEST_F (DiskPermissionsFailedTest, ButtonsCloseTheIssueAndOnlyTheSecondReveals)
{
    // Has to exist before the clicks, or the second button would open a real file browser.
    RevealRecorder recorder;
    const auto folder = existingFolder();
    // The issue is a temporary that is destroyed at the end of this statement, so both clicks
    // below run without it.
    auto buttons = DiskPermissionsFailed (nullptr, folder).getButtonDescriptions();

    EXPECT_TRUE (buttons[0].onClick());
    EXPECT_TRUE (recorder.revealed.isEmpty());

    // The button works on its own copy of the location: the issue may be gone by the click.
    EXPECT_TRUE (buttons[1].onClick());
    ASSERT_EQ (recorder.revealed.size(), 1);
    EXPECT_EQ (recorder.revealed[0], folder);
}

// The search starts at the given location and moves to the parent while nothing exists, for eight
// steps at the most. Whatever it has reached by then is revealed, existing or not.
TEST_F (DiskPermissionsFailedTest, RevealWalksUpAtMostEightLevels)
{
    const auto base = existingFolder();

    // base/L1/L2/.../L9, none of which exists.
    juce::Array<juce::File> levels { base };
    // Each entry is a child of the one before, so an index is also the depth below base. The array
    // ends with ten entries, 0 to 9, of which only entry 0 is on disk.
    for (int i = 1; i <= 9; ++i)
        levels.add (levels.getLast().getChildFile ("L" + juce::String (i)));

    struct Case
    {
        const char* what;
        int start, expected; // indices into levels
    };

    // From 8, eight steps up lead to 0, which exists. From 9 they lead to 1, which is missing but
    // revealed all the same.
    const Case cases[] = {
        { "existing location", 0, 0 },
        { "missing location, existing parent", 1, 0 },
        { "location and its next seven ancestors missing, eighth exists", 8, 0 },
        { "nothing within eight levels exists: the missing eighth ancestor", 9, 1 },
    };

    for (const auto& c : cases)
    {
        // A new recorder for each case starts with an empty list, so the count of one below
        // belongs to this case alone.
        RevealRecorder recorder;
        DiskPermissionsFailed::revealNearestExisting (levels[c.start]);
        ASSERT_EQ (recorder.revealed.size(), 1) << c.what;
        EXPECT_EQ (recorder.revealed[0], levels[c.expected]) << c.what;
    }
}

TEST (FolderRevealer, OverridesNestAndRestore)
{
    juce::StringArray calls;
    {
        HVXFolderRevealer::ScopedOverride outer ([&] (const juce::File& f) { calls.add ("outer " + f.getFileName()); });
        {
            // While both overrides live, only the inner one is called: the expected list has no
            // "outer a". Its end brings back the outer one, not the default behaviour.
            HVXFolderRevealer::ScopedOverride inner ([&] (const juce::File& f) { calls.add ("inner " + f.getFileName()); });
            // The callbacks use only the file name, so nothing has to exist at this path.
            HVXFolderRevealer::reveal (juce::File ("/tmp/a"));
        }
        HVXFolderRevealer::reveal (juce::File ("/tmp/b"));
    }

    EXPECT_EQ (calls, juce::StringArray ({ "inner a", "outer b" }));
}
} // namespace

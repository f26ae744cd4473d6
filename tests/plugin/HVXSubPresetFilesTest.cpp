#include "foundation/HVXDataFolders.h"
#include "plugin/HVXSubPresetFiles.h"
#include "support/TempDataRoot.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
using varnel::test::TempDataRootTest;

const juce::String kind { "Varnel Filter" };

class SubPresetFilesTest : public TempDataRootTest
{
protected:
    juce::File kindFolder() const { return hvx::getSubPresetKindFolder (kind); }

    // Creates an empty file at the path below the kind folder, with its folders.
    juce::File touch (const juce::String& relativePath) const
    {
        const auto file = kindFolder().getChildFile (relativePath);
        file.getParentDirectory().createDirectory();
        file.replaceWithText ("<HVXVarnelFilterNode/>");
        return file;
    }

    // False where the system makes no symbolic links (Windows without developer mode, Wine).
    bool link (const juce::String& relativePath, const juce::File& target) const
    {
        std::error_code error;
        std::filesystem::create_directory_symlink (target.getFullPathName().toStdString(),
                                                   kindFolder().getChildFile (relativePath).getFullPathName().toStdString(), error);
        return ! error;
    }

    // The listed files, each as its folder's name and its file name.
    static juce::StringArray scan()
    {
        juce::StringArray names;
        for (const auto& path : hvx::scanPresetFolder (kind))
            names.add (juce::File (path).getParentDirectory().getFileName() + "/" + juce::File (path).getFileName());
        return names;
    }
};

TEST_F (SubPresetFilesTest, ListsFoldersByTheirOwnNameAndFilesByNameInNaturalOrder)
{
    touch ("init.xml"); // directly in the kind folder: never listed
    touch ("User/mine.xml");
    touch ("User/Old/z.xml"); // a nested folder takes its place by its own name
    touch ("Factory/b.xml");
    touch ("Factory/A.xml");
    touch ("Factory/Bass 10.xml");
    touch ("Factory/Bass 2.xml");
    touch ("Factory/notes.txt"); // not a sub-preset
    touch ("Factory/UPPER.XML"); // the extension's case does not matter
    touch ("Pack 10/p.xml");
    touch ("Pack 2/p.xml");
    touch (".Hidden/h.xml"); // hidden folders are listed too
    kindFolder().getChildFile ("Empty").createDirectory();

    const juce::StringArray expected {
        ".Hidden/h.xml",
        "Factory/A.xml", "Factory/b.xml", "Factory/Bass 2.xml", "Factory/Bass 10.xml", "Factory/UPPER.XML",
        "Old/z.xml",
        "Pack 2/p.xml", "Pack 10/p.xml",
        "User/mine.xml"
    };

    EXPECT_EQ (scan(), expected);
}

TEST_F (SubPresetFilesTest, LinkLoopsEndEachRealFolderIsListedOnceAndAMissingKindFolderIsCreatedEmpty)
{
    EXPECT_TRUE (scan().isEmpty());
    EXPECT_TRUE (kindFolder().isDirectory());

    touch ("User/a.xml");
    touch ("User/Deep/b.xml");
    if (! link ("User/Deep/backToKind", kindFolder()))
        GTEST_SKIP() << "this system makes no symbolic links";

    ASSERT_TRUE (link ("User/backToUser", kindFolder().getChildFile ("User")));
    ASSERT_TRUE (link ("Loop", kindFolder().getChildFile ("User/Deep")));

    // Each real folder is listed once, by its shallowest way in: "Loop" reaches Deep one level
    // above User/Deep, which is then not listed again; the links back up are not entered.
    EXPECT_EQ (scan(), juce::StringArray ({ "Loop/b.xml", "User/a.xml" }));
}

TEST (SubPresetStepping, StepsFromThePresentSubPresetAndWrapsAtBothEnds)
{
    const juce::StringArray order { "/k/F/A.xml", "/k/F/b.xml", "/k/U/Mine.xml" };

    struct Case
    {
        juce::String present;
        int direction;
        juce::String expected;
    };

    const Case cases[] {
        { "a", 1, "/k/F/b.xml" },
        { "B", -1, "/k/F/A.xml" },
        { "mine", 1, "/k/F/A.xml" },    // next on the last wraps to the first
        { "A", -1, "/k/U/Mine.xml" },   // previous on the first wraps to the last
        { "unknown", 1, "/k/F/A.xml" }, // not found: both directions give the first
        { "unknown", -1, "/k/F/A.xml" },
        { "", -1, "/k/F/A.xml" },
        { " mine", 1, "/k/F/A.xml" }, // the file name is compared as it stands
    };

    for (const auto& c : cases)
        EXPECT_EQ (hvx::findSteppedSubPreset (order, c.present, c.direction), c.expected)
            << c.present << " " << c.direction;

    EXPECT_EQ (hvx::findSteppedSubPreset ({}, "a", 1), juce::String());
}

TEST (SubPresetMenuItem, ShowsTheTitleCasedNameAndTicksThePresentOneIgnoringCase)
{
    struct Case
    {
        juce::String path, present, text;
        bool ticked;
    };

    const Case cases[] {
        { "/k/User/my lead.xml", "MY LEAD", "My Lead", true },
        { "/k/User/my lead.xml", "my lead", "My Lead", true },
        { "/k/User/my lead.xml", "", "My Lead", false },
        { "/k/User/my lead.xml", "my lead 2", "My Lead", false },
        { "/k/User/  lp sweep .xml", "lp sweep", "LP Sweep", true },
    };

    for (const auto& c : cases)
    {
        juce::PopupMenu::Item item;
        item.shortcutKeyDescription = "kept";
        hvx::initSubPresetMenuItem (item, 7, c.path, c.present);

        EXPECT_EQ (item.text, c.text);
        EXPECT_EQ (item.itemID, 7);
        EXPECT_TRUE (item.isEnabled);
        EXPECT_EQ (item.isTicked, c.ticked) << c.path << " / " << c.present;
        EXPECT_EQ (item.shortcutKeyDescription, "kept");
    }
}

TEST_F (SubPresetFilesTest, WritesTheStampedTreeInTheDefaultTextFormatReplacingOldContent)
{
    juce::ValueTree subPreset ("HVXVarnelFilterNode");
    subPreset.appendChild (juce::ValueTree ("Meta"), nullptr);
    subPreset.appendChild (juce::ValueTree ("Node_Properties").setProperty ("FilterMode", 7, nullptr), nullptr);

    const auto file = hvx::getUserSubPresetFolder (kind).getChildFile ("Warm.xml");
    file.replaceWithText (juce::String::repeatedString ("old content ", 1000));

    ASSERT_TRUE (hvx::writeSubPresetFile (subPreset, file));

    const auto text = file.loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
    EXPECT_FALSE (text.contains ("old content"));

    const auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "HVXVarnelFilterNode");
    EXPECT_EQ (xml->getChildElement (0)->getTagName(), "Meta");
    EXPECT_EQ (xml->getChildElement (0)->getStringAttribute ("PRODUCT_ID"), "varnel-filter");
    EXPECT_EQ (xml->getChildElement (0)->getStringAttribute ("VERSION"), "1.4.0");
    EXPECT_EQ (xml->getChildElement (1)->getIntAttribute ("FilterMode"), 7);

    // A tree without "Meta" gets one at the end; a missing folder is created.
    juce::ValueTree bare ("HVXVarnelFilterNode");
    const auto nested = hvx::getUserSubPresetFolder (kind).getChildFile ("New/Bare.xml");
    ASSERT_TRUE (hvx::writeSubPresetFile (bare, nested));
    EXPECT_EQ (bare.getChild (0).getType().toString(), "Meta");

    EXPECT_FALSE (hvx::writeSubPresetFile ({}, file));
    EXPECT_FALSE (hvx::writeSubPresetFile (subPreset, hvx::getUserSubPresetFolder (kind)));
    EXPECT_TRUE (juce::parseXML (file) != nullptr);
}
} // namespace

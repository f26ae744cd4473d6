/*
 * Runs one bulk resave over a small tree of subpresets and reads each expected output file back as
 * XML. Every source file carries its own FilterMode number, so an output can be tied to the exact
 * source it came from. The same run then shows that the node's state and name, the posted messages
 * and the revealed folder end up as expected.
 */
#include "EditorFixture.h"

#include "foundation/HVXFolderRevealer.h"
#include "gui/editor/HVXSubPresetResaver.h"

using namespace varnel::test;

namespace
{
class SubPresetResaverTest : public EditorFixture
{
protected:
    juce::File output() { return processor.getTempDataRoot().getRoot().getChildFile ("Desktop/Resaved SubPresets - Varnel Filter"); }
};

TEST_F (SubPresetResaverTest, ResavesEveryShippedFileKeepingNestedFoldersApart)
{
    writeSubPreset ("Factory/A.xml", 11);
    writeSubPreset ("Factory/B.xml", 12);
    writeSubPreset ("Factory/Nested/A.xml", 13);
    writeSubPreset ("Factory/Old", 16); // saved without the extension by an earlier version
    writeSubPreset ("User/C.xml", 14);
    writeSubPreset ("user/D.xml", 15);
    // The text stops inside a tag, so it cannot be parsed; this one file must be reported as
    // failed while the others are still resaved.
    kindFolder().getChildFile ("Factory/Broken.xml").replaceWithText ("<HVXVarnelFilterNode><Node_Pro");

    // The value 5 matches none of the files, which use 11 to 16, so finding it afterwards proves a
    // restore.
    nodeState().setProperty ("FilterMode", 5, nullptr);
    nodeState().setProperty (CommonNodePropertyIds[1], "Mine", nullptr);
    juce::Array<juce::File> revealed;
    HVXFolderRevealer::ScopedOverride fileBrowser ([&] (const juce::File& item) { revealed.add (item); });

    const auto result = HVXSubPresetResaver::resaveAll (&processor, kind, filterNodeId, output());

    const struct
    {
        const char* path;
        int filterMode;
    } expected[] = {
        { "Factory/A.xml", 11 }, { "Factory/B.xml", 12 }, { "Factory/Nested/A.xml", 13 }, { "Factory/Old.xml", 16 }
    };

    for (const auto& e : expected)
    {
        SCOPED_TRACE (e.path);
        const auto xml = juce::parseXML (output().getChildFile (e.path));
        ASSERT_NE (xml, nullptr);
        EXPECT_EQ (xml->getChildByName ("Meta")->getStringAttribute ("PRODUCT_ID"), "varnel-filter");
        EXPECT_EQ (xml->getChildByName ("Meta")->getStringAttribute ("VERSION"), "1.4.0");
        EXPECT_EQ (xml->getChildByName ("Node_Properties")->getIntAttribute ("FilterMode"), e.filterMode);
    }

    // Of the seven source files, four are resaved, the two below "User" and "user" are left out,
    // and the broken one fails.
    EXPECT_EQ (result.written.size(), 4);
    EXPECT_FALSE (output().getChildFile ("Factory/Old").exists());
    EXPECT_FALSE (output().getChildFile ("User").exists());
    EXPECT_FALSE (output().getChildFile ("user").exists());
    EXPECT_EQ (result.failed, juce::StringArray ("Factory/Broken.xml"));
    EXPECT_TRUE (issueTitles().contains ("Some subpresets were not resaved"));

    // The user's sound comes back, under one fade and one announcement.
    EXPECT_EQ ((int) nodeState()["FilterMode"], 5);
    EXPECT_EQ (subPresetName(), "Mine");
    EXPECT_EQ (posted, juce::StringArray ("SUB_PRESET_LOAD_FINISHED Varnel Filter"));
    EXPECT_EQ (revealed, juce::Array<juce::File> (output()));
}
} // namespace

#include "EditorFixture.h"

#include "gui/editor/HVXRandomSubPreset.h"
#include "plugin/HVXSubPresetFiles.h"

#include <set>

using namespace varnel::test;

namespace
{
TEST (RandomSubPresetCandidates, LeaveOutTheLoadedOneAndTheUserDefault)
{
    const juce::File kindFolder ("/data/SubPresets/Varnel Filter");
    const auto user = kindFolder.getChildFile ("User");
    const auto path = [&] (const char* relative) { return kindFolder.getChildFile (relative).getFullPathName(); };

    const juce::StringArray order { path ("Factory/A.xml"), path ("Factory/B.xml"), path ("Factory/Default.xml"),
                                    path ("Old/B.xml"), path ("User/Default.xml"), path ("User/default.xml"),
                                    path ("User/Mine.xml") };

    const struct
    {
        const char* present;
        juce::StringArray expected;
    } cases[] = {
        // Only the User folder's "Default" is left out, and only in that exact case.
        { "", { order[0], order[1], order[2], order[3], order[5], order[6] } },
        // Names are compared, not places: both B files go.
        { "B", { order[0], order[2], order[5], order[6] } },
        // Case-sensitive: a loaded "b" leaves B in.
        { "b", { order[0], order[1], order[2], order[3], order[5], order[6] } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (HVXRandomSubPreset::findCandidates (order, user, c.present), c.expected) << c.present;
}

class RandomSubPresetTest : public EditorFixture
{
};

TEST_F (RandomSubPresetTest, NeverPicksAnExcludedFileAndReachesEveryCandidate)
{
    writeSubPreset ("Factory/A.xml");
    writeSubPreset ("Factory/B.xml");
    writeSubPreset ("Factory/C.xml");
    writeSubPreset ("User/Default.xml");
    writeSubPreset ("Loose.xml");
    kindFolder().getChildFile ("Factory/Notes.txt").replaceWithText ("not a sub-preset");
    nodeState().setProperty (CommonNodePropertyIds[1], "B", nullptr);

    std::set<juce::String> picked;
    juce::Random random (42);

    for (int press = 0; press < 40; ++press)
    {
        const auto path = HVXRandomSubPreset::loadRandom (&processor, kind, filterNodeId, random);
        picked.insert (juce::File (path).getFileName());

        // The load ran: the node now carries the picked file's name.
        EXPECT_EQ (subPresetName(), juce::File (path).getFileNameWithoutExtension());
        nodeState().setProperty (CommonNodePropertyIds[1], "B", nullptr);
    }

    EXPECT_EQ (picked, (std::set<juce::String> { "A.xml", "C.xml" }));
    EXPECT_EQ (posted.size(), 40);
}

TEST_F (RandomSubPresetTest, WithoutACandidateNothingIsLoaded)
{
    writeSubPreset ("Factory/Only.xml");
    writeSubPreset ("User/Default.xml");
    nodeState().setProperty (CommonNodePropertyIds[1], "Only", nullptr);
    juce::Random random (1);

    EXPECT_TRUE (HVXRandomSubPreset::loadRandom (&processor, kind, filterNodeId, random).isEmpty());
    EXPECT_TRUE (posted.isEmpty());

    // Without the node the present name counts as empty, so the loaded file is a candidate again.
    EXPECT_TRUE (HVXRandomSubPreset::getPresentName (&processor, -1).isEmpty());
    EXPECT_TRUE (HVXRandomSubPreset::getPresentName (&processor, 99).isEmpty());
}
} // namespace

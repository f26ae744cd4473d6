/*
 * Writes sub-preset files into the user folder, loads them through the processor's sub-preset
 * actions and checks the node's properties, the parameters and the messages that follow. The
 * fixture owns one processor and a listener that records each finished load. Most tests save or
 * write a file, move the live values away from it, load it and compare; without that move, a load
 * that did nothing would pass too. Whole states are compared as the text a preset would save.
 */
#include "foundation/HVXActionableIssueManagerInterface.h"
#include "foundation/HVXDataFolders.h"
#include "foundation/HVXMessageListener.h"
#include "foundation/HVXSessionInfo.h"
#include "foundation/HVXSharedVocabulary.h"
#include "graph/HVXAudioGraphManagerInterface.h"
#include "graph/HVXProcessorNodeBase.h"
#include "params/HVXParameter.h"
#include "params/HVXParameterManagerInterface.h"
#include "plugin/HVXPresetActions.h"
#include "plugin/HVXPresetManagerInterface.h"
#include "plugin/HVXSubPresetActions.h"
#include "plugin/HVXSubPresetFiles.h"
#include "support/JuceTestEnvironment.h"
#include "support/TestProcessor.h"

#include <gtest/gtest.h>

namespace
{
using varnel::test::TestProcessor;

// The fixture uses this id for loading, saving, bypassing and locking, so they all act on the same
// node.
constexpr int filterNodeId = 3;
// Chooses the folder that is written and scanned, and comes back as the argument of the finished
// message.
const juce::String kind { "Varnel Filter" };
const juce::Identifier filterMode { "FilterMode" };
const juce::Identifier bypassed { "Bypassed" };
const juce::Identifier subPresetName { "SubPresetName" };
// Parameters go by their full id here, but a sub-preset file holds only the last part: this one is
// stored as "Cutoff".
const juce::String cutoffId { "HVXVarnelFilterNode_Main_Cutoff" };
const juce::String morphId { "HVXVarnelFilterNode_Main_Morph" };

class SubPresetLoadingTest : public ::testing::Test
{
protected:
    SubPresetLoadingTest()
    {
        // Gives every test a known start with the node not bypassed.
        processor.getAudioGraphManager()->setNodeBypassed (filterNodeId, false);
        listener.subscribe (MessageNames::subPresetLoadFinished);
        // The tests read the recorded list straight after a load, without pumping messages, so
        // they rely on this callback having run by the time load returns.
        listener.onMessage = [this] (const HVXMessage* message) { finished.add (message->args[0].toString()); };
    }

    juce::ValueTree& nodeState() { return processor.getAudioGraphManager()->getNode (filterNodeId)->getNodeState(); }
    // The result is dereferenced unchecked, so the id must belong to an existing parameter.
    HVXParameter& parameter (const juce::String& id) { return *processor.getParameterManager()->getParameter (id); }
    HVXSubPresetActions& actions() { return *processor.getPresetManager()->getSubPresetActions(); }

    void load (const juce::File& file)
    {
        actions().loadSubPreset (file, actions().getStandardSubPresetLoadFunction (filterNodeId), kind, true);
    }

    // Saving also changes the live node: writeSubPresetState leaves the given name in its
    // "SubPresetName". Tests that take a snapshot or step through the folder depend on this.
    juce::File save (const juce::String& name)
    {
        const auto file = hvx::getUserSubPresetFolder (kind).getChildFile (name + ".xml");
        // ASSERT_TRUE works only in functions that return void, hence EXPECT_TRUE in this one.
        EXPECT_TRUE (hvx::writeSubPresetFile (actions().writeSubPresetState (filterNodeId, name), file));
        return file;
    }

    // Takes the file name with its extension, unlike save, and writes the text as given, so
    // malformed content can be stored too.
    juce::File write (const juce::String& name, const juce::String& text)
    {
        const auto file = hvx::getUserSubPresetFolder (kind).getChildFile (name);
        file.replaceWithText (text);
        return file;
    }

    // Everything a preset would save. With `plainValues` false a
    // parameter is compared by its normalised value alone, which a round trip through the plain
    // value may move by a rounding step.
    juce::String stateText (bool plainValues = true)
    {
        auto state = processor.getPresetManager()->getPresetActions()->writeAppState();
        // The loop variable is a copy, but copies of a ValueTree refer to the same data, so the
        // removal takes effect in the state being compared.
        if (! plainValues)
            for (auto parameterState : state.getChildWithName ("Parameters"))
                parameterState.removeProperty ("mapped_value", nullptr);
        return state.toXmlString();
    }

    TestProcessor processor;
    // Declared after the processor because it is constructed with its address; it is also
    // destroyed before it.
    HVXMessageListener listener { &processor };
    // Gets one entry for each finished message, so comparing it with a list of one also rules out
    // a second message.
    juce::StringArray finished;
};

TEST_F (SubPresetLoadingTest, SaveThenLoadRestoresTheNodeUnderTheStoredName)
{
    nodeState().setProperty (filterMode, 40, nullptr);
    parameter (cutoffId).setValueNotifyingHost (0.3f);
    parameter (morphId).setValueNotifyingHost (0.6f);
    const auto file = save ("Warm");
    // Taken after saving, so the snapshot already holds the name "Warm" that the load must bring
    // back.
    const auto saved = stateText (false);

    EXPECT_EQ (nodeState()[subPresetName].toString(), "Warm");

    const auto xml = juce::parseXML (file);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "HVXVarnelFilterNode");
    EXPECT_EQ (xml->getChildElement (0)->getTagName(), "Meta");
    EXPECT_EQ (xml->getChildElement (1)->getTagName(), "Node_Properties");
    EXPECT_EQ (xml->getChildElement (2)->getTagName(), "Parameters");
    EXPECT_FALSE (xml->getChildElement (1)->hasAttribute ("Bypassed"));
    EXPECT_EQ (xml->getChildElement (1)->getStringAttribute ("SubPresetName"), "Warm");
    // All eleven parameters are in the file, not just the two changed above.
    EXPECT_EQ (xml->getChildElement (2)->getNumChildElements(), 11);
    EXPECT_NE (xml->getChildElement (2)->getChildByName ("Cutoff"), nullptr);

    // Mode, name, cutoff and morph all move away from the saved values, so each has to be restored
    // by the load.
    nodeState().setProperty (filterMode, 2, nullptr);
    nodeState().setProperty (subPresetName, "Other", nullptr);
    parameter (cutoffId).setValueNotifyingHost (0.8f);
    parameter (morphId).setValueNotifyingHost (0.1f);

    // A renamed file still loads the name stored inside it.
    const auto renamed = file.getSiblingFile ("Renamed.xml");
    ASSERT_TRUE (file.moveFileTo (renamed));
    load (renamed);

    EXPECT_EQ (stateText (false), saved);
    EXPECT_EQ (nodeState()[subPresetName].toString(), "Warm");
    // Exactly one load has finished, and it is reported by its kind rather than by the file or
    // sub-preset name.
    EXPECT_EQ (finished, juce::StringArray (kind));
}

TEST_F (SubPresetLoadingTest, ASubPresetWithAByteOrderMarkLoadsAsWithoutOne)
{
    nodeState().setProperty (filterMode, 40, nullptr);
    parameter (cutoffId).setValueNotifyingHost (0.3f);
    const auto file = save ("Marked");
    const auto saved = stateText (false);

    juce::MemoryBlock content;
    ASSERT_TRUE (file.loadFileAsData (content));
    // These three bytes are the UTF-8 byte order mark. They go in front of the unchanged content,
    // so the mark is the only difference from a file that loads normally.
    juce::MemoryBlock marked ("\xef\xbb\xbf", 3);
    marked.append (content.getData(), content.getSize());
    ASSERT_TRUE (file.replaceWithData (marked.getData(), marked.getSize()));

    nodeState().setProperty (filterMode, 2, nullptr);
    parameter (cutoffId).setValueNotifyingHost (0.8f);
    load (file);

    EXPECT_EQ (stateText (false), saved);
    EXPECT_EQ (finished, juce::StringArray (kind));
}

TEST_F (SubPresetLoadingTest, AFileThatIsNotASubPresetLeavesTheStateByteIdentical)
{
    nodeState().setProperty (filterMode, 33, nullptr);
    // Plain values are compared too: a rejected file must write nothing, so there is no round trip
    // whose rounding would need allowing for.
    const auto before = stateText();

    // Two of the files do not parse as XML, and two are well formed but have a different root
    // element; a complete preset is turned away like the HTML page.
    for (const auto& [name, text] : { std::pair<juce::String, juce::String> { "Garbage.xml", "\xff\xfe garbage <<" },
                                      { "Empty.xml", "" },
                                      { "Preset.xml", "<VarnelFilter><App_State/></VarnelFilter>" },
                                      { "Html.xml", "<html><body/></html>" } })
        load (write (name, text));

    EXPECT_EQ (stateText(), before);
    // A rejected file sends no finished message, so that message stands for success only.
    EXPECT_TRUE (finished.isEmpty());
    // The message loop has to run before the issues are counted; one is expected for each of the
    // four files.
    varnel::test::pumpMessages (20);
    EXPECT_EQ (processor.getActionableIssueManager()->getNumIssues(), 4);
}

// A sub-preset a later version wrote may hold properties this one does not know: they come in as
// their text and go out again with the next save, while the node's own are read into their ranges.
TEST_F (SubPresetLoadingTest, AnUnknownPropertyIsKeptAsItsTextAndSavedAgain)
{
    load (write ("Future.xml", "<HVXVarnelFilterNode><Meta/><Node_Properties FilterMode=\"59\" FollowAttack=\"-3\" "
                               "FutureSetting=\"keepme\" SubPresetName=\"Future\"/><Parameters/></HVXVarnelFilterNode>"));

    EXPECT_TRUE (nodeState()["FutureSetting"].equalsWithSameType ("keepme"));
    EXPECT_TRUE (nodeState()[filterMode].equalsWithSameType (18));
    // Asks only that the -3 was brought above zero, without fixing the value it became.
    EXPECT_GT ((double) nodeState()["FollowAttack"], 0.0);

    // Saving under a new name sends the kept property through the normal writer, which shows that
    // it survives in the file and not just in memory.
    const auto xml = juce::parseXML (save ("Again"));
    ASSERT_NE (xml, nullptr);
    const auto* properties = xml->getChildByName ("Node_Properties");
    ASSERT_NE (properties, nullptr);
    EXPECT_EQ (properties->getStringAttribute ("FutureSetting"), "keepme");
    EXPECT_EQ (properties->getStringAttribute ("FilterMode"), "18");
}

TEST_F (SubPresetLoadingTest, ASubPresetNeverCarriesNorChangesTheBypass)
{
    auto& graph = *processor.getAudioGraphManager();
    // The file holds a FilterMode beside the bypass, so a test can tell a bypass that was ignored
    // from a file that was not loaded.
    const auto withBypass = [&] (bool value) {
        return write ("Bypass " + juce::String ((int) value) + ".xml",
                      "<HVXVarnelFilterNode><Node_Properties FilterMode=\"7\" Bypassed=\"" + juce::String ((int) value)
                          + "\"/></HVXVarnelFilterNode>");
    };

    graph.setNodeBypassed (filterNodeId, true);
    load (withBypass (false));
    EXPECT_TRUE (graph.isNodeBypassed (filterNodeId));
    // Mode 7 has arrived, so the file was applied and its bypass alone was left out. The file has
    // neither "Meta" nor "Parameters", so a load does not need them.
    EXPECT_EQ ((int) nodeState()[filterMode], 7);

    // The opposite direction matters as well: a load that simply forced the node into bypass would
    // pass the first half.
    graph.setNodeBypassed (filterNodeId, false);
    load (withBypass (true));
    EXPECT_FALSE (graph.isNodeBypassed (filterNodeId));

    // A node that never had the property does not get it from a file.
    nodeState().removeProperty (bypassed, nullptr);
    load (withBypass (true));
    EXPECT_FALSE (nodeState().hasProperty (bypassed));
}

TEST_F (SubPresetLoadingTest, LockedValuesAndAMissingSectionKeepTheNodeAsItIs)
{
    nodeState().setProperty (filterMode, 12, nullptr);
    nodeState().setProperty ("FollowRelease", 0.5, nullptr);
    parameter (cutoffId).setValueNotifyingHost (0.3f);
    parameter (morphId).setValueNotifyingHost (0.6f);
    const auto file = save ("Locked");

    nodeState().setProperty (filterMode, 20, nullptr);
    nodeState().setProperty ("FollowRelease", 0.9, nullptr);
    parameter (cutoffId).setValueNotifyingHost (0.7f);
    parameter (morphId).setValueNotifyingHost (0.2f);
    // Both locks are set after the values have moved, so what they protect is 20 and 0.7, not the
    // saved 12 and 0.3.
    processor.getSessionInfo()->setPropertyLocked (filterNodeId, filterMode, true);
    processor.getSessionInfo()->tree.setProperty (HVXSessionInfo::getParameterLockKey (cutoffId), true, nullptr);

    load (file);

    // One locked and one unlocked value of each sort: the mode stays at 20 while FollowRelease
    // returns from 0.9 to 0.5, and the cutoff stays at 0.7 while the morph returns from 0.2 to
    // 0.6.
    EXPECT_EQ ((int) nodeState()[filterMode], 20);
    EXPECT_DOUBLE_EQ ((double) nodeState()["FollowRelease"], 0.5);
    EXPECT_FLOAT_EQ (parameter (cutoffId).getValue(), 0.7f);
    EXPECT_FLOAT_EQ (parameter (morphId).getValue(), 0.6f);

    // Only "Parameters": the node's properties stay, the parameters follow the file.
    const auto propertiesBefore = nodeState().createCopy();
    // Moves the morph off 0.6 again, since the file below asks for that very value.
    parameter (morphId).setValueNotifyingHost (0.2f);
    load (write ("Parameters only.xml", "<HVXVarnelFilterNode><Parameters><Morph mapped_value=\"0.6\"/></Parameters></HVXVarnelFilterNode>"));

    // The comparison needs the deep copy taken above: a plain ValueTree copy would follow the live
    // node and always match.
    EXPECT_TRUE (nodeState().isEquivalentTo (propertiesBefore));
    EXPECT_FLOAT_EQ (parameter (morphId).getPlainValue(), 0.6f);
}

TEST_F (SubPresetLoadingTest, SteppingThroughTheFolderLoadsTheNeighbourAndWraps)
{
    for (const auto& name : { "A", "B", "C" })
    {
        // Ties each name to its own mode, 'A' to 1, 'B' to 2 and 'C' to 3, so a result such as
        // "B2" shows that name and content came from the same file.
        nodeState().setProperty (filterMode, (int) (juce::String (name)[0] - 'A') + 1, nullptr);
        save (name);
    }

    const auto step = [&] (int direction) {
        // The present name is read from the node before the load, which replaces it with the name
        // stored in the neighbour's file. That is how one step leads on to the next.
        const auto present = nodeState()[subPresetName].toString();
        load (hvx::findSteppedSubPreset (hvx::scanPresetFolder (kind), present, direction));
        return nodeState()[subPresetName].toString() + juce::String ((int) nodeState()[filterMode]);
    };

    EXPECT_EQ (step (1), "A1"); // "C" is the present one after saving: next wraps to the first
    EXPECT_EQ (step (1), "B2");
    EXPECT_EQ (step (-1), "A1");
    // Previous from the first sub-preset wraps to the last.
    EXPECT_EQ (step (-1), "C3");
}
} // namespace

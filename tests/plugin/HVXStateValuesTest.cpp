/*
 * Loads edited or malformed saved states into a processor and checks what the filter node holds
 * afterwards and what the next save writes. The helpers take a processor's own state, turn it into
 * XML, set attributes as raw text and frame it again for setStateInformation. Results are read
 * from two sides: nodeState gives the live tree with typed values, while nodeElementOf gives the
 * saved element, where each value is text. One test also loads a preset file from disk, to show
 * that this route ends in the same node state.
 */
#include "foundation/HVXDataFolders.h"
#include "graph/HVXAudioGraphManagerInterface.h"
#include "graph/HVXProcessorNodeBase.h"
#include "params/HVXParameter.h"
#include "params/HVXParameterManagerInterface.h"
#include "plugin/HVXPresetActions.h"
#include "plugin/HVXPresetManagerInterface.h"
#include "support/HostileDocuments.h"
#include "support/StateXml.h"
#include "support/TestProcessor.h"

#include <gtest/gtest.h>

using namespace varnel::test;

namespace
{
// The helper below dereferences what getNode returns for this id without a check, so the id must
// name an existing node.
constexpr int filterNodeId = 3;

juce::MemoryBlock stateOf (juce::AudioProcessor& processor)
{
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    return state;
}

// Returns the node's live tree, not a snapshot: a property set through it changes what the next
// stateOf saves.
juce::ValueTree& nodeState (TestProcessor& processor)
{
    return processor.getAudioGraphManager()->getNode (filterNodeId)->getNodeState();
}

// The processor's own state with node properties set to texts as a file or host would hold them.
juce::MemoryBlock stateWithNodeProperties (TestProcessor& processor, std::initializer_list<std::pair<juce::String, juce::String>> properties)
{
    // Starting from a real state keeps the rest of the document valid, so a changed result can
    // only come from the attributes set here.
    const auto state = stateOf (processor);
    auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
    auto* node = nodeStateOf (*xml);

    // setAttribute replaces an attribute that is already there and adds one that is not, so known
    // and unknown names take the same path.
    for (const auto& [name, text] : properties)
        node->setAttribute (name, text);

    return HostileDocuments::inBinaryFrame (xml->toString (juce::XmlElement::TextFormat().singleLine()));
}

juce::MemoryBlock stateWithNodeProperty (TestProcessor& processor, const juce::String& name, const juce::String& text)
{
    return stateWithNodeProperties (processor, { { name, text } });
}

// The filter node's element of a saved state.
std::unique_ptr<juce::XmlElement> nodeElementOf (const juce::MemoryBlock& state)
{
    auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());

    if (xml == nullptr)
        return nullptr;

    // The found element belongs to the document, which is destroyed on return, so the caller gets
    // a copy of its own.
    auto* node = nodeStateOf (*xml);
    return node != nullptr ? std::make_unique<juce::XmlElement> (*node) : nullptr;
}

} // namespace

// Integers, numbers, flags and names each have their own rule for bad text. A FilterMode of "41.4"
// loses its fraction and becomes 41, but "59" becomes 18 instead of the nearest valid mode.
// FollowRelease "1e9" is held at 1.0, whereas "-inf" gives 0.25. A name of 1000 characters is cut
// to 255.
TEST (StateValues, NodePropertiesAreStoredAsTheirTypeAndRangeWhateverTextTheyCameAs)
{
    struct Case
    {
        const char* property;
        juce::String text;
        juce::var stored;
    };

    // The float literals widened to double are deliberate: (double) 0.005f differs from 0.005 by
    // about 1e-10, enough for the comparison to tell them apart.
    const Case cases[] = {
        { "FilterMode", "41", 41 },
        { "FilterMode", "41.4", 41 },
        { "FilterMode", juce::String::repeatedString ("7", 5000), 18 },
        { "FilterMode", "59", 18 },
        { "FilterMode", "abc", 18 },
        { "OutputLimiterMode", "2", 2 },
        { "OutputLimiterMode", "7", 0 },
        { "FollowAttack", "0.01", 0.01 },
        { "FollowAttack", "nan", (double) 0.005f },
        { "FollowRelease", "1e9", 1.0 },
        { "FollowRelease", "-inf", (double) 0.25f },
        { "LowBandBypass", "0", false },
        { "LowBandBypass", "maybe", true },
        { "InputSendMode", "true", true },
        { "CutoffCurrentMapping", "5", 1 },
        { "CutoffCurrentMapping", "nan", 0 },
        { "SubPresetName", juce::String::repeatedString ("x", 1000), juce::String::repeatedString ("x", 255) },
    };

    for (const auto& c : cases)
    {
        // Only the first 20 characters go into the trace, which keeps the 5000-digit case readable
        // when it fails.
        SCOPED_TRACE (juce::String (c.property) + " = " + c.text.substring (0, 20));

        // A new processor for each case keeps a value left by the case before from passing as the
        // result of this one.
        TestProcessor processor;
        const auto chunk = stateWithNodeProperty (processor, c.property, c.text);
        processor.setStateInformation (chunk.getData(), (int) chunk.getSize());

        const auto stored = nodeState (processor)[c.property];
        EXPECT_EQ (stored, c.stored);
        // Comparing two juce::var values converts between types, so the text "41" equals the
        // integer 41. This second check catches a property that was left as text.
        EXPECT_EQ (stored.isString(), c.stored.isString());
    }
}

// A later version may write properties this one does not know: they are kept as the text they came
// in and saved again, beside the node's own properties, which are still read into their types and
// ranges.
TEST (StateValues, APropertyTheNodeDoesNotKnowIsKeptAsItsTextAndSavedAgain)
{
    TestProcessor processor;
    // "Injected" carries the same 5000 digits that make FilterMode fall back to 18 in the table
    // above. Under an unknown name they must survive in full, without the 255-character cut that
    // SubPresetName gets.
    const auto chunk = stateWithNodeProperties (processor, { { "FutureSetting", "keepme" },
                                                             { "FilterMode", "59" },
                                                             { "FollowRelease", "1e9" },
                                                             { "Injected", juce::String::repeatedString ("9", 5000) } });
    processor.setStateInformation (chunk.getData(), (int) chunk.getSize());

    const auto& state = nodeState (processor);
    // equalsWithSameType also compares the type, so the known properties must be an int and a
    // double here, while the unknown ones must still be strings.
    EXPECT_TRUE (state["FutureSetting"].equalsWithSameType ("keepme"));
    EXPECT_TRUE (state["Injected"].equalsWithSameType (juce::String::repeatedString ("9", 5000)));
    EXPECT_TRUE (state["FilterMode"].equalsWithSameType (18));
    EXPECT_TRUE (state["FollowRelease"].equalsWithSameType (1.0));

    const auto saved = nodeElementOf (stateOf (processor));
    ASSERT_NE (saved, nullptr);
    EXPECT_EQ (saved->getStringAttribute ("FutureSetting"), "keepme");
    // Comparing inside EXPECT_TRUE keeps both 5000-character strings out of the failure message.
    EXPECT_TRUE (saved->getStringAttribute ("Injected") == juce::String::repeatedString ("9", 5000));
    EXPECT_EQ (saved->getStringAttribute ("FilterMode"), "18");
    EXPECT_EQ (saved->getStringAttribute ("FollowRelease"), "1.0");

    // A state that lacks them takes them away again.
    TestProcessor other (processor.getTempDataRoot());
    // The second processor never loaded the extra properties, so its state lacks them while
    // sharing the same data folder.
    const auto plain = stateOf (other);
    processor.setStateInformation (plain.getData(), (int) plain.getSize());
    EXPECT_FALSE (nodeState (processor).hasProperty ("FutureSetting"));
}

// The graph follows the node's "Bypassed" after every load, and the node state holds it from then
// on, also after a state or preset that did not.
TEST (StateValues, ALoadedStateWithoutBypassedLeavesTheNodeStateHoldingIt)
{
    TestProcessor source;
    const auto chunk = stateOf (source);
    // Guards the premise: if a new processor already saved "Bypassed", the checks below would
    // prove nothing about a state without it.
    ASSERT_FALSE (nodeElementOf (chunk)->hasAttribute ("Bypassed"));

    TestProcessor processor;
    processor.setStateInformation (chunk.getData(), (int) chunk.getSize());
    EXPECT_TRUE (nodeState (processor)["Bypassed"].equalsWithSameType (false));
    // The default "absent" separates a missing attribute from one that is present, and false is
    // saved as "0".
    EXPECT_EQ (nodeElementOf (stateOf (processor))->getStringAttribute ("Bypassed", "absent"), "0");

    const auto preset = hvx::getPresetsFolder().getChildFile ("Pack/No bypass.xml");
    ASSERT_TRUE (preset.getParentDirectory().createDirectory().wasOk());
    ASSERT_TRUE (preset.replaceWithText (
        "<VarnelFilter><Meta VERSION=\"1.4.0\"/><App_State><Node_Properties><HVXVarnelFilterNode_Main FilterMode=\"7\"/>"
        "</Node_Properties></App_State></VarnelFilter>"));
    // Sharing the data root keeps this processor in the folder tree where the preset was just
    // written; being new, it has no "Bypassed" from an earlier load.
    TestProcessor fresh (processor.getTempDataRoot());
    ASSERT_FALSE (nodeState (fresh).hasProperty ("Bypassed"));
    fresh.getPresetManager()->getPresetActions()->loadDiskBasedPresetFile (preset, "Pack");
    EXPECT_TRUE (nodeState (fresh)["Bypassed"].equalsWithSameType (false));
    // Shows that the preset was really applied, since its FilterMode of 7 has arrived.
    EXPECT_EQ ((int) nodeState (fresh)["FilterMode"], 7);
}

// One processor takes all three bad documents in turn, each followed by the good state, so
// anything a bad one leaves behind would have to be overwritten by that reload.
TEST (StateValues, AGoodStateAfterABadOneRestoresExactly)
{
    TestProcessor processor;

    // The values run from 0.1 to 0.8 in steps of 0.07, all different and inside the normalised
    // range, so a parameter that was reset or swapped with another shows.
    for (int i = 0; i < 11; ++i)
        processor.getParameterManager()->getParameter (i)->setValueNotifyingHost (0.1f + 0.07f * (float) i);

    nodeState (processor).setProperty ("FilterMode", 41, nullptr);
    const auto good = stateOf (processor);
    // The reference is taken after one load of the good state, because loading adds to the node
    // state: "Bypassed", for example, is held only from then on.
    processor.setStateInformation (good.getData(), (int) good.getSize());
    const auto restored = stateOf (processor);

    // The first has an unreadable version and an empty state, the second a node with few
    // properties and a "nan" mode, the third non-finite parameter values and global settings out
    // of range.
    const juce::String bad[] = {
        R"(<VarnelFilter><Meta VERSION="garbage"/><App_State/></VarnelFilter>)",
        R"(<VarnelFilter><Meta VERSION="1.4.0"/><App_State><Node_Properties><HVXVarnelFilterNode_Main CutoffCurrentMapping="1" FilterMode="nan" Extra="1"/></Node_Properties></App_State><SessionInfo/></VarnelFilter>)",
        R"(<VarnelFilter><App_State><Parameters><HVXVarnelFilterNode_Main_Cutoff mapped_value="inf"/><HVXVarnelFilterNode_Main_Morph mapped_value="nan"/></Parameters><Global_Properties OversamplingFactor="9" InternalBlockSize="-4"/></App_State></VarnelFilter>)",
    };

    for (const auto& text : bad)
    {
        SCOPED_TRACE (text);
        const auto chunk = HostileDocuments::inBinaryFrame (text);
        processor.setStateInformation (chunk.getData(), (int) chunk.getSize());
        processor.setStateInformation (good.getData(), (int) good.getSize());
        EXPECT_EQ (stateOf (processor).toString(), restored.toString());
    }
}

#include "graph/HVXAudioGraphManagerInterface.h"
#include "graph/HVXProcessorNodeBase.h"
#include "params/HVXParameter.h"
#include "params/HVXParameterManagerInterface.h"
#include "support/HostileDocuments.h"
#include "support/TestProcessor.h"

#include <gtest/gtest.h>

using namespace varnel::test;

namespace
{
constexpr int filterNodeId = 3;

juce::MemoryBlock stateOf (juce::AudioProcessor& processor)
{
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    return state;
}

juce::ValueTree& nodeState (TestProcessor& processor)
{
    return processor.getAudioGraphManager()->getNode (filterNodeId)->getNodeState();
}

// The processor's own state with one node property set to `text` as a file or host would hold it.
juce::MemoryBlock stateWithNodeProperty (TestProcessor& processor, const juce::String& name, const juce::String& text)
{
    const auto state = stateOf (processor);
    auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
    auto* node = xml->getChildByName ("App_State")->getChildByName ("Node_Properties")->getChildByName ("HVXVarnelFilterNode_Main");
    node->setAttribute (name, text);
    return HostileDocuments::inBinaryFrame (xml->toString (juce::XmlElement::TextFormat().singleLine()));
}
} // namespace

TEST (StateValues, NodePropertiesAreStoredAsTheirTypeAndRangeWhateverTextTheyCameAs)
{
    struct Case
    {
        const char* property;
        juce::String text;
        juce::var stored;
    };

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
        SCOPED_TRACE (juce::String (c.property) + " = " + c.text.substring (0, 20));

        TestProcessor processor;
        const auto chunk = stateWithNodeProperty (processor, c.property, c.text);
        processor.setStateInformation (chunk.getData(), (int) chunk.getSize());

        const auto stored = nodeState (processor)[c.property];
        EXPECT_EQ (stored, c.stored);
        EXPECT_EQ (stored.isString(), c.stored.isString());
    }
}

TEST (StateValues, APropertyTheNodeDoesNotHaveIsNotKept)
{
    TestProcessor processor;
    const auto chunk = stateWithNodeProperty (processor, "Injected", juce::String::repeatedString ("9", 5000));
    processor.setStateInformation (chunk.getData(), (int) chunk.getSize());

    EXPECT_FALSE (nodeState (processor).hasProperty ("Injected"));
    EXPECT_FALSE (stateOf (processor).toString().contains ("Injected"));
}

TEST (StateValues, AGoodStateAfterABadOneRestoresExactly)
{
    TestProcessor processor;

    for (int i = 0; i < 11; ++i)
        processor.getParameterManager()->getParameter (i)->setValueNotifyingHost (0.1f + 0.07f * (float) i);

    nodeState (processor).setProperty ("FilterMode", 41, nullptr);
    const auto good = stateOf (processor);
    processor.setStateInformation (good.getData(), (int) good.getSize());
    const auto restored = stateOf (processor);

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

/*
 * Checks the filter processor from the host's side and from the inside: identity, bus layouts,
 * parameter ids, internal graph, saved state and audio processing. The tests that build a
 * TestProcessor each make their own. FilterNodeParameterIds serves as the reference order, and the
 * host's list and the parameter manager have to agree with it index by index. Ids that depend on
 * the wrapper need its type set before the processor is constructed.
 */
#include "foundation/HVXSharedVocabulary.h"
#include "graph/HVXAudioGraphManager.h"
#include "params/HVXModulationManager.h"
#include "params/HVXParameter.h"
#include "params/HVXParameterManagerInterface.h"
#include "plugin/HVXProcessorOverrides.h"
#include "plugin/HVXVarnelFilterNode.h"
#include "support/AllocationCounter.h"
#include "support/AudioTestHelpers.h"
#include "support/TestProcessor.h"

#include <gtest/gtest.h>

using namespace varnel::test;

namespace
{
using Layout = juce::AudioProcessor::BusesLayout;

Layout makeLayout (juce::AudioChannelSet in, juce::AudioChannelSet out)
{
    Layout layout;
    if (! in.isDisabled())
        layout.inputBuses.add (in);
    layout.outputBuses.add (out);
    return layout;
}

// Builds the next processor as if the given plug-in wrapper created it.
class ScopedWrapperType
{
public:
    // JUCE reads this type when a processor is constructed, so the guard has to exist before the
    // processor. Setting it later does not change one already built.
    explicit ScopedWrapperType (juce::AudioProcessor::WrapperType type) { juce::AudioProcessor::setTypeOfNextNewPlugin (type); }
    // Without the reset, processors built by later tests would take this wrapper type too.
    ~ScopedWrapperType() { juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined); }
};

// Walks from the last character to the first, so "abc" gives "cba" and an empty text skips the
// loop. The tests use it to work out expected ids apart from the code under test.
juce::String reversed (const juce::String& text)
{
    juce::String result;
    for (int i = text.length(); --i >= 0;)
        result += juce::String::charToString (text[i]);
    return result;
}
} // namespace

TEST (VarnelFilterAudioProcessor, AnswersTheProductIdentity)
{
    TestProcessor processor;
    EXPECT_EQ (processor.getName(), "Varnel Filter");
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_NE (dynamic_cast<juce::VST3ClientExtensions*> (&processor), nullptr);

    // The identity every wrapper hands over.
    EXPECT_STREQ (JucePlugin_Manufacturer, "Halvane");
    EXPECT_EQ (JucePlugin_ManufacturerCode, 0x48616c76); // "Halv"
    // Each byte is one ASCII letter, highest byte first: 0x56 V, 0x52 R, 0x4e N, 0x58 X. Hosts
    // recognise a plug-in by such codes, so a change can keep saved sessions from finding it.
    EXPECT_EQ (JucePlugin_PluginCode, 0x56524e58);       // "VRNX"
    EXPECT_STREQ (JucePlugin_VersionString, "1.4.0");

    // One program, "None", that the host can neither switch nor rename.
    EXPECT_EQ (processor.getNumPrograms(), 1);
    // Both calls come before the checks, which then show that neither took effect.
    processor.setCurrentProgram (3);
    processor.changeProgramName (0, "Mine");
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), "None");
    EXPECT_EQ (processor.getProgramName (7), "None");

    // Stereo main buses, enabled.
    ASSERT_EQ (processor.getBusCount (true), 1);
    ASSERT_EQ (processor.getBusCount (false), 1);
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (processor.getChannelCountOfBus (true, 0), 2);
    EXPECT_EQ (processor.getChannelCountOfBus (false, 0), 2);
}

TEST (VarnelFilterAudioProcessor, AcceptsMonoOrStereoInWithStereoOutOnly)
{
    const auto mono = juce::AudioChannelSet::mono();
    const auto stereo = juce::AudioChannelSet::stereo();
    const auto none = juce::AudioChannelSet::disabled();

    const struct
    {
        Layout layout;
        bool supported;
    } cases[] = {
        { makeLayout (mono, stereo), true },
        { makeLayout (stereo, stereo), true },
        { makeLayout (stereo, mono), false },
        { makeLayout (none, stereo), false },
        { makeLayout (juce::AudioChannelSet::create5point1(), stereo), false },
        { makeLayout (stereo, juce::AudioChannelSet::create5point1()), false },
    };

    TestProcessor processor;
    for (const auto& c : cases)
        EXPECT_EQ (processor.isBusesLayoutSupported (c.layout), c.supported);

    // A default layout has neither an input nor an output bus, so the answer may not rest on a
    // first bus being there.
    EXPECT_FALSE (processor.isBusesLayoutSupported (Layout {}));
}

// JUCE marks getParameterID (int) as deprecated. The matching end macro has to stay behind the
// last call to it in this test.
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

TEST (VarnelFilterAudioProcessor, ParameterIdentifiersPerWrapper)
{
    {
        TestProcessor processor;
        EXPECT_EQ (processor.getParameterID (3), "HVXVarnelFilterNode_Main_Cutoff");

        for (int index = 0; index < 11; ++index)
            EXPECT_EQ (processor.getParameterID (index), FilterNodeParameterIds[index]);

        // An index outside 0 to 10 gives the index itself as text.
        EXPECT_EQ (processor.getParameterID (11), "11");
        EXPECT_EQ (processor.getParameterID (-1), "-1");
    }

    const ScopedWrapperType aax (juce::AudioProcessor::wrapperType_AAX);
    TestProcessor processor;
    ASSERT_EQ (processor.wrapperType, juce::AudioProcessor::wrapperType_AAX);

    // 31 characters: handed over whole, reversed.
    EXPECT_EQ (processor.getParameterID (3), reversed ("HVXVarnelFilterNode_Main_Cutoff"));

    // Longer ones keep their last 31 characters, so every short name survives and all differ.
    EXPECT_EQ (processor.getParameterID (4), reversed (juce::String ("HVXVarnelFilterNode_Main_NormResonance").getLastCharacters (31)));
    // HVXVarnelFilterNode_Main_NormResonance has 38 characters. Keeping the last 31 drops the
    // leading "HVXVarn", and the reversal then puts the distinguishing end first.
    EXPECT_TRUE (processor.getParameterID (4).startsWith ("ecnanoseRmroN_"));

    juce::StringArray ids;
    for (int index = 0; index < 11; ++index)
    {
        // For index 3 the text after the last underscore is "Cutoff", so the id has to start with
        // "ffotuC". A repeated id is not added to the list, so the final count of 11 proves that
        // all differ.
        const auto id = processor.getParameterID (index);
        EXPECT_LE (id.length(), 31);
        EXPECT_TRUE (id.startsWith (reversed (FilterNodeParameterIds[index].fromLastOccurrenceOf ("_", false, false)))) << id;
        ids.addIfNotAlreadyThere (id);
    }
    EXPECT_EQ (ids.size(), 11);
    EXPECT_EQ (processor.getParameterID (11), "11");
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE

TEST (VarnelFilterAudioProcessor, HostParameterIdRule)
{
    using Overrides = HVXProcessorOverrides;
    const juce::String longId = "abcdefghijklmnopqrstuvwxyz0123456789";

    EXPECT_EQ (Overrides::hostParameterId (longId, juce::AudioProcessor::wrapperType_VST3), longId);
    EXPECT_EQ (Overrides::hostParameterId (longId, juce::AudioProcessor::wrapperType_VST), longId);
    // Of the 36 characters the last 31 remain, from f to 9, and are then reversed; "abcde" is
    // lost. A short id such as "abc" is only reversed.
    EXPECT_EQ (Overrides::hostParameterId (longId, juce::AudioProcessor::wrapperType_AAX), "9876543210zyxwvutsrqponmlkjihgf");
    EXPECT_EQ (Overrides::hostParameterId ("abc", juce::AudioProcessor::wrapperType_AAX), "cba");
    EXPECT_EQ (Overrides::hostParameterId ({}, juce::AudioProcessor::wrapperType_AAX), "");
}

TEST (VarnelFilterAudioProcessor, EveryHostParameterIsTheParameterManagersAtItsIndex)
{
    TestProcessor processor;
    ASSERT_EQ (processor.getParameters().size(), 11);

    for (int index = 0; index < 11; ++index)
    {
        auto* parameter = dynamic_cast<HVXParameter*> (processor.getParameters()[index]);
        ASSERT_NE (parameter, nullptr);
        EXPECT_EQ (parameter->getParameterIndex(), index);
        EXPECT_EQ (parameter->getParameterID(), FilterNodeParameterIds[index]);
        // Pointers are compared, so lookup by index and by id must both return the very object the
        // host holds, not an equal copy.
        EXPECT_EQ (processor.getParameterManager()->getParameter (index), parameter);
        EXPECT_EQ (processor.getParameterManager()->getParameter (FilterNodeParameterIds[index]), parameter);
    }
}

TEST (VarnelFilterAudioProcessor, BuildsItsInternalGraph)
{
    TestProcessor processor;
    auto& graph = *processor.getAudioGraphManagerObject();
    ASSERT_EQ (processor.getAudioGraphManager(), &graph);

    // Five nodes by id; the filter node is the one node of the plug-in's own.
    ASSERT_EQ (graph.getNodes().size(), 5);
    for (juce::uint32 id = 1; id <= 5; ++id)
        EXPECT_NE (graph.getNodeForId (id), nullptr) << id;

    auto* filterNode = dynamic_cast<HVXVarnelFilterNode*> (graph.getNode (3));
    ASSERT_NE (filterNode, nullptr);
    EXPECT_EQ (graph.getProcessorNodes(), juce::Array<HVXProcessorNodeBase*> { filterNode });

    // Audio 1 -> 3 -> 4 on both channels, no MIDI connection.
    using Connection = HalvaneAudio::AudioProcessorGraph::Connection;
    // Each entry reads source node, source channel, destination node, destination channel.
    // Comparing the whole vector fixes the order and rules out further links, so nodes 2 and 5
    // exist but are connected to nothing.
    EXPECT_EQ (graph.getConnections(), (std::vector<Connection> { { 1, 0, 3, 0 }, { 1, 1, 3, 1 }, { 3, 0, 4, 0 }, { 3, 1, 4, 1 } }));

    // Its own rate and block size until the host prepares the processor.
    EXPECT_EQ (graph.getSampleRate(), 44100.0);
    EXPECT_EQ (graph.getBlockSize(), 512);
    EXPECT_EQ (graph.getTotalNumInputChannels(), 2);
    EXPECT_EQ (graph.getTotalNumOutputChannels(), 2);

    // The eleven host parameters are the node's, and the node's state is the parameter manager's
    // way to its properties.
    auto* parameters = processor.getParameterManager();
    for (int index = 0; index < 11; ++index)
    {
        EXPECT_EQ (filterNode->getParameterHandler().getParameter (index), parameters->getParameter (index));
        EXPECT_EQ (filterNode->getParameterHandler().getParameter (index), processor.getParameters()[index]);
    }

    auto& nodeState = filterNode->getNodeState();
    // The type name is the front part of the parameter ids: with "_Cutoff" added it gives the id
    // at index 3.
    EXPECT_EQ (nodeState.getType().toString(), "HVXVarnelFilterNode_Main");
    EXPECT_EQ (nodeState["SubPresetName"].toString(), "DEFAULT");
    // A property that is not there would convert to 0, so 18 shows that the mode was set.
    EXPECT_EQ ((int) nodeState[NodePropertyIds::filterMode], 18);
    EXPECT_EQ ((int) nodeState[NodePropertyIds::cutoffCurrentMapping], 0);
    EXPECT_EQ (&parameters->getNodeValueTree (3), &nodeState);

    // The modulation framework sees the graph, which holds no modulator.
    auto* modulation = processor.getModulationManager();
    ASSERT_NE (modulation->getRouting(), nullptr);
    for (int index = 0; index < 11; ++index)
        EXPECT_FALSE (modulation->canConnect (index, 0)) << index;
}

TEST (VarnelFilterAudioProcessor, StateIsBinaryXmlOfTheProductRoot)
{
    TestProcessor processor;
    juce::MemoryBlock state;
    processor.getStateInformation (state);

    ASSERT_GE (state.getSize(), 8u);
    EXPECT_EQ (juce::String (static_cast<const char*> (state.getData()), 4), "VC2!");

    auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("VarnelFilter"));

    // Bytes that are not a state change nothing and do not crash.
    const char garbage[] = "not a state at all";
    // sizeof counts the closing zero, so 19 bytes go in, more than the eight-byte header of a real
    // state. The null call after it offers no bytes to look at.
    processor.setStateInformation (garbage, (int) sizeof (garbage));
    processor.setStateInformation (nullptr, 0);
}

TEST (VarnelFilterAudioProcessor, ProcessesStereoAudioWithoutAllocating)
{
    constexpr double rate = 48000.0;
    TestProcessor processor;
    processor.setPlayConfigDetails (2, 2, rate, 512);
    processor.prepareToPlay (rate, 512);

    juce::AudioBuffer<float> buffer (2, 4096);
    fillSine (buffer, rate, 1000.0, 0.5f);
    juce::MidiBuffer midi;

    {
        ScopedAllocationCounter counter;
        for (int start = 0; start < buffer.getNumSamples(); start += 512)
        {
            // Refers to 512 samples of buffer without copying, so the results stay in buffer for
            // the checks after the loop. Its construction is counted as well.
            juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), 2, start, 512);
            processor.processBlock (block, midi);
        }
        EXPECT_EQ (counter.getCount(), 0u);
    }

    for (int channel = 0; channel < 2; ++channel)
    {
        const auto* samples = buffer.getReadPointer (channel);
        // An infinite sample could pass the level check alone, so the samples are tested for that
        // first. The input sine has an RMS near -9 dB; the -40 dB bound leaves room for the
        // filter's effect and still catches silence.
        EXPECT_TRUE (std::all_of (samples, samples + buffer.getNumSamples(), [] (float x) { return std::isfinite (x); }));
        EXPECT_GT (rmsDb (samples, buffer.getNumSamples()), -40.0);
    }
}

/*
 * Runs a parameter manager inside a test processor and checks how it saves, restores and modulates
 * parameter values. The restore tests build a small tree with stateWith(), pass it to setState()
 * or setNodeState() and read the parameter back, while HostListener counts the messages that reach
 * the host. Passing true as the second argument of setState() both ignores locks and keeps the
 * host from being told. The last test swaps the processor's graph for FakeNodeLookup, which
 * supplies modulation offsets and node trees.
 */
#include "foundation/HVXSessionInfo.h"
#include "foundation/HVXSharedVocabulary.h"
#include "params/HVXParameter.h"
#include "params/HVXParameterManager.h"
#include "support/TestProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace varnel::test;

namespace
{
constexpr int filterNodeId = 3;
// These indexes must follow the order of FilterNodeParameterIds, because the tests use them for
// parameters, for children of a saved state and for modulation offsets alike.
constexpr int inputGain = 0;
constexpr int cutoff = 3;
constexpr int resonance = 4;
constexpr int spread = 5;

// Whole states name their children by these full identifiers, node states by the short form such
// as "Cutoff". A child named in the other form is ignored.
const juce::String cutoffId = "HVXVarnelFilterNode_Main_Cutoff";
const juce::String resonanceId = "HVXVarnelFilterNode_Main_NormResonance";

// Counts what the host hears: JUCE's value-changed messages of each host parameter.
struct HostListener : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override { ++changes[index]; }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    int total() const
    {
        auto sum = 0;
        for (const auto& [index, count] : changes)
            sum += count;
        return sum;
    }

    // Reading an index that was never reported inserts a count of 0, which leaves total()
    // unchanged.
    std::map<int, int> changes;
};

// Builds a state with a single child. A void mappedValue leaves the property out altogether, which
// is how the tests restore a child without a value. For setNodeState() the same shape is used with
// a short identifier.
juce::ValueTree stateWith (const juce::String& childType, const juce::var& mappedValue)
{
    juce::ValueTree child { juce::Identifier (childType) };

    if (! mappedValue.isVoid())
        child.setProperty (ParameterStateKeys::mappedValue, mappedValue, nullptr);

    juce::ValueTree state { HVXParameterManager::stateType };
    state.appendChild (child, nullptr);
    return state;
}

class ParameterManagerTest : public ::testing::Test
{
protected:
    void SetUp() override { processor.addListener (&host); }
    // The host is declared after the processor and so destroyed before it; it has to be removed
    // here, or the processor would keep a pointer to a dead listener.
    void TearDown() override { processor.removeListener (&host); }

    HVXParameter& parameter (int index) { return *manager.getParameter (index); }
    float plain (int index) { return parameter (index).getPlainValue(); }

    // A lock is a property of the session tree and not of the parameter. Passing false leaves the
    // property in place with the value false, which is a different case from having no property.
    void lock (const juce::String& parameterId, bool locked)
    {
        processor.getSessionInfo()->tree.setProperty (HVXSessionInfo::getParameterLockKey (parameterId), locked, nullptr);
    }

    // The processor has to come first, since the manager reference below is initialised from it.
    TestProcessor processor;
    HVXParameterManager& manager { processor.getParameterManagerObject() };
    HostListener host;
};

// A graph stand-in that knows node 3 with its state tree and modulation offsets.
struct FakeNodeLookup : HVXParameterNodeLookup
{
    // Hands out a pointer to its own member, so the fake must live for as long as the manager may
    // ask it. Other nodes get null.
    juce::ValueTree* findNodeValueTree (int nodeId) override { return nodeId == filterNodeId ? &nodeState : nullptr; }

    float getModulationOffset (int nodeId, int parameterIndex) override
    {
        // Only node 3 reaches the array; an index outside 0..10 makes at() throw instead of
        // reading past the end.
        return nodeId == filterNodeId ? offsets.at ((size_t) parameterIndex) : 0.0f;
    }

    juce::ValueTree nodeState { "HVXVarnelFilterNode_Main" };
    std::array<float, 11> offsets {};
};
} // namespace

TEST_F (ParameterManagerTest, FindsEveryHostParameterByIndexAndIdentifier)
{
    ASSERT_EQ (manager.getNumParameters(), 11);
    ASSERT_EQ (processor.getParameters().size(), 11);

    for (int index = 0; index < 11; ++index)
    {
        auto* byIndex = manager.getParameter (index);
        ASSERT_NE (byIndex, nullptr);
        // Pointers are compared, so the manager must return the very objects the host sees, in the
        // same order, and not copies with equal values.
        EXPECT_EQ (byIndex, processor.getParameters()[index]);
        EXPECT_EQ (byIndex->getParameterIndex(), index);
        EXPECT_EQ (manager.getParameter (FilterNodeParameterIds[index]), byIndex);
        EXPECT_EQ (byIndex->getDefinition().parameterIndex, index);
    }

    // Unknown indexes and identifiers give null. The short form "Cutoff" is unknown here too,
    // since this lookup takes full identifiers only.
    EXPECT_EQ (manager.getParameter (-1), nullptr);
    EXPECT_EQ (manager.getParameter (11), nullptr);
    EXPECT_EQ (manager.getParameter ("HVXVarnelFilterNode_Main_Missing"), nullptr);
    EXPECT_EQ (manager.getParameter ("Cutoff"), nullptr);
    EXPECT_EQ (manager.getParameter (juce::String()), nullptr);
}

TEST_F (ParameterManagerTest, StateOfAFreshInstance)
{
    const auto state = manager.getState();
    EXPECT_EQ (state.getType(), juce::Identifier ("Parameters"));
    EXPECT_EQ (state.getNumProperties(), 0);
    ASSERT_EQ (state.getNumChildren(), 11);

    for (int index = 0; index < 11; ++index)
        EXPECT_EQ (state.getChild (index).getType().toString(), FilterNodeParameterIds[index]);

    const auto input = state.getChild (inputGain);
    // The range is -60..12 dB, so 0 dB sits at 60 / 72, about 0.8333. The value passes through
    // float before it is stored, and the expected number needs the same rounding for an exact
    // match.
    EXPECT_EQ ((double) input[ParameterStateKeys::unmappedValue], (double) (float) (60.0 / 72.0));
    EXPECT_EQ ((double) input[ParameterStateKeys::mappedValue], 0.0);
    EXPECT_EQ ((double) state.getChild (cutoff)[ParameterStateKeys::mappedValue], 2500.0);
    EXPECT_EQ ((double) state.getChild (resonance)[ParameterStateKeys::mappedValue], (double) 0.25f);
}

TEST_F (ParameterManagerTest, StateRoundTripThroughXmlText)
{
    // Input gain and cutoff are moved off their defaults, so a restore that did nothing would
    // leave the new instance with different values.
    parameter (inputGain).setValue (0.25f);
    parameter (cutoff).setValue (0.5f);
    parameter (spread).setValue (0.9f);

    // Going through text turns the numbers into strings, so the restore has to parse them as it
    // would from a saved file.
    const auto xmlText = manager.getState().toXmlString();

    TestProcessor other (processor.getTempDataRoot());
    auto& restored = other.getParameterManagerObject();
    restored.setState (juce::ValueTree::fromXml (xmlText), true);

    for (int index = 0; index < 11; ++index)
    {
        SCOPED_TRACE (index);
        EXPECT_NEAR (restored.getParameter (index)->getValue(), parameter (index).getValue(), 1.0e-6f);
        // The plain value is recomputed from the normalised one, so 0 dB may come back a hair off.
        EXPECT_NEAR (restored.getParameter (index)->getPlainValue(), plain (index), 1.0e-5f * std::max (1.0f, std::abs (plain (index))));
    }
}

TEST_F (ParameterManagerTest, RestoredValuesAreClampedToTheCurrentRange)
{
    struct Case
    {
        int index;
        juce::var mappedValue;
        float expectedPlain;
    };

    // A missing value counts as 0 and is then clamped like any other: 0 lies below cutoff's 20 Hz
    // and becomes 20, but it is inside input gain's range and stays 0 dB.
    const Case cases[] = {
        { cutoff, 50000.0, 20000.0f },
        { cutoff, -5.0, 20.0f },
        { cutoff, "1000", 1000.0f }, // attributes read from a file are text
        { inputGain, 100.0, 12.0f },
        { inputGain, -1000.0, -60.0f },
        { spread, -0.5, -0.5f },
        { cutoff, juce::var(), 20.0f }, // no "mapped_value" reads as 0
        { inputGain, juce::var(), 0.0f },
        { cutoff, std::numeric_limits<double>::max(), 20000.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.mappedValue.toString());
        manager.setState (stateWith (FilterNodeParameterIds[c.index], c.mappedValue), false);
        // The tolerance grows with the expected value, about 0.2 at 20000. The fixed part keeps it
        // above zero where 0 dB is expected.
        EXPECT_NEAR (plain (c.index), c.expectedPlain, std::abs (c.expectedPlain) * 1.0e-5f + 1.0e-5f);
    }
}

TEST_F (ParameterManagerTest, NaNGivesTheDefaultAndInfinitiesClampToTheRangeEnds)
{
    // Read before any restore and kept in normalised form, because the cases below compare
    // getValue() and not the plain value.
    const auto cutoffDefault = parameter (cutoff).getDefaultValue();

    struct Case
    {
        juce::var value;
        float expectedNormalised;
    };

    // NaN cannot be clamped, as every comparison with it is false, so it falls back to the
    // default. Infinities do compare and end at 0 or 1. The 5000 nines exceed the range of double
    // and so count as positive infinity.
    const Case cases[] = {
        { std::numeric_limits<double>::quiet_NaN(), cutoffDefault },
        { "nan", cutoffDefault },
        { "-nan", cutoffDefault },
        { "nanx", cutoffDefault }, // JUCE reads the NaN it starts with
        { std::numeric_limits<double>::infinity(), 1.0f },
        { "inf", 1.0f },
        { juce::String::repeatedString ("9", 5000), 1.0f },
        { -std::numeric_limits<double>::infinity(), 0.0f },
        { "-inf", 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.value.toString().substring (0, 20));

        // The other children of the same tree still apply.
        auto state = stateWith (cutoffId, c.value);
        // A ValueTree child can have only one parent, so the child is copied before it joins the
        // second tree.
        state.appendChild (stateWith (FilterNodeParameterIds[inputGain], 6.0).getChild (0).createCopy(), nullptr);

        for (const auto ignoreLocks : { false, true })
        {
            // Both parameters are reset on each pass, so a value left by the previous pass cannot
            // satisfy the checks.
            parameter (cutoff).setValue (0.4f);
            parameter (inputGain).setValue (0.6f);
            manager.setState (state, ignoreLocks);

            EXPECT_FLOAT_EQ (parameter (cutoff).getValue(), c.expectedNormalised);
            EXPECT_TRUE (std::isfinite (plain (cutoff)));
            EXPECT_FLOAT_EQ (plain (inputGain), 6.0f);
        }

        parameter (cutoff).setValue (0.4f);
        // The node path takes the short identifier but must treat NaN and infinity in the same
        // way.
        manager.setNodeState (stateWith ("Cutoff", c.value), filterNodeId);
        EXPECT_FLOAT_EQ (parameter (cutoff).getValue(), c.expectedNormalised);
    }
}

TEST_F (ParameterManagerTest, TextIsReadAsJuceReadsANumberThenClamped)
{
    struct Case
    {
        const char* text;
        float expectedPlain;
    };

    // Cutoff's range is 20..20000 Hz and its default 2500 Hz: text that reads as no number at all
    // reads as 0, which clamps to 20, never the default.
    const Case cases[] = {
        { "632abc", 632 },
        { "5e3xyz", 5000 },
        { "25000 Hz", 20000 },
        { " 1000", 1000 },
        { "1000 ", 1000 },
        { "0x10", 20 },
        { "", 20 },
        { "abc", 20 },
        { "--5", 20 },
        { "+-1", 20 },
        { ".", 20 },
        { "1000e", 1000 },
        { "1000.5.3", 1000.5f },
        { "632", 632 },
        { "1e3", 1000 },
        { "1.5E+3", 1500 },
        { "+700", 700 },
        { "700.", 700 },
        { "-5", 20 },
        { ".5e4", 5000 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);

        // In the whole state and in one node's state alike; the other children still apply.
        for (const auto wholeState : { true, false })
        {
            // The identifiers have to match the call made below: full ones for the whole state,
            // short ones for the node state.
            auto state = stateWith (wholeState ? cutoffId : "Cutoff", juce::String (c.text));
            state.appendChild (stateWith (wholeState ? FilterNodeParameterIds[inputGain] : "InputGain", 6.0).getChild (0).createCopy(), nullptr);

            parameter (cutoff).setValue (0.4f);
            parameter (inputGain).setValue (0.6f);

            if (wholeState)
                manager.setState (state, false);
            else
                manager.setNodeState (state, filterNodeId);

            EXPECT_NEAR (plain (cutoff), c.expectedPlain, c.expectedPlain * 1.0e-5f);
            EXPECT_FLOAT_EQ (plain (inputGain), 6.0f);
        }
    }
}

// Children are applied in tree order, so a later child overwrites an earlier one with the same
// name: 1000 and then 5000 leaves 5000.
TEST_F (ParameterManagerTest, AParameterNamedTwiceTakesItsLastValue)
{
    auto state = stateWith (cutoffId, 1000.0);
    state.appendChild (stateWith (cutoffId, 5000.0).getChild (0).createCopy(), nullptr);
    manager.setState (state, true);
    EXPECT_NEAR (plain (cutoff), 5000.0f, 0.01f);

    auto nodeState = stateWith ("Cutoff", 2000.0);
    nodeState.appendChild (stateWith ("Cutoff", 300.0).getChild (0).createCopy(), nullptr);
    manager.setNodeState (nodeState, filterNodeId);
    EXPECT_NEAR (plain (cutoff), 300.0f, 0.01f);
}

TEST_F (ParameterManagerTest, TheHostIsToldOnlyOfChangedValues)
{
    manager.setState (stateWith (cutoffId, 1000.0), false);
    EXPECT_EQ (host.changes[cutoff], 1);
    EXPECT_FLOAT_EQ (plain (cutoff), 1000.0f);

    // The same value again is set without a message.
    manager.setState (stateWith (cutoffId, 1000.0), false);
    EXPECT_EQ (host.changes[cutoff], 1);

    // Restoring the host's own state tells it nothing.
    manager.setState (stateWith (cutoffId, 5000.0), true);
    EXPECT_EQ (host.changes[cutoff], 1);
    EXPECT_FLOAT_EQ (plain (cutoff), 5000.0f);

    // The sum covers all parameters, so it also shows that those the state did not name sent no
    // message.
    EXPECT_EQ (host.total(), 1);
}

TEST_F (ParameterManagerTest, LockedParametersKeepTheirValueUnlessLocksAreIgnored)
{
    lock (cutoffId, true);
    // Kept in normalised form and compared exactly, since a locked parameter must not be written
    // at all, not even with a value that went through the mapping and back.
    const auto before = parameter (cutoff).getValue();

    auto state = stateWith (cutoffId, 440.0);
    state.appendChild (stateWith (resonanceId, 0.75).getChild (0).createCopy(), nullptr);

    manager.setState (state, false);
    EXPECT_EQ (parameter (cutoff).getValue(), before);
    // A lock holds back its own parameter only; the unlocked one in the same tree is still
    // restored.
    EXPECT_FLOAT_EQ (plain (resonance), 0.75f);
    EXPECT_EQ (host.changes[cutoff], 0);

    manager.setNodeState (stateWith ("Cutoff", 440.0), filterNodeId);
    EXPECT_EQ (parameter (cutoff).getValue(), before);

    // Ignoring locks writes the value although the lock is still set, and the host's count stays
    // at 0 because this call is also the silent one.
    manager.setState (state, true);
    EXPECT_NEAR (plain (cutoff), 440.0f, 0.01f);
    EXPECT_EQ (host.changes[cutoff], 0);

    // A lock property that is false, or absent, does not lock.
    lock (cutoffId, false);
    manager.setState (stateWith (cutoffId, 880.0), false);
    EXPECT_NEAR (plain (cutoff), 880.0f, 0.01f);
    EXPECT_EQ (host.changes[cutoff], 1);
}

TEST_F (ParameterManagerTest, NodeStateIsKeyedByShortIdentifier)
{
    parameter (cutoff).setValue (0.3f);

    const auto nodeState = manager.getNodeState (filterNodeId);
    EXPECT_EQ (nodeState.getType(), juce::Identifier ("Parameters"));
    ASSERT_EQ (nodeState.getNumChildren(), 11);

    for (int index = 0; index < 11; ++index)
        EXPECT_EQ (nodeState.getChild (index).getType().toString(), parameter (index).getDefinition().shortId);

    // The unmapped value is the normalised float widened to double, so the expected 0.3f is
    // widened in the same way; the double 0.3 would not be equal.
    EXPECT_EQ ((double) nodeState.getChild (cutoff)[ParameterStateKeys::unmappedValue], (double) 0.3f);
    // An unknown node yields a state without children.
    EXPECT_EQ (manager.getNodeState (99).getNumChildren(), 0);

    // Children match by short identifier only, and only parameters of the given node.
    manager.setNodeState (stateWith ("Cutoff", 440.0), filterNodeId);
    EXPECT_NEAR (plain (cutoff), 440.0f, 0.01f);
    EXPECT_EQ (host.changes[cutoff], 1);

    // Three mismatches follow: a full identifier in a node state, a short one for an unknown node,
    // and a short one in a whole state. Each is skipped, so cutoff stays at 440 and not 880.
    manager.setNodeState (stateWith (cutoffId, 880.0), filterNodeId);
    manager.setNodeState (stateWith ("Cutoff", 880.0), 99);
    manager.setState (stateWith ("Cutoff", 880.0), false);
    EXPECT_NEAR (plain (cutoff), 440.0f, 0.01f);

    // A whole node state round trip.
    parameter (spread).setValue (0.1f);
    const auto saved = manager.getNodeState (filterNodeId);
    // Both values are moved away after saving, so only the restore can bring back 0.1 and 440.
    parameter (spread).setValue (0.8f);
    parameter (cutoff).setValue (0.9f);
    manager.setNodeState (saved, filterNodeId);
    EXPECT_NEAR (parameter (spread).getValue(), 0.1f, 1.0e-6f);
    EXPECT_NEAR (plain (cutoff), 440.0f, 0.01f);
}

TEST_F (ParameterManagerTest, ValuesAreReadThroughTheMappingCurrentAtRestore)
{
    // Cutoff shows MIDI notes: a saved 60 is note 60, not 60 Hz.
    parameter (cutoff).setCurrentMappingSkipModel (1);
    manager.setState (stateWith (cutoffId, 60.0), false);
    EXPECT_EQ (plain (cutoff), 60.0f);

    // With this mapping the upper end is note 127, so 500 is clamped to that and not taken as 500
    // Hz.
    manager.setState (stateWith (cutoffId, 500.0), false);
    EXPECT_EQ (plain (cutoff), 127.0f);

    // The mapped value is saved in the units of the current mapping, so the same mapping must be
    // selected before such a state is restored.
    const auto state = manager.getState();
    EXPECT_EQ ((double) state.getChild (cutoff)[ParameterStateKeys::mappedValue], 127.0);
}

TEST_F (ParameterManagerTest, ModulatedValuesAndNodeTreesComeFromTheGraphNodes)
{
    // Without the processor's graph first.
    manager.setNodeLookup (nullptr);
    // Without a lookup there is no offset, so the modulated value equals the parameter's own and
    // node trees are invalid.
    parameter (spread).setValue (0.5f);
    EXPECT_EQ (manager.getModulatedValue (spread), 0.5f);
    EXPECT_FALSE (manager.getNodeValueTree (filterNodeId).isValid());

    FakeNodeLookup nodes;
    manager.setNodeLookup (&nodes);

    nodes.offsets[(size_t) spread] = 0.25f;
    // The offset is added to the normalised value, 0.5 + 0.25 = 0.75, and the sum is then mapped
    // to spread's range of -1..1, which gives 0.5.
    EXPECT_FLOAT_EQ (manager.getModulatedValue (spread), 0.75f);
    EXPECT_FLOAT_EQ (manager.getModulatedPlainValue (spread), 0.5f);

    // 0.5 + 0.8 would be 1.3, so the sum is clamped to 1; the negative offset below gives -0.3 and
    // is clamped to 0.
    nodes.offsets[(size_t) spread] = 0.8f;
    EXPECT_EQ (manager.getModulatedValue (spread), 1.0f);
    nodes.offsets[(size_t) spread] = -0.8f;
    EXPECT_EQ (manager.getModulatedValue (spread), 0.0f);
    EXPECT_FLOAT_EQ (manager.getModulatedPlainValue (spread), -1.0f);
    // A NaN offset is dropped and the unmodulated value is returned.
    nodes.offsets[(size_t) spread] = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ (manager.getModulatedValue (spread), 0.5f);

    // The note mapping snaps the modulated value to whole notes.
    parameter (cutoff).setCurrentMappingSkipModel (1);
    parameter (cutoff).setValue (60.0f / 127.0f);
    // The offset is worth 0.3 of a note, so the sum stands at 60.3 and snaps to 60.
    nodes.offsets[(size_t) cutoff] = 0.3f / 127.0f;
    EXPECT_EQ (manager.getModulatedPlainValue (cutoff), 60.0f);

    // Comparing two ValueTrees tests whether they share the same underlying node, so the manager
    // must return the lookup's own tree and not a copy.
    EXPECT_TRUE (manager.getNodeValueTree (filterNodeId) == nodes.nodeState);
    EXPECT_FALSE (manager.getNodeValueTree (4).isValid());

    // The manager outlives the local lookup, so its pointer has to be cleared before this scope
    // ends.
    manager.setNodeLookup (nullptr);
}

/*
 * Tests how modulators are attached to the filter node's parameters: where the settings are
 * stored, how connections and depth modulation are added and removed, and who is told. The fixture
 * wires a real modulation manager, message bus and parameters to fakes for the graph and the node
 * lookup. Settings pass from the manager through the parameter's property prefixes into the fake
 * node state, while connections pass into the fake graph. The modulator node is absent until a
 * test sets modulatorExists, so tests that need a live connection must do that first. Highlight,
 * matrix and quick view are reached through the same manager.
 */
#include "foundation/HVXMessageManager.h"
#include "foundation/HVXSharedVocabulary.h"
#include "params/HVXFilterNodeParameterDefinitions.h"
#include "params/HVXModulationManager.h"
#include "params/HVXModulationRouting.h"
#include "params/HVXParameter.h"
#include "params/HVXParameterManager.h"
#include "support/FakeProcessorInterface.h"
#include "support/JuceTestEnvironment.h"
#include "support/TempDataRoot.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <thread>
#include <tuple>

using namespace varnel::test;

namespace
{
constexpr int filterNode = HVXFilterNodeParameterDefinitions::nodeId;
constexpr int inputGain = 0;
constexpr int cutoff = 3;
constexpr int spread = 5;

using Connection = std::tuple<int, int, int, int>;

// The graph as the modulation manager sees it: a set of connections, and a modulator node that a
// test may make exist.
struct FakeRouting : HVXModulationRouting
{
    // The tuple runs source node, source channel, destination node, destination channel. Here, an
    // exact match is enough and the nodes need not exist.
    bool isConnected (int s, int sc, int d, int dc) override { return connections.count ({ s, sc, d, dc }) > 0; }

    // Unlike the four-number form, this one demands that both nodes exist, so a connection left in
    // the set after its modulator has gone no longer counts.
    bool isConnected (int s, int d) override
    {
        if (! nodeExists (s) || ! nodeExists (d))
            return false;

        for (const auto& c : connections)
            if (std::get<0> (c) == s && std::get<2> (c) == d)
                return true;

        return false;
    }

    bool isInputChannelConnected (int node, int channel) override
    {
        for (const auto& c : connections)
            if (std::get<2> (c) == node && std::get<3> (c) == channel)
                return true;

        return false;
    }

    // Node -1 stands for the modulator: the parameters' modulation offset of -1 leads there.
    bool nodeExists (int node) override { return node == filterNode || (node == -1 && modulatorExists); }
    bool isInactiveGroupMember (int node) override { return node == -1 && modulatorInactiveInGroup; }

    void connect (int s, int sc, int d, int dc) override
    {
        // Logged before the nodes are checked, so a test can tell a request that was refused from
        // one never made.
        requests.push_back ("connect");
        // Without the modulator node the request has no effect. The set also absorbs a second
        // request for the same connection.
        if (nodeExists (s) && nodeExists (d))
            connections.insert ({ s, sc, d, dc });
    }

    void disconnect (int s, int sc, int d, int dc) override
    {
        requests.push_back ("disconnect");
        connections.erase ({ s, sc, d, dc });
    }

    std::set<Connection> connections;
    std::vector<std::string> requests;
    bool modulatorExists = false;
    bool modulatorInactiveInGroup = false;
};

struct FakeNodeLookup : HVXParameterNodeLookup
{
    // The manager receives a pointer to the fixture's own tree, so tests can read and change
    // settings behind its back.
    juce::ValueTree* findNodeValueTree (int nodeId) override { return nodeId == filterNode ? &nodeState : nullptr; }
    float getModulationOffset (int, int) override { return 0.0f; }

    juce::ValueTree nodeState { "HVXVarnelFilterNode_Main" };
};

struct ParameterEvents : HVXParameter::Listener
{
    void valueChanged (const juce::String&) override {}
    // The format is the parameter id, a colon and the modulator, so one string checks both
    // arguments.
    void modulatorConnectionChanged (const juce::String& id, int modulator) override { events.add (id + ":" + juce::String (modulator)); }

    juce::StringArray events;
};

struct HighlightCounter : HVXModulationHighlightState::Listener
{
    using HVXModulationHighlightState::Listener::Listener;
    // The tests never register this counter by hand: the inherited constructor takes the processor
    // and that is enough. The processor must therefore already know its modulation manager when
    // one is created.
    void modulationHighlightChanged() override { ++calls; }
    int calls = 0;
};

// The filter node's parameters. Cutoff and Spread get property prefixes of the shared vocabulary's
// shape, which the product's own definitions leave empty; InputGain is made a parameter that
// cannot be modulated.
class ModulationManagerTest : public ::testing::Test
{
protected:
    ModulationManagerTest()
    {
        // The processor has to know both managers before the parameters and the modulation manager
        // are built on it.
        processor.parameterManager = &parameterManager;
        processor.messageManager = &bus;
        parameterManager.setNodeLookup (&nodeLookup);

        for (int index = 0; index < HVXFilterNodeParameterDefinitions::numParameters; ++index)
        {
            auto definition = HVXFilterNodeParameterDefinitions::getParameterSpec ((unsigned int) index);

            if (index == inputGain)
                definition.modulatable = false;

            if (index == cutoff || index == spread)
            {
                // The order is the meaning: kind 0 is the amount, 1 the bypass, 2 the bipolar
                // flag, 3 the remap skew and 4 the depth range.
                definition.modulationPropertyPrefixes = { definition.shortId + "ModAmount", definition.shortId + "ModBypass",
                                                          definition.shortId + "ModBiPolar", definition.shortId + "ModRemapSkew",
                                                          definition.shortId + "DepthModRange" };
            }

            // Held by pointer, because the parameter manager keeps addresses that must survive the
            // vector's growth.
            parameters.push_back (std::make_unique<HVXParameter> (&processor, definition, index));
            parameterManager.registerParameter (index, parameters.back().get());
        }

        manager = std::make_unique<HVXModulationManager> (&processor);
        processor.modulationManager = manager.get();
        manager->setRouting (&routing);
        manager->setUserActionCounter ([this] (int type) { countedActions.push_back (type); });
        parameter (cutoff).addListener (&parameterEvents);
    }

    ~ModulationManagerTest() override
    {
        // The listener is declared after the parameters and so dies before them; it has to be
        // detached here.
        parameter (cutoff).removeListener (&parameterEvents);
        processor.modulationManager = nullptr;
        // Ends the manager while the rest still exists. Its callback writes to countedActions,
        // which is declared later and would otherwise be destroyed first.
        manager.reset();
    }

    HVXParameter& parameter (int index) { return *parameters[(size_t) index]; }
    juce::var nodeProperty (const juce::String& name) { return nodeLookup.nodeState[juce::Identifier (name)]; }

    TempDataRoot dataRoot;
    FakeProcessorInterface processor;
    HVXMessageManager bus { &processor };
    HVXParameterManager parameterManager { &processor };
    FakeNodeLookup nodeLookup;
    FakeRouting routing;
    std::vector<std::unique_ptr<HVXParameter>> parameters;
    std::unique_ptr<HVXModulationManager> manager;
    std::vector<int> countedActions;
    ParameterEvents parameterEvents;
};
} // namespace

TEST (ModulationPropertyName, BuiltFromTheCacheOrThePrefix)
{
    HVXParameterSpec definition;
    definition.modulationPropertyPrefixes = { "CutoffModAmount", "CutoffModBypass", "", "CutoffModRemapSkew", "CutoffDepthModRange" };
    // Indexed by modulator, then by kind. It covers modulators 0 and 1 only, so modulator 2 and
    // above, like -1, fall back to the prefix.
    definition.modulationNameCache = { { "", "", "", "", "" }, { "CachedAmount1", "", "", "", "" } };

    const struct
    {
        int kind, modulator;
        // The expected name is the prefix followed by the modulator's number; nullptr means that a
        // null Identifier must come back.
        const char* name;
    } cases[] = {
        { 0, 2, "CutoffModAmount2" },
        { 4, 0, "CutoffDepthModRange0" },
        { 0, -1, "CutoffModAmount-1" },
        { 7, 3, "CutoffModAmount3" }, // an unknown kind uses the amount's prefix
        { -1, 3, "CutoffModAmount3" },
        { 0, 1, "CachedAmount1" },    // a cached name wins
        { 1, 1, "CutoffModBypass1" }, // an empty cache entry does not
        { 2, 0, nullptr },            // an empty prefix gives no property at all
    };

    for (const auto& c : cases)
    {
        const auto name = definition.getModulationPropertyName (c.kind, c.modulator);
        EXPECT_EQ (name.isNull(), c.name == nullptr) << c.kind << " " << c.modulator;

        if (c.name != nullptr)
        {
            EXPECT_EQ (name.toString(), c.name) << c.kind << " " << c.modulator;
        }
    }
}

TEST_F (ModulationManagerTest, SettingsLiveInTheParametersNodeState)
{
    // A missing property reads as 0 or false, so a node with no modulation needs no entries.
    EXPECT_EQ (manager->getModulationAmount (cutoff, 0), 0.0f);
    EXPECT_FALSE (manager->isModulationBypassed (cutoff, 0));
    EXPECT_FALSE (manager->isModulationBiPolar (cutoff, 0));
    EXPECT_EQ (manager->getDepthModRange (cutoff, 0), 0.0f);

    manager->setModulationAmount (cutoff, 0, 0.5f);
    manager->setModulationBiPolar (cutoff, 2, true);

    EXPECT_EQ ((float) nodeProperty ("CutoffModAmount0"), 0.5f);
    // The modulator's number is part of the name, which keeps the settings of modulators 0 and 2
    // apart on one parameter.
    EXPECT_TRUE ((bool) nodeProperty ("CutoffModBiPolar2"));
    EXPECT_EQ (manager->getModulationAmount (cutoff, 0), 0.5f);
    EXPECT_TRUE (manager->isModulationBiPolar (cutoff, 2));
    EXPECT_FALSE (manager->isModulationBiPolar (cutoff, 0));
}

// The product's definitions leave the prefixes empty: their property names would be bare numbers,
// which no XML attribute may be, so nothing is written and a saved state stays readable.
TEST_F (ModulationManagerTest, WithoutAPrefixNothingIsStoredAndTheStateStaysValidXml)
{
    // A deep copy; a plain assignment would share the node and follow every change, making the
    // comparison below pass regardless.
    const auto before = nodeLookup.nodeState.createCopy();

    // Parameter 0 got no prefixes in the fixture, so the name would be just "0".
    manager->setModulationAmount (0, 0, 0.5f);
    manager->setModulationBiPolar (0, 0, true);
    manager->removeConnection (0, 0);

    EXPECT_TRUE (nodeLookup.nodeState.isEquivalentTo (before));
    EXPECT_EQ (manager->getModulationAmount (0, 0), 0.0f);

    // Writing with prefixes keeps the node state readable as XML.
    manager->setModulationAmount (cutoff, 0, 0.5f);
    const auto reread = juce::ValueTree::fromXml (nodeLookup.nodeState.toXmlString());
    EXPECT_TRUE (reread.isEquivalentTo (nodeLookup.nodeState));
}

TEST_F (ModulationManagerTest, AddConnectionChoosesItsStartingAmount)
{
    struct Case
    {
        float value;
        // The amount stored earlier under the parameter's index, if there is one; without it the
        // manager starts from 0.25.
        std::optional<float> remembered;
        float amount;
    };

    const Case cases[] = {
        { 0.5f, {}, 0.25f },
        { 0.75f, {}, 0.25f },
        { 0.9f, {}, 1.0f - 0.9f }, // only the room left above the value
        { 0.3f, 0.4f, 0.4f },      // a remembered amount is reused
        { 1.0f, 0.4f, -0.4f },     // and turned downwards at the top
        { 0.2f, 1.7f, 1.0f },      // within -1..1
    };

    for (const auto& c : cases)
    {
        // The cases share one manager, so an amount remembered for an earlier case would otherwise
        // decide a later one.
        manager->getRememberedAmounts().clear();
        if (c.remembered)
            manager->getRememberedAmounts()[cutoff] = *c.remembered;

        // The normalised value sets the room: at 0.75 exactly 0.25 is left above, at 0.9 about
        // 0.1, which becomes the amount.
        parameter (cutoff).setValue (c.value);
        // The modulator node does not exist here, so no connection is made, yet the starting
        // amount is still written.
        manager->addConnection (cutoff, 1);
        EXPECT_FLOAT_EQ ((float) nodeProperty ("CutoffModAmount1"), c.amount) << c.value;
    }
}

TEST_F (ModulationManagerTest, AddConnectionConnectsCountsAndSelects)
{
    // The fake graph ignores the request otherwise, and the connection check below would fail.
    routing.modulatorExists = true;
    HighlightCounter highlight (&processor);

    manager->addConnection (cutoff, 2);

    // Modulator 2 feeds the node's input channel 2 + offset (-1).
    EXPECT_TRUE (routing.isConnected (-1, 0, filterNode, 1));
    EXPECT_EQ (countedActions, std::vector<int> { HVXModulationManager::connectionAddedAction });
    EXPECT_EQ (manager->getHighlightState().getSelectedModulator(), 2);
    EXPECT_EQ (manager->getHighlightState().getHighlightedModulator(), 2);
    // Selecting changes both the selected and the highlighted modulator, but listeners hear of it
    // once.
    EXPECT_EQ (highlight.calls, 1);
    EXPECT_EQ (parameterEvents.events, juce::StringArray { FilterNodeParameterIds[cutoff] + ":2" });

    // A parameter that is not modulatable gets nothing.
    routing.requests.clear();
    manager->addConnection (inputGain, 2);
    EXPECT_TRUE (routing.requests.empty());
    // Still the one action from before: the refused call is not counted.
    EXPECT_EQ (countedActions.size(), 1u);
}

TEST_F (ModulationManagerTest, RemoveConnectionAnswersWhatItHeldAndResetsTheSettings)
{
    routing.modulatorExists = true;
    manager->addConnection (cutoff, 1);
    manager->setModulationAmount (cutoff, 1, -0.6f);
    manager->setModulationBiPolar (cutoff, 1, true);
    // Written straight to the node state under the names the manager builds from the prefixes.
    nodeLookup.nodeState.setProperty ("CutoffModBypass1", true, nullptr);
    nodeLookup.nodeState.setProperty ("CutoffModRemapSkew1", 0.3f, nullptr);
    nodeLookup.nodeState.setProperty ("CutoffDepthModRange1", 0.2f, nullptr);
    manager->getHighlightState().resetToDefaultHighlight();
    // Gives the removal a highlight to clear, which is checked further down.
    manager->getHighlightState().setSelectedModulator (1);

    const auto removed = manager->removeConnection (cutoff, 1);

    EXPECT_TRUE (removed.removed);
    EXPECT_EQ (removed.parameterIndex, cutoff);
    EXPECT_EQ (removed.modulatorIndex, 1);
    // The answer carries the values from before the reset, although the node already holds the new
    // ones when the call returns. Whoever wants to restore the connection has to use the answer.
    EXPECT_FLOAT_EQ (removed.amount, -0.6f);
    EXPECT_TRUE (removed.bypassed);
    EXPECT_TRUE (removed.biPolar);
    EXPECT_FLOAT_EQ (removed.remapSkew, 0.3f);

    // The connection was live, so its depth modulation went with it. The settings were reset first,
    // so the depth range is folded into an amount of 0 and becomes the amount.
    EXPECT_TRUE (removed.depth.removed);
    EXPECT_EQ (removed.depth.depthModulator, -1);
    EXPECT_FLOAT_EQ (removed.depth.depthRange, 0.2f);
    // The reset amount of 0 plus the range of 0.2 gives 0.2, not -0.6 + 0.2.
    EXPECT_FLOAT_EQ ((float) nodeProperty ("CutoffModAmount1"), 0.2f);

    // The settings stay on the node, reset.
    for (const auto* name : { "CutoffModAmount1", "CutoffModBypass1", "CutoffModBiPolar1", "CutoffModRemapSkew1", "CutoffDepthModRange1" })
        EXPECT_TRUE (nodeLookup.nodeState.hasProperty (name)) << name;

    EXPECT_EQ ((bool) nodeProperty ("CutoffModBypass1"), false);
    EXPECT_EQ ((bool) nodeProperty ("CutoffModBiPolar1"), false);
    EXPECT_EQ ((float) nodeProperty ("CutoffModRemapSkew1"), 0.0f);
    EXPECT_EQ ((float) nodeProperty ("CutoffDepthModRange1"), 0.0f);
    // Modulator 1 with the offset of -1 uses input channel 0.
    EXPECT_FALSE (routing.isConnected (-1, 0, filterNode, 0));
    EXPECT_EQ (manager->getHighlightState().getHighlightedModulator(), -1);

    // Without a live connection there is no depth part, and the amount is reset.
    EXPECT_FALSE (manager->removeConnection (cutoff, 1).depth.removed);
    // Nothing is folded in this time, so the 0.2 left by the first removal is cleared.
    EXPECT_EQ ((float) nodeProperty ("CutoffModAmount1"), 0.0f);
}

TEST_F (ModulationManagerTest, RemovingADepthModulationFoldsItIntoTheAmount)
{
    const struct
    {
        // Amount and range of the same sign are added and held within -1..1, so -0.7 and -0.6 end
        // at -1. For 0.3 and -0.5 the amount stays at 0.3 instead of dropping to -0.2.
        float amount, range, result;
    } cases[] = {
        { 0.3f, 0.5f, 0.8f },
        { 0.3f, -0.5f, 0.3f },
        { 0.0f, -0.4f, -0.4f },
        { -0.7f, -0.6f, -1.0f },
        { 0.8f, 0.5f, 1.0f },
    };

    for (const auto& c : cases)
    {
        manager->setModulationAmount (cutoff, 0, c.amount);
        nodeLookup.nodeState.setProperty ("CutoffDepthModRange0", c.range, nullptr);

        // Modulator 4 is the one driving the depth and is just reported back; 0 is the modulator
        // whose amount changes.
        const auto removed = manager->removeDepthModulation (cutoff, 4, 0);

        EXPECT_TRUE (removed.removed);
        EXPECT_EQ (removed.depthModulator, 4);
        EXPECT_FLOAT_EQ (removed.depthRange, c.range);
        EXPECT_FLOAT_EQ (manager->getModulationAmount (cutoff, 0), c.result) << c.amount << " " << c.range;
        // The range must be cleared once it is folded in, or a second removal would add it again.
        EXPECT_EQ (manager->getDepthModRange (cutoff, 0), 0.0f);
    }
}

TEST_F (ModulationManagerTest, AddingADepthModulationMovesTheAmountIntoTheRange)
{
    manager->setModulationAmount (spread, 3, 0.45f);
    manager->addDepthModulation (spread, 3);

    // The reverse of removing: the whole amount becomes the range and the amount drops to 0, so
    // the two are never counted together.
    EXPECT_FLOAT_EQ (manager->getDepthModRange (spread, 3), 0.45f);
    EXPECT_EQ (manager->getModulationAmount (spread, 3), 0.0f);
    // Depth modulation is counted under its own action, not as an added connection.
    EXPECT_EQ (countedActions, std::vector<int> { HVXModulationManager::depthModulationAddedAction });
    EXPECT_EQ (manager->getHighlightState().getSelectedModulator(), 3);
}

TEST_F (ModulationManagerTest, CanConnect)
{
    // As in the product: no modulator node, so nothing can connect.
    for (int index = 0; index < HVXFilterNodeParameterDefinitions::numParameters; ++index)
        EXPECT_FALSE (manager->canConnect (index, 0)) << index;

    routing.modulatorExists = true;
    EXPECT_TRUE (manager->canConnect (cutoff, 0));

    // Modulator 0 with the offset of -1 gives channel -1, so this is exactly the connection that
    // canConnect looks for.
    routing.connections.insert ({ -1, 0, filterNode, -1 });
    EXPECT_FALSE (manager->canConnect (cutoff, 0));   // exists already
    EXPECT_TRUE (manager->canConnect (inputGain, 0)); // not modulatable: the existence test is skipped
    routing.connections.clear();

    // Runs from the filter node to the modulator, so the opposite direction would make the graph
    // circular.
    routing.connections.insert ({ filterNode, 0, -1, 0 });
    EXPECT_FALSE (manager->canConnect (cutoff, 0)); // would close a loop
    routing.connections.clear();

    routing.modulatorInactiveInGroup = true;
    EXPECT_FALSE (manager->canConnect (cutoff, 0));

    manager->setRouting (nullptr);
    // Cleared again so that the refusal below can only be due to the missing routing, which must
    // be handled without a null dereference.
    routing.modulatorInactiveInGroup = false;
    EXPECT_FALSE (manager->canConnect (cutoff, 0));
    EXPECT_FALSE (manager->canConnect (-1, 0));
}

TEST_F (ModulationManagerTest, HighlightNotifiesOnChangesAndResetsAfterAPresetLoad)
{
    HighlightCounter highlight (&processor);
    auto& state = manager->getHighlightState();

    state.setSelectedModulator (2);
    state.setSelectedModulator (2);
    // The second selection changes nothing and must stay silent.
    EXPECT_EQ (highlight.calls, 1);
    EXPECT_EQ (state.getDisplayedModulator(), 2);

    // Takes the highlight away from modulator 2 but keeps it selected, and this counts as one
    // change.
    state.sanitizeModulationHighlightState (2);
    EXPECT_EQ (state.getHighlightedModulator(), -1);
    EXPECT_EQ (state.getSelectedModulator(), 2);
    EXPECT_EQ (highlight.calls, 2);

    state.setSelectedModulator (4);
    // Any message other than the end of a preset load must leave the highlight alone.
    bus.postMessage ("SOME_OTHER_MESSAGE");
    EXPECT_EQ (state.getHighlightedModulator(), 4);
    EXPECT_EQ (highlight.calls, 3);

    bus.postMessage (MessageNames::presetLoadFinished);
    EXPECT_EQ (state.getHighlightedModulator(), -1);
    EXPECT_EQ (state.getDefaultHighlight(), state.getDefaultModulator());
    // The highlight and the default highlight are both reset, but listeners are told once.
    EXPECT_EQ (highlight.calls, 4);

    // A change made off the message thread reaches the listener later, on the message thread.
    std::thread ([&] { state.unhighlightModulator (0); }).join();
    // The thread has finished, yet the count is unchanged: the notification is waiting in the
    // message queue and needs the loop below to run.
    EXPECT_EQ (highlight.calls, 4);
    EXPECT_TRUE (pumpMessagesUntil ([&] { return highlight.calls == 5; }, 2000));
}

TEST_F (ModulationManagerTest, MatrixSelectionIsEitherAModulatorOrAParameter)
{
    struct Recorder : HVXModulationMatrixState::Listener
    {
        void selectedModulatorChanged() override { events.add ("modulator"); }
        void selectedParameterChanged() override { events.add ("parameter"); }
        juce::StringArray events;
    } recorder;

    auto& matrix = manager->getMatrixState();
    matrix.addListener (&recorder);
    // Set so that the selection below can be seen to clear it.
    matrix.setPendingSelection (true);

    juce::Path outline;
    // A non-empty outline is needed, because the test later checks that it was kept and then
    // cleared.
    outline.addEllipse (0.0f, 0.0f, 10.0f, 10.0f);
    matrix.setSelectedModulator (1, { 5.0f, 6.0f, 20.0f, 10.0f }, outline);
    matrix.setSelectedModulator (1, { 0.0f, 0.0f, 1.0f, 1.0f }, {}); // same modulator with geometry: kept
    EXPECT_FALSE (matrix.isSelectionPending());
    // The second call named the same modulator with other bounds; the first geometry stands
    // because one was already held.
    EXPECT_EQ (matrix.getSelectionBounds(), juce::Rectangle<float> (5.0f, 6.0f, 20.0f, 10.0f));
    EXPECT_FALSE (matrix.getModulatorPath().isEmpty());
    EXPECT_EQ (recorder.events, juce::StringArray { "modulator" });

    recorder.events.clear();
    matrix.setSelectedParameter (3, { 10.0f, 40.0f, 30.0f, 12.0f }, { 0.0f, 0.0f, 200.0f, 500.0f });
    // Choosing a parameter first drops the modulator, so both events arrive, in this order.
    EXPECT_EQ (recorder.events, (juce::StringArray { "modulator", "parameter" }));
    EXPECT_EQ (matrix.getSelectedModulator(), -1);
    EXPECT_EQ (matrix.getSelectedParameter(), 3);
    // The row spans the full width: x and width come from the second rectangle (0 and 200), y and
    // height from the first (40 and 12).
    EXPECT_EQ (matrix.getParameterArea(), juce::Rectangle<float> (0.0f, 40.0f, 200.0f, 12.0f));
    EXPECT_TRUE (matrix.getModulatorPath().isEmpty());

    recorder.events.clear();
    matrix.setSelectedParameter (-1, {}, {});
    matrix.setSelectedModulator (-2, {}, {});
    EXPECT_TRUE (recorder.events.isEmpty());
    // Negative indices are ignored here rather than treated as a request to clear the selection.
    EXPECT_EQ (matrix.getSelectedParameter(), 3);

    // The recorder is local and ends before the manager does, so it must not stay registered.
    matrix.removeListener (&recorder);
}

TEST_F (ModulationManagerTest, QuickViewIsAskedForOnlyWhenEverythingHolds)
{
    juce::Array<int> shown;
    HVXMessageListener listener (&processor);
    // The message's first argument is the modulator to show. It is checked right after the call,
    // so delivery on this thread has to be immediate.
    listener.onMessage = [&] (const HVXMessage* message) { shown.add ((int) message->args[0]); };
    listener.subscribe (MessageNames::showModulatorQuickView);

    auto& quickView = manager->getQuickView();
    quickView.quickViewModulators = { 1, 2 };
    // Some modulator must already be on show, and it must differ from the requested one.
    quickView.shownModulator = 1;
    routing.modulatorExists = true;
    routing.connections.insert ({ -1, 0, filterNode, 1 }); // modulator 2 into Cutoff

    // The one call where every condition holds: modulator 2 is in the list, is not shown yet and
    // feeds Cutoff through channel 2 - 1 = 1.
    quickView.showModulatorQuickView (cutoff, 2);
    EXPECT_EQ (shown, juce::Array<int> { 2 });

    // From here each call breaks one condition, and the state is put back in between so that no
    // other condition can explain the silence.
    shown.clear();
    quickView.showModulatorQuickView (cutoff, 1);    // shown already
    quickView.showModulatorQuickView (inputGain, 2); // not modulatable
    quickView.showModulatorQuickView (-1, 2);
    quickView.shownModulator = -1;
    quickView.showModulatorQuickView (cutoff, 2); // nothing shown at all
    quickView.shownModulator = 1;
    // The connection is still in the set; only the node is gone, and that must be enough to stay
    // quiet.
    routing.modulatorExists = false;
    quickView.showModulatorQuickView (cutoff, 2);
    routing.modulatorExists = true;
    routing.connections.clear();
    quickView.showModulatorQuickView (cutoff, 2); // no such connection
    EXPECT_TRUE (shown.isEmpty());
}

TEST_F (ModulationManagerTest, BypassChangesReachTheListenersUntilTheyGo)
{
    struct BypassListener : HVXModulationManager::Listener
    {
        using HVXModulationManager::Listener::Listener;
        void connectionBypassChanged (int p, int m) override { calls.push_back ({ p, m }); }
        // Pairs of parameter and modulator in the order they arrive.
        std::vector<std::pair<int, int>> calls;
    };

    BypassListener first (&processor);
    auto second = std::make_unique<BypassListener> (&processor);
    manager->addListener (&first);
    manager->addListener (second.get());

    manager->sendConnectionBypassChangedMessage (cutoff, 1);
    // Destroyed without being removed by hand. It has to leave the manager's list as it goes, or
    // the next message would call a dead object.
    second.reset();
    manager->sendConnectionBypassChangedMessage (spread, 0);

    // One entry for each message, so losing the second listener neither skips nor repeats a call
    // to the first.
    EXPECT_EQ (first.calls, (std::vector<std::pair<int, int>> { { cutoff, 1 }, { spread, 0 } }));
    manager->removeListener (&first);
}

/*
 * Checks that controls bound to a parameter or to a value-tree property hear the right changes and
 * write back correctly. Recording subclasses turn callbacks into strings; a test binds a control,
 * clears its log, provokes a change and compares the text. The clearing matters because binding
 * already delivers a first callback. Several tests also use a worker thread, where delivery waits
 * until the message queue is pumped. The fixture supplies a TestProcessor, while the final test
 * swaps in a fake that counts fades.
 */
#include "foundation/HVXGlobalInfo.h"
#include "foundation/HVXSessionInfo.h"
#include "foundation/HVXSharedVocabulary.h"
#include "gui/controls/HVXParameterControlBase.h"
#include "gui/controls/HVXValueTreeControlBase.h"
#include "params/HVXParameterManager.h"
#include "support/FakeProcessorInterface.h"
#include "support/JuceTestEnvironment.h"
#include "support/TestProcessor.h"

#include <gtest/gtest.h>

#include <thread>

using namespace varnel::test;

namespace
{
constexpr int cutoffIndex = 3;
constexpr int dryWetIndex = 2;
// A node id for getNodeValueTree, not a parameter index, although it has the same number as
// cutoffIndex.
constexpr int filterNodeId = 3;

struct RecordingParameterControl final : HVXParameterControlBase
{
    using HVXParameterControlBase::HVXParameterControlBase;

    void updateFromParameter (float normalised, float mapped) override { calls.add ("value " + juce::String (normalised, 3) + " " + juce::String (mapped, 1)); }
    void parameterAttached() override { calls.add ("attached"); }
    void updateFromMapping() override { calls.add ("mapping"); }
    void updateModulationDisplay() override { calls.add ("modulation"); }
    void updateLockDisplay() override { calls.add ("lock"); }

    juce::StringArray calls;
};

struct RecordingTreeControl final : HVXValueTreeControlBase
{
    using HVXValueTreeControlBase::HVXValueTreeControlBase;

    void updateFromProperty (const juce::Identifier& property) override
    {
        // The name comes from the notice but the value from the control's own binding, read at
        // this moment. A control bound without a property therefore logs "LowBandBypass=" with
        // nothing after the sign.
        calls.add (property.toString() + "=" + getPropertyValue().toString());
        // Overwritten by each notice, so it describes the latest one.
        onMessageThread = juce::MessageManager::getInstance()->isThisTheMessageThread();
    }

    juce::StringArray calls;
    bool onMessageThread = false;
};

// The host's view of a parameter: gestures and values in the order they came.
struct HostRecorder final : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override { events.add ("set " + juce::String (index) + " " + juce::String (value, 3)); }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { events.add ("begin " + juce::String (index)); }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { events.add ("end " + juce::String (index)); }

    juce::StringArray events;
};

struct BindingFixture : ::testing::Test
{
    HVXProcessorInterface* interface() { return &processor; }
    // Dereferences the lookup directly, so the index must name an existing parameter.
    HVXParameter& parameterAt (int index) { return *processor.getParameterManagerObject().getParameter (index); }

    TestProcessor processor;
};

TEST_F (BindingFixture, TheRelayPassesOnlyItsOwnParametersNotices)
{
    RecordingParameterControl control (interface());
    ASSERT_TRUE (control.bindToParameter (cutoffIndex));
    // Binding must announce the attachment first and then push the current value, in that order.
    EXPECT_EQ (control.calls[0], "attached");
    EXPECT_TRUE (control.calls[1].startsWith ("value "));

    // Notices carry parameter ids rather than indices, so both ids are looked up by the index the
    // control was bound with or a different one.
    const auto own = FilterNodeParameterIds[cutoffIndex];
    const auto other = FilterNodeParameterIds[dryWetIndex];
    // A null expectation means the notice must leave the log empty; otherwise the text is how the
    // single entry has to start.
    const struct
    {
        std::function<void()> notice;
        const char* expected;
    } cases[] = {
        { [&] { control.valueChanged (own); }, "value" },
        { [&] { control.currentMappingChanged (own); }, "mapping" },
        { [&] { control.modulatorConnectionChanged (own, 0); }, "modulation" },
        { [&] { control.lockStateChanged (own); }, "lock" },
        { [&] { control.valueChanged (other); }, nullptr },
        { [&] { control.currentMappingChanged (other); }, nullptr },
        { [&] { control.lockStateChanged ({}); }, nullptr },
    };

    for (const auto& c : cases)
    {
        control.calls.clear();
        c.notice();

        // The size is checked along with the text, so a notice that set off a second update would
        // fail too.
        if (c.expected == nullptr)
            EXPECT_TRUE (control.calls.isEmpty()) << control.calls.joinIntoString (",");
        else
            EXPECT_TRUE (control.calls.size() == 1 && control.calls[0].startsWith (c.expected)) << c.expected;
    }

    // An unbound control answers to no real parameter.
    RecordingParameterControl unbound (interface());
    unbound.valueChanged (own);
    unbound.lockStateChanged (own);
    EXPECT_TRUE (unbound.calls.isEmpty());
    EXPECT_FALSE (unbound.bindToParameter (11)); // names no parameter: stays unbound
    // -1 marks an unbound control, and a failed bind must leave it in place.
    EXPECT_EQ (unbound.parameterIndex, -1);
}

TEST_F (BindingFixture, RebindingMovesTheListenerAndAOneStepWriteIsOneGesture)
{
    RecordingParameterControl control (interface());
    control.bindToParameter (cutoffIndex);
    control.bindToParameter (dryWetIndex);
    control.calls.clear();

    // After the second bind the former parameter may change without the control logging anything.
    parameterAt (cutoffIndex).setValueNotifyingHost (0.2f);
    EXPECT_TRUE (control.calls.isEmpty());

    // Attached only now, so the cutoff write above is not among the recorded events, and detached
    // again before the local recorder goes out of scope.
    HostRecorder host;
    processor.addListener (&host);
    control.writeParameterAsOneGesture (0.5f);
    processor.removeListener (&host);

    EXPECT_EQ (host.events, juce::StringArray ({ "begin 2", "set 2 0.500", "end 2" }));
    EXPECT_EQ (control.calls, juce::StringArray ({ "value 0.500 0.5" })); // the write comes back
}

TEST_F (BindingFixture, PropertyNoticesReachTheControlOnTheMessageThread)
{
    // A ValueTree is a handle to shared data, so a write through this copy reaches listeners
    // registered through other handles to the same node.
    auto nodeTree = processor.getParameterManagerObject().getNodeValueTree (filterNodeId);
    ASSERT_TRUE (nodeTree.isValid());

    RecordingTreeControl anyProperty (interface());
    anyProperty.bindToProperty (filterNodeId, {});
    RecordingTreeControl mode (interface());
    mode.bindToProperty (filterNodeId, "OutputLimiterMode");
    EXPECT_EQ (mode.calls.size(), 1); // shown at once, missing or not
    anyProperty.calls.clear();
    mode.calls.clear();

    // Flipping the stored value guarantees a change; a ValueTree sends no notice when the new
    // value equals the old one.
    nodeTree.setProperty ("LowBandBypass", ! (bool) nodeTree.getProperty ("LowBandBypass"), nullptr);
    nodeTree.setProperty ("OutputLimiterMode", 2, nullptr);
    // Without a property of its own a control hears every property, by name (and reads none).
    EXPECT_EQ (anyProperty.calls, juce::StringArray ({ "LowBandBypass=", "OutputLimiterMode=" }));
    EXPECT_EQ (mode.calls, juce::StringArray ({ "OutputLimiterMode=2" }));

    // From a worker thread: later, on the message thread, with the value read then.
    mode.calls.clear();
    std::thread worker ([&] { nodeTree.setProperty ("OutputLimiterMode", 1, nullptr); });
    worker.join();
    // The write has finished once the worker is joined, yet nothing is logged, because the notice
    // waits in the message queue until the next line pumps it.
    EXPECT_TRUE (mode.calls.isEmpty());
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! mode.calls.isEmpty(); }, 2000));
    EXPECT_EQ (mode.calls, juce::StringArray ({ "OutputLimiterMode=1" }));
    EXPECT_TRUE (mode.onMessageThread);

    // A control destroyed before the posted notice runs is skipped.
    auto doomed = std::make_unique<RecordingTreeControl> (interface());
    doomed->bindToProperty (filterNodeId, "OutputLimiterMode");
    std::thread second ([&] { nodeTree.setProperty ("OutputLimiterMode", 0, nullptr); });
    second.join();
    // Nothing has pumped the queue since the worker's write, so the notice is still pending when
    // its target is destroyed. Pumping before this point would deliver it normally and miss the
    // case.
    doomed.reset();
    pumpMessages (50);
}

TEST_F (BindingFixture, TheFirstKeysTreeIsReadWrittenAndListenedTo)
{
    auto& session = *interface()->getSessionInfo();
    auto nodeTree = processor.getParameterManagerObject().getNodeValueTree (filterNodeId);

    RecordingTreeControl control (interface());
    // A second bind adds its key behind the first instead of replacing it. The first key decides
    // which tree is read, written and heard.
    control.bindToProperty (HVXValueTreeControlBase::sessionInfoTreeKey, "BROWSER_SORT_TYPE");
    control.bindToProperty (filterNodeId, "BROWSER_SORT_TYPE");
    EXPECT_EQ (control.treeKeys, juce::Array<int> ({ HVXValueTreeControlBase::sessionInfoTreeKey, filterNodeId }));
    control.calls.clear();

    control.setPropertyValue (1);
    EXPECT_EQ ((int) session.tree.getProperty ("BROWSER_SORT_TYPE"), 1);
    // The second tree must not even gain the property, since the write goes to the session tree
    // alone.
    EXPECT_FALSE (nodeTree.hasProperty ("BROWSER_SORT_TYPE"));
    EXPECT_EQ (control.calls, juce::StringArray ({ "BROWSER_SORT_TYPE=1" }));

    nodeTree.setProperty ("BROWSER_SORT_TYPE", 5, nullptr); // the second key's tree is not heard
    EXPECT_EQ (control.calls.size(), 1);

    // Unbinding drops the keys and the property id together, so later writes go unheard and
    // reading yields a void value.
    control.unbind();
    EXPECT_TRUE (control.treeKeys.isEmpty());
    EXPECT_TRUE (control.propertyId.isNull());
    // Differs from the stored 1, so the tree does send a notice and the unchanged count shows that
    // the control no longer listens.
    session.tree.setProperty ("BROWSER_SORT_TYPE", 2, nullptr);
    EXPECT_EQ (control.calls.size(), 1);
    EXPECT_TRUE (control.getPropertyValue().isVoid());
}

TEST_F (BindingFixture, WritesFadeEvenWhenNothingChangesAndNoTreeIsWrittenOffTheMessageThread)
{
    auto nodeTree = processor.getParameterManagerObject().getNodeValueTree (filterNodeId);
    // Fixes a known start value before the watcher is attached, so this write is not counted and
    // the later write of 1 is an equal one.
    nodeTree.setProperty ("OutputLimiterMode", 1, nullptr);

    // Listens to the tree itself, independently of the control, to show on which thread the write
    // takes place.
    struct Watcher final : juce::ValueTree::Listener
    {
        void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override
        {
            ++changes;
            onMessageThread = juce::MessageManager::getInstance()->isThisTheMessageThread();
        }
        int changes = 0;
        bool onMessageThread = false;
    } watcher;
    nodeTree.addListener (&watcher);

    RecordingTreeControl control (interface());
    control.bindToProperty (filterNodeId, "OutputLimiterMode");
    control.calls.clear();

    // An equal value: no notice, but the fades bracket the write all the same.
    control.setPropertyValue (1);
    EXPECT_EQ (watcher.changes, 0);
    EXPECT_TRUE (control.calls.isEmpty());

    // From a worker thread the write is posted to the message thread.
    std::thread worker ([&] { control.setPropertyValue (2); });
    worker.join();
    // The old value is still there after the join: the write itself is deferred, not just its
    // notice.
    EXPECT_EQ ((int) nodeTree.getProperty ("OutputLimiterMode"), 1);
    // One change is the full count, because the earlier equal write added none.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return watcher.changes == 1; }, 2000));
    EXPECT_TRUE (watcher.onMessageThread);
    EXPECT_EQ ((int) nodeTree.getProperty ("OutputLimiterMode"), 2);
    nodeTree.removeListener (&watcher);
}

TEST_F (BindingFixture, AGlobalSettingWrittenByAControlReachesTheSettingsFile)
{
    RecordingTreeControl control (interface());
    control.bindToProperty (HVXValueTreeControlBase::globalInfoTreeKey, "TOOLTIP_STATE");
    // Writing false, true, false makes the last write a real change whatever value the setting had
    // before.
    control.setPropertyValue (false);
    control.setPropertyValue (true);
    control.setPropertyValue (false);

    // The file is read with no message pumping in between, so saving has to be complete when
    // setPropertyValue returns.
    const auto file = processor.getGlobalInfoObject().getSettingsFile();
    EXPECT_TRUE (file.loadFileAsString().contains ("TOOLTIP_STATE=\"0\"")) << file.loadFileAsString();
    EXPECT_EQ (control.calls[control.calls.size() - 1], "TOOLTIP_STATE=0");
}

TEST (ValueTreeBinding, FadesBracketEveryWriteEvenOneThatChangesNothing)
{
    FakeProcessorInterface processor;
    HVXSessionInfo session (&processor);
    // The session needs the processor at construction, so the link back is set afterwards, and
    // before the control binds with the session key.
    processor.sessionInfo = &session;

    RecordingTreeControl control (&processor);
    control.fadeOnWrite = true;
    control.bindToProperty (HVXValueTreeControlBase::sessionInfoTreeKey, "BROWSER_SORT_TYPE");
    control.setPropertyValue (1);
    control.setPropertyValue (1);
    // Two writes of 1 give two fade-outs and two resumes, although the second changes nothing.
    EXPECT_EQ (processor.fadeOutAndWaitCalls, 2);
    EXPECT_EQ (processor.resumeWithFadeInCalls, 2);

    // A key that names no tree: nothing is written, the fades still run.
    RecordingTreeControl orphan (&processor);
    orphan.fadeOnWrite = true;
    orphan.bindToProperty (42, "FilterMode");
    orphan.setPropertyValue (3);
    EXPECT_TRUE (orphan.getPropertyValue().isVoid());
    // The count goes on from the two writes above, so 3 means exactly one more resume.
    EXPECT_EQ (processor.resumeWithFadeInCalls, 3);
}
} // namespace

/*
 * Checks the session's value tree: the defaults it starts with, the locks kept in it, what a
 * restore does to it and the tempo scalar handed to the audio side. Property locks are properties
 * of one child per slot, while parameter locks are prefixed properties of the root. Saving is
 * imitated by a trip through XML, after which the values are text, so the readers must cope with
 * both typed and text values. A restore replaces the content of the existing tree and then fills
 * in missing defaults, so handles taken earlier stay usable.
 */
#include "foundation/HVXSessionInfo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// Counts every notification of a tree.
struct ChangeCounter : juce::ValueTree::Listener
{
    // The counter registers itself and must be destroyed before the tree it refers to, because its
    // destructor still calls that tree.
    explicit ChangeCounter (juce::ValueTree& t) : tree (t) { tree.addListener (this); }
    ~ChangeCounter() override { tree.removeListener (this); }

    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override { ++changes; }
    void valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&) override { ++changes; }
    void valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&, int) override { ++changes; }

    // A reference and not a copy: JUCE attaches listeners to the ValueTree object itself, so
    // removal has to reach the same object that was registered with.
    juce::ValueTree& tree;
    int changes = 0;
};

juce::ValueTree savedCopy (const HVXSessionInfo& info)
{
    // The way the plug-in state carries the tree: as XML.
    return juce::ValueTree::fromXml (*info.tree.createXml());
}

TEST (SessionInfo, NewInstanceHasItsFourDefaults)
{
    HVXSessionInfo info (nullptr);
    const auto& tree = info.tree;

    EXPECT_EQ (tree.getType().toString(), "SessionInfo");
    EXPECT_EQ (tree.getNumProperties(), 4);
    EXPECT_EQ (tree.getNumChildren(), 0);
    // The stored type is checked next to the value, since a juce::var holding an int or a text
    // would also convert to 1.0.
    EXPECT_TRUE (tree["GLOBAL_BPM_SCALAR"].isDouble());
    EXPECT_EQ ((double) tree["GLOBAL_BPM_SCALAR"], 1.0);
    EXPECT_TRUE (tree["BROWSER_SORT_TYPE"].isInt());
    EXPECT_EQ ((int) tree["BROWSER_SORT_TYPE"], 2);
    EXPECT_TRUE (tree["IS_NEW_SESSION"].isBool());
    EXPECT_TRUE ((bool) tree["IS_NEW_SESSION"]);

    const auto id = tree["SESSION_ID"].toString();
    ASSERT_EQ (id.length(), 32);
    EXPECT_TRUE (id.containsOnly ("0123456789abcdef")) << id;
    // In a version 4 UUID written without dashes, digit 12 is the version and digit 16 the
    // variant, which is 8, 9, a or b.
    EXPECT_EQ (id[12], '4');
    EXPECT_TRUE (juce::String ("89ab").containsChar (id[16])) << id;

    // A second instance must draw its own id; a constant or a repeated seed would pass the checks
    // above but not this one.
    EXPECT_NE (HVXSessionInfo (nullptr).tree["SESSION_ID"].toString(), id);
    EXPECT_EQ (HVXSessionInfo::browserSortTypeNames[2], "recent");
}

TEST (SessionInfo, DefaultsAndRepeatedFlagsNotifyNobody)
{
    HVXSessionInfo info (nullptr);
    // Attached after construction, so the writes that set up the defaults are not counted and
    // ensureDefaults has to find nothing left to do.
    ChangeCounter counter (info.tree);

    info.ensureDefaults();
    EXPECT_EQ (counter.changes, 0);

    info.clearNewSessionFlag();
    EXPECT_EQ (counter.changes, 1);
    EXPECT_FALSE ((bool) info.tree["IS_NEW_SESSION"]);

    // The flag is already false. A ValueTree notifies only when a value changes, so the count
    // stays at 1.
    info.clearNewSessionFlag();
    EXPECT_EQ (counter.changes, 1);
}

TEST (SessionInfo, PropertyLocksLiveInOneChildPerSlot)
{
    HVXSessionInfo info (nullptr);
    const juce::Identifier mode ("FilterMode"), attack ("FollowAttack");

    // Reading a slot never used answers false and adds its empty child, which is then saved.
    EXPECT_FALSE (info.isPropertyLocked (3, mode));
    ASSERT_EQ (info.tree.getNumChildren(), 1);
    EXPECT_EQ (info.tree.getChild (0).getType().toString(), "LOCKED_PROPS_3");
    EXPECT_EQ (info.tree.getChild (0).getNumProperties(), 0);
    EXPECT_NE (info.tree.createXml()->getChildByName ("LOCKED_PROPS_3"), nullptr);

    info.setPropertyLocked (3, mode, true);
    info.setPropertyLocked (3, attack, true);
    EXPECT_TRUE (info.isPropertyLocked (3, mode));

    // Unlocking removes only that property; the child stays, also when empty.
    info.setPropertyLocked (3, mode, false);
    EXPECT_FALSE (info.isPropertyLocked (3, mode));
    EXPECT_TRUE (info.isPropertyLocked (3, attack));
    info.setPropertyLocked (3, attack, false);
    EXPECT_EQ (info.tree.getChildWithName ("LOCKED_PROPS_3").getNumProperties(), 0);
    EXPECT_EQ (info.tree.getNumChildren(), 1);

    info.setPropertyLocked (-1, mode, true);
    EXPECT_TRUE (info.tree.getChildWithName ("LOCKED_PROPS_-1").isValid());
    EXPECT_TRUE (info.isPropertyLocked (-1, mode));
    // Slot -1 gets a child of its own under its signed number, and slot 1 must not be mistaken for
    // it.
    EXPECT_FALSE (info.isPropertyLocked (1, mode));
}

TEST (SessionInfo, ParameterLocksReadFalseWhenMissingOrCleared)
{
    HVXSessionInfo info (nullptr);
    const juce::String cutoff ("HVXVarnelFilterNode_Main_Cutoff");

    EXPECT_FALSE (info.isParameterLocked (cutoff));
    EXPECT_FALSE (info.tree.hasProperty ("PARAM_LOCK_HVXVarnelFilterNode_Main_Cutoff"));

    // Written through the key function here and with the key spelled out below; both must hit the
    // same property, which pins the prefix as saved sessions contain it.
    info.tree.setProperty (HVXSessionInfo::getParameterLockKey (cutoff), true, nullptr);
    EXPECT_TRUE (info.isParameterLocked (cutoff));
    EXPECT_FALSE (info.isParameterLocked ("HVXVarnelFilterNode_Main_Morph"));

    info.tree.setProperty ("PARAM_LOCK_HVXVarnelFilterNode_Main_Cutoff", false, nullptr);
    EXPECT_FALSE (info.isParameterLocked (cutoff));
    EXPECT_FALSE (info.isParameterLocked ({}));
}

TEST (SessionInfo, RestoreReplacesLocksAndKeepsSavedValues)
{
    HVXSessionInfo saved (nullptr);
    saved.setPropertyLocked (3, "FilterMode", true);
    saved.tree.setProperty ("PARAM_LOCK_HVXVarnelFilterNode_Main_Cutoff", true, nullptr);
    saved.clearNewSessionFlag();
    const auto savedId = saved.tree["SESSION_ID"].toString();
    const auto state = savedCopy (saved);

    HVXSessionInfo info (nullptr);
    // Copies of a ValueTree share one underlying node. Assigning a new tree during the restore
    // would leave this handle on the old content, and the checks through it would fail.
    auto handle = info.tree; // a user's handle keeps seeing the restored content
    info.setPropertyLocked (3, "OutputLimiterMode", true);
    info.setPropertyLocked (1, "Bypassed", true);
    info.tree.setProperty ("PARAM_LOCK_HVXVarnelFilterNode_Main_Morph", true, nullptr);

    info.restoreFrom (state);

    EXPECT_EQ (handle["SESSION_ID"].toString(), savedId);
    // The saved false has passed through XML as text and must still convert to false.
    EXPECT_FALSE ((bool) handle["IS_NEW_SESSION"]);
    EXPECT_TRUE (info.isPropertyLocked (3, "FilterMode"));
    // Locks set before the restore and absent from the state have to vanish: one within a slot
    // that the state also has, one whole slot child, and one parameter lock.
    EXPECT_FALSE (info.isPropertyLocked (3, "OutputLimiterMode"));
    EXPECT_FALSE (handle.getChildWithName ("LOCKED_PROPS_1").isValid());
    EXPECT_TRUE (info.isParameterLocked ("HVXVarnelFilterNode_Main_Cutoff"));
    EXPECT_FALSE (handle.hasProperty ("PARAM_LOCK_HVXVarnelFilterNode_Main_Morph"));
    EXPECT_EQ (info.getBpmScalarForAudio(), 1.0f);
}

TEST (SessionInfo, RestoreFillsMissingDefaultsAndKeepsTheTreeWithoutAState)
{
    juce::ValueTree partial ("SessionInfo");
    partial.setProperty ("BROWSER_SORT_TYPE", 1, nullptr);

    HVXSessionInfo info (nullptr);
    const auto oldId = info.tree["SESSION_ID"].toString();
    info.clearNewSessionFlag();

    info.restoreFrom (partial);
    EXPECT_EQ ((int) info.tree["BROWSER_SORT_TYPE"], 1);
    // The flag was cleared before, yet it reads true again: a value missing from the state comes
    // from the defaults and not from the session being replaced. The id is new for the same
    // reason.
    EXPECT_TRUE ((bool) info.tree["IS_NEW_SESSION"]);
    EXPECT_NE (info.tree["SESSION_ID"].toString(), oldId);
    EXPECT_EQ (info.tree["SESSION_ID"].toString().length(), 32);

    const auto id = info.tree["SESSION_ID"].toString();
    // An invalid tree stands for having no state and must leave everything as it was, rather than
    // reset it to defaults.
    info.restoreFrom (juce::ValueTree());
    EXPECT_EQ (info.tree["SESSION_ID"].toString(), id);
    EXPECT_EQ ((int) info.tree["BROWSER_SORT_TYPE"], 1);
}

TEST (SessionInfo, AudioSideBpmScalarAcceptsOnlySaneValues)
{
    const auto nan = std::numeric_limits<double>::quiet_NaN();
    const auto inf = std::numeric_limits<double>::infinity();

    // The upper bound of 16 is itself accepted. Whatever is out of range, not finite, not a number
    // or void gives the neutral 1.0 and is not clamped, so 16.5 becomes 1.0 and not 16.0.
    const struct
    {
        juce::var stored;
        float audio;
    } cases[] = {
        { 2.0, 2.0f },
        { 0.5, 0.5f },
        { 16.0, 16.0f },
        { 3, 3.0f },
        { "1.5", 1.5f }, // a restored state carries its values as text
        { 16.5, 1.0f },
        { 0.0, 1.0f },
        { -2.0, 1.0f },
        { nan, 1.0f },
        { inf, 1.0f },
        { -inf, 1.0f },
        { "fast", 1.0f },
        { juce::var(), 1.0f },
    };

    HVXSessionInfo info (nullptr);

    for (const auto& c : cases)
    {
        info.tree.setProperty ("GLOBAL_BPM_SCALAR", 4.0, nullptr); // a valid value first, to see each change
        info.tree.setProperty ("GLOBAL_BPM_SCALAR", c.stored, nullptr);
        EXPECT_EQ (info.getBpmScalarForAudio(), c.audio) << c.stored.toString();
    }

    // The stored value stays as it is, also through a restore.
    info.tree.setProperty ("GLOBAL_BPM_SCALAR", -3.0, nullptr);
    // The session is restored from its own saved copy, so the odd value comes back as the text
    // "-3.0"; only the audio side replaces it.
    info.restoreFrom (savedCopy (info));
    EXPECT_EQ (info.tree["GLOBAL_BPM_SCALAR"].toString(), "-3.0");
    EXPECT_EQ (info.getBpmScalarForAudio(), 1.0f);

    info.tree.removeProperty ("GLOBAL_BPM_SCALAR", nullptr);
    EXPECT_EQ (info.getBpmScalarForAudio(), 1.0f);
}
} // namespace

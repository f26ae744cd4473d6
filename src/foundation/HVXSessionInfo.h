#pragma once

#include "foundation/HVXProcessorAccess.h"

#include <juce_data_structures/juce_data_structures.h>

#include <atomic>

// The per-instance session tree "SessionInfo", saved with the host project inside the plug-in
// state: the tempo multiplier, the browser's sort type, the new-session flag and session id of the
// usage analytics, and two lock schemes that keep values from being overwritten when presets or
// saved states are loaded: property locks per node type ("LOCKED_PROPS_" + slot children) and
// parameter locks ("PARAM_LOCK_" + parameter id properties).
//
// The tree is changed on the message thread and by a state load, which a host may make on a thread
// of its own; a host's save reads it there too. Every method here holds the tree's lock, so the
// analytics' new-session flag, the lock menus and a host's save or load never meet inside the
// tree; components bound to `tree` itself read it on the message thread. The audio thread reads
// the tempo multiplier through getBpmScalarForAudio, an atomic copy kept up to date on every change
// of the tree, so it never looks at a tree that is being changed.
class HVXSessionInfo : public HVXProcessorAccess,
                       private juce::ValueTree::Listener
{
public:
    explicit HVXSessionInfo (HVXProcessorInterface* processor);
    ~HVXSessionInfo() override;

    // Stores each missing property with its default: "GLOBAL_BPM_SCALAR" 1.0, "BROWSER_SORT_TYPE" 2,
    // "IS_NEW_SESSION" true, "SESSION_ID" a new identifier. Present properties keep their values.
    void ensureDefaults();

    // Marks or unmarks a node property as locked in the lock child of the slot (a node type index),
    // creating the child when missing; the child stays when it becomes empty.
    void setPropertyLocked (int slot, const juce::Identifier& property, bool locked);

    // Whether the property is marked locked in the slot's lock child. Creates that child when it is
    // missing, so it changes the tree: message thread only.
    bool isPropertyLocked (int slot, const juce::Identifier& property);

    // The properties of the slot's lock child, each true when locked; creates the child when missing.
    juce::NamedValueSet getLockedProperties (int slot);

    // Whether the host parameter with this identifier is locked; a missing property reads unlocked.
    bool isParameterLocked (const juce::String& parameterId) const;
    void setParameterLocked (const juce::String& parameterId, bool locked);

    bool isNewSession() const;
    void clearNewSessionFlag();

    // The tree as XML, read whole under the lock.
    std::unique_ptr<juce::XmlElement> createXml() const;

    // Replaces the content of the tree by a copy of a saved session tree (properties missing from it
    // are removed, all children replaced), then stores the missing defaults. The tree object stays
    // the same, so every user keeps working on the restored content. An invalid saved tree keeps
    // the present content.
    void restoreFrom (const juce::ValueTree& savedTree);

    // The tempo multiplier for the audio thread: the tree's "GLOBAL_BPM_SCALAR" when it is a finite
    // number above 0 and at most maxBpmScalar, else 1.0. The stored value itself is left as it is.
    float getBpmScalarForAudio() const noexcept { return bpmScalarForAudio.load (std::memory_order_relaxed); }

    static constexpr double maxBpmScalar = 16.0;

    static juce::Identifier getLockChildType (int slot);
    static juce::Identifier getParameterLockKey (const juce::String& parameterId);

    static inline const juce::Identifier globalBpmScalarKey { "GLOBAL_BPM_SCALAR" };
    static inline const juce::Identifier browserSortTypeKey { "BROWSER_SORT_TYPE" };
    static inline const juce::Identifier isNewSessionKey { "IS_NEW_SESSION" };
    static inline const juce::Identifier sessionIdKey { "SESSION_ID" };
    static inline const juce::String lockChildPrefix { "LOCKED_PROPS_" };
    static inline const juce::String parameterLockPrefix { "PARAM_LOCK_" };

    // Sort types of the browser by number: 0 none, 1 "alpha", 2 "recent".
    static inline const juce::StringArray browserSortTypeNames { "", "alpha", "recent" };

    juce::ValueTree tree;

private:
    juce::ValueTree getOrCreateLockChild (int slot);
    void ensureDefaultsLocked();
    void updateBpmScalarForAudio();

    void valueTreePropertyChanged (juce::ValueTree& changedTree, const juce::Identifier& property) override;

    std::atomic<float> bpmScalarForAudio { 1.0f };
    // Re-entered by the tree's own listener, which runs inside a change.
    mutable juce::CriticalSection treeLock;

    JUCE_DECLARE_NON_COPYABLE (HVXSessionInfo)
};

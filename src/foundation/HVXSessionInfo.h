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
// The tree is changed on the message thread only. The audio thread reads the tempo multiplier
// through getBpmScalarForAudio, an atomic copy kept up to date on every change of the tree, so it
// never looks at a tree that is being changed.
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

    // Whether the host parameter with this identifier is locked; a missing property reads unlocked.
    bool isParameterLocked (const juce::String& parameterId) const;

    void clearNewSessionFlag();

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
    void updateBpmScalarForAudio();

    void valueTreePropertyChanged (juce::ValueTree& changedTree, const juce::Identifier& property) override;

    std::atomic<float> bpmScalarForAudio { 1.0f };

    JUCE_DECLARE_NON_COPYABLE (HVXSessionInfo)
};

#pragma once

#include "foundation/HVXProcessorAccess.h"

#include <juce_data_structures/juce_data_structures.h>

// Binds a control to one property of a state tree chosen by a key: the session-information tree,
// the global settings tree, or the property tree of the internal-graph node with that id. It reads
// and writes the property, optionally behind the output fade, and hands property changes to the
// control on the message thread whichever thread made them.
//
// Trees are written on the message thread only: a write asked for on another thread is posted
// there, so no tree is ever changed while the message thread reads or lays it out.
class HVXValueTreeControlBase : public juce::ValueTree::Listener,
                                public HVXProcessorAccess
{
public:
    static constexpr int sessionInfoTreeKey = 101010101;
    static constexpr int globalInfoTreeKey = 2130440;

    explicit HVXValueTreeControlBase (HVXProcessorInterface* processor);
    ~HVXValueTreeControlBase() override;

    // Appends the key (the first key stays the one that is read, written and listened to), sets
    // the property (empty: every property of the tree, for notices), listens and shows the value.
    void bindToProperty (int treeKey, const juce::Identifier& property);

    // Leaves every key's tree and forgets keys and property.
    void unbind();

    // The bound property of the first key's tree; void when the tree or the property is missing.
    juce::var getPropertyValue() const;

    // Writes the bound property of the first key's tree (nothing when the tree is invalid or holds
    // an equal value), between a fade-out and a fade-in when fadeOnWrite is set. Global settings
    // are written through the settings store, so the change reaches the settings file as well.
    void setPropertyValue (const juce::var& value);

    // The tree a key selects; invalid when the key names none.
    juce::ValueTree getTreeForKey (int treeKey) const;

    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

    // The control reads the bound property (normally with getPropertyValue) and shows it.
    virtual void updateFromProperty (const juce::Identifier& changedProperty) = 0;

    juce::Array<int> treeKeys;
    juce::Identifier propertyId;
    bool fadeOnWrite = false;
    bool propertyLockable = false;

private:
    // JUCE keeps a tree's listeners on the handle they were added to, so the handle of the first
    // key's tree lives as long as the binding.
    juce::ValueTree listenedTree;

    void writeOnMessageThread (const juce::var& value);

    JUCE_DECLARE_WEAK_REFERENCEABLE (HVXValueTreeControlBase)
    JUCE_DECLARE_NON_COPYABLE (HVXValueTreeControlBase)
};

#pragma once

#include "foundation/HVXProcessorAccess.h"

#include <juce_data_structures/juce_data_structures.h>

#include <functional>

// Sub-presets: the state of one graph node (its properties and its parameter values) in an XML file
// of its own, which the top bar browses, steps through, randomises and saves. Unlike a preset it
// leaves the processor settings, the connections and the other nodes alone, and it never carries
// or changes the node's "Bypassed" state.
//
// A sub-preset file's root is typed with the node's kind name ("HVXVarnelFilterNode") and holds, in
// this order, "Meta" ("PRODUCT_ID", "VERSION"; not read when loading), "Node_Properties" (the node
// state's properties and children except "Bypassed", with "SubPresetName" set to the sub-preset's
// name) and "Parameters" (one child per parameter of the node, named by its short identifier).
//
// All operations run on the message thread.
class HVXSubPresetActions : public HVXProcessorAccess
{
public:
    // Applies a sub-preset tree to one node.
    using LoadFunction = std::function<void (juce::ValueTree&)>;

    explicit HVXSubPresetActions (HVXProcessorInterface* processor);

    // Loads a sub-preset file through the load function: fades the output out (withFade), applies
    // the tree, fades back in, posts "SUB_PRESET_LOAD_FINISHED" (value: kindName) and counts the
    // load for analytics. An empty path or a missing file does nothing at all. A file that is not
    // XML, or whose root is not a node kind name of this program, changes nothing either: it queues
    // the "Error loading preset" issue, before any fade.
    void loadSubPreset (const juce::File& file, const LoadFunction& loadFunction, const juce::String& kindName,
                        bool withFade);

    // The load function for a node: with the node's processing suspended, its state takes the
    // tree's "Node_Properties" (locked properties and the node's "Bypassed" keep their values; a
    // tree without the section leaves the state alone), then its parameters take the tree's
    // "Parameters" (locked ones keep theirs), and the node resets its processing at its next block.
    // The function must not outlive the processor.
    LoadFunction getStandardSubPresetLoadFunction (int nodeId);

    // Records `subPresetName` as the node's "SubPresetName", then builds the sub-preset tree of the
    // node's present state with an empty "Meta", which the caller stamps when it writes the file
    // (see hvx::writeSubPresetFile). An invalid tree when no such node exists.
    juce::ValueTree writeSubPresetState (int nodeId, const juce::String& subPresetName);

    // The file's tree when it parses as XML (through the safe reader) with a node kind name as its
    // root; else an invalid tree, and `whyNot`, when given, says why.
    static juce::ValueTree readSubPresetFile (const juce::File& file, juce::String* whyNot = nullptr);

private:
    void applyToNode (int nodeId, juce::ValueTree& subPreset);

    JUCE_DECLARE_NON_COPYABLE (HVXSubPresetActions)
};

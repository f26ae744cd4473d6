#pragma once

#include "foundation/HVXProcessorAccess.h"

#include <juce_data_structures/juce_data_structures.h>

#include <memory>

namespace HVXIssues
{
class IssueBase;
}

// Loading and writing the preset tree: the whole sound-relevant state of the plug-in in one tree,
// which a preset file holds as XML and the plug-in state chunk carries. Its "Meta" child says which
// program version wrote it; its "App_State" child holds the six sections named by StateSectionNames
// (node states, two empty group sections, parameters, processor settings, connections). Missing
// parts are no errors: the loader gives them their defaults.
//
// The operations run on the caller's thread: the message thread for the editor, the host's thread
// for a state restore. The audio thread keeps running during a load; the output fade silences it
// first, each node's processing is suspended while its state is swapped, and graph rebuilds are
// held until every section is in place.
class HVXPresetActions : public HVXProcessorAccess
{
public:
    explicit HVXPresetActions (HVXProcessorInterface* processor);
    ~HVXPresetActions();

    // Loads a preset tree into the running processor, or refuses it when a newer major version of
    // the program wrote it (see isVersionSupported): a refusal queues the "Update required" issue
    // and changes nothing else. A load posts, in this order, "PRESET_LOAD_STARTED", fades the
    // output out, holds graph rebuilds, records the preset (path, name, uid, pack, the tree's
    // version) as the loaded one, restores node states, parameters, processor settings and
    // connections, releases the rebuilds and resets the graph, posts
    // "PERFORM_PRESET_LOAD_STATE_VALIDATIONS" (values: isSessionRestore, the tree's version), sets
    // the record's version to the program version, posts "PRESET_LOAD_FINISHED" (value:
    // isSessionRestore), counts a user's load for analytics and fades back in.
    //
    // isSessionRestore is true when the tree is the host's saved plug-in state: locked values are
    // then restored too, since the lock belongs to the session being restored. Answers whether the
    // tree was loaded.
    bool loadPresetState (const juce::ValueTree& preset, bool isSessionRestore, const juce::String& path,
                          const juce::String& name, const juce::String& uid, const juce::String& pack);

    // The "App_State" of the running state, its sections in the order the plug-in state writes
    // them: "Parameters", "Node_Properties", "Connections", "Processor_Group_States",
    // "Processor_Group_Bank_States", "Global_Properties". The loader finds sections by name, so the
    // order matters to the written text only.
    juce::ValueTree writeAppState();

    // Section 0, "Node_Properties": one child per node of the graph's own kind, in graph order,
    // typed with the node's name and holding a copy of its state's properties and children.
    // Sections 1 and 2: empty trees of their types. Any other index gives section 0; sections 3 to 5
    // are written by the parameter manager, the processor settings and the graph manager.
    juce::ValueTree writeAppStateSection (int sectionIndex);

    // Reads a preset file and loads it as a user's load, or queues an issue and changes nothing: a
    // missing file (or an empty path) gives "Unable to locate preset file", a file that is not XML
    // or whose root holds no "App_State" gives "Error loading preset". The issue is queued from
    // the message thread after the call returns. The preset's name is the file name without
    // extension and its uid the "UUID" of its "Meta".
    void loadDiskBasedPresetFile (const juce::File& file, const juce::String& packName);

    // The version a tree carries: "VERSION" of its first "Meta" child, "0.0.0" when either is missing.
    static juce::String readPresetVersion (const juce::ValueTree& preset);

    // Whether this program loads a tree of that version. Only a version of three dot-separated
    // numbers whose first number is higher than the program's is refused (hvx::compareVersions), so
    // "2.0.0" is refused while "1.99.0", "2", "2.0", "2.0.0b", an empty "VERSION" and a missing one
    // load.
    static bool isVersionSupported (const juce::String& presetVersion);

private:
    void refuse (const juce::String& presetVersion);
    // Walks the sections in index order, each looked up by name (an invalid tree when missing).
    void restoreSections (const juce::ValueTree& appState, bool isSessionRestore);
    void restoreNodeStates (const juce::ValueTree& section, bool isSessionRestore);
    void restoreProcessorSettings (const juce::ValueTree& section);
    void postMessage (const juce::String& name, const juce::var& value1 = {}, const juce::var& value2 = {});

    // Queues the issue from the message thread, once this object's call has returned; nothing
    // happens when the actions are gone by then.
    void queueIssueLater (std::shared_ptr<HVXIssues::IssueBase> issue);

    JUCE_DECLARE_WEAK_REFERENCEABLE (HVXPresetActions)
    JUCE_DECLARE_NON_COPYABLE (HVXPresetActions)
};

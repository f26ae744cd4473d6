#pragma once

#include <juce_core/juce_core.h>

// The names under which saved states refer to the internal graph's five nodes, and the node type
// index (which is also the node's id) that each stands for: "AudioInputNode" 1, "MidiInputNode" 2,
// "HVXVarnelFilterNode_Main" 3, "AudioOutputNode" 4, "MidiOutputNode" 5. Names are compared
// exactly, case included.

// The node type index of a name, or -1 for any other text.
int nodeTypeIndexFromName (const juce::String& nodeTypeName);

// The name of a node type index, or "ERROR" for an index outside 1..5.
juce::String nodeTypeNameFromIndex (int nodeTypeIndex);

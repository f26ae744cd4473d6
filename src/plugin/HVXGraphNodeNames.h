#pragma once

#include <juce_core/juce_core.h>

class HVXProcessorNodeBase;

// The names under which presets file the graph's nodes.
namespace hvx
{
// The node's name by node id, as preset sections and saved connections spell it
// ("HVXVarnelFilterNode_Main" for node 3); "ERROR" for an id that names none of the five nodes.
juce::String graphNodeNameForId (int nodeId);

// The name of the node's class among the program's own node kinds (NodeTypeNames), which types the
// root of its sub-preset files: the kind its graph name starts with ("HVXVarnelFilterNode" for
// "HVXVarnelFilterNode_Main"); "ERROR" for a node of no known kind.
juce::String nodeKindNameOf (HVXProcessorNodeBase& node);
} // namespace hvx

#pragma once

#include <juce_core/juce_core.h>

class HVXProcessorNodeBase;

namespace hvx
{
// The name of the node's class among the program's own node kinds (NodeTypeNames), which types the
// root of its sub-preset files: the kind its graph name starts with ("HVXVarnelFilterNode" for
// "HVXVarnelFilterNode_Main"); "ERROR" for a node of no known kind.
juce::String nodeKindNameOf (HVXProcessorNodeBase& node);
} // namespace hvx

/*
 * Forwards its constructor arguments unchanged to HVXProcessorNodeBase and adds no steps of its
 * own when built or destroyed.
 */
#include "support/FakeProcessorNode.h"

namespace varnel::test
{
FakeProcessorNode::FakeProcessorNode (HVXProcessorInterface* processor, const BusesProperties& buses, int nodeId,
                                      const juce::String& graphName, int numParameters)
    : HVXProcessorNodeBase (processor, buses, nodeId, graphName, numParameters)
{
}

FakeProcessorNode::~FakeProcessorNode() = default;
} // namespace varnel::test

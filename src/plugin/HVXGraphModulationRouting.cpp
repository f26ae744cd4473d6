/*
 * Forwards connection queries and changes to the graph manager by node id and keeps no state of
 * its own beyond that reference. Ids are resolved to nodes here only to test whether a node exists
 * and whether its group has another member active.
 */
#include "plugin/HVXGraphModulationRouting.h"

#include "graph/HVXAudioGraphManagerInterface.h"
#include "graph/HVXProcessorGroup.h"

HVXGraphModulationRouting::HVXGraphModulationRouting (HVXAudioGraphManagerInterface& graphManager)
    : graph (graphManager)
{
}

bool HVXGraphModulationRouting::isConnected (int sourceNode, int sourceChannel, int destinationNode, int destinationChannel)
{
    return graph.isConnected (sourceNode, sourceChannel, destinationNode, destinationChannel);
}

bool HVXGraphModulationRouting::isConnected (int sourceNode, int destinationNode)
{
    return graph.isConnected (sourceNode, destinationNode);
}

bool HVXGraphModulationRouting::isInputChannelConnected (int nodeId, int channel)
{
    // The graph manager expects a node of the plug-in's own.
    return nodeExists (nodeId) && graph.isInputChannelConnected (nodeId, channel);
}

bool HVXGraphModulationRouting::nodeExists (int nodeId)
{
    return graph.getNode (nodeId) != nullptr;
}

bool HVXGraphModulationRouting::isInactiveGroupMember (int nodeId)
{
    auto* node = graph.getNode (nodeId);

    if (node == nullptr)
        return false;

    // The walk ends at the first null group, and the first group that holds the node decides. If
    // that group's active type is 3, member 5 answers true and member 3 false.
    for (int index = 0; auto* group = graph.getPrimaryGroup (index); ++index)
        if (group->memberNodes.contains (node))
            return group->getActiveNodeType() != nodeId;

    // A node outside these groups is never inactive. An unknown id also answers false, so false
    // doesn't prove that the node exists.
    return false;
}

void HVXGraphModulationRouting::connect (int sourceNode, int sourceChannel, int destinationNode, int destinationChannel)
{
    graph.connect (sourceNode, sourceChannel, destinationNode, destinationChannel, false);
}

void HVXGraphModulationRouting::disconnect (int sourceNode, int sourceChannel, int destinationNode, int destinationChannel)
{
    graph.disconnect (sourceNode, sourceChannel, destinationNode, destinationChannel, false);
}

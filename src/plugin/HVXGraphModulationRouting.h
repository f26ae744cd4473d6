#pragma once

#include "params/HVXModulationRouting.h"

class HVXAudioGraphManagerInterface;

// The modulation manager's view of the internal graph, answered by the graph manager. The
// modulator node of a connection (id -1) exists only when the graph holds a node of the plug-in's
// own under that id, which this product never adds.
class HVXGraphModulationRouting : public HVXModulationRouting
{
public:
    // The graph manager must outlive the routing.
    explicit HVXGraphModulationRouting (HVXAudioGraphManagerInterface& graphManager);

    bool isConnected (int sourceNode, int sourceChannel, int destinationNode, int destinationChannel) override;
    bool isConnected (int sourceNode, int destinationNode) override;
    bool isInputChannelConnected (int nodeId, int channel) override;
    bool nodeExists (int nodeId) override;
    bool isInactiveGroupMember (int nodeId) override;
    void connect (int sourceNode, int sourceChannel, int destinationNode, int destinationChannel) override;
    void disconnect (int sourceNode, int sourceChannel, int destinationNode, int destinationChannel) override;

private:
    HVXAudioGraphManagerInterface& graph;
};

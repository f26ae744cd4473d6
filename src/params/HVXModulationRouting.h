#pragma once

// The graph side of modulation as the modulation manager sees it: which nodes exist, which
// connections the internal graph holds, and the requests to add and remove them. The processor
// installs one over its graph manager once the graph exists; without one no node exists, so no
// connection can be made and every request does nothing.
//
// Node ids and channels are the graph manager's (node ids from 1, channel 4096 for MIDI); the
// modulator node of a connection has the id -1.
class HVXModulationRouting
{
public:
    virtual ~HVXModulationRouting() = default;

    // Whether the graph holds exactly this connection.
    virtual bool isConnected (int sourceNode, int sourceChannel, int destinationNode, int destinationChannel) = 0;

    // Whether any output of the source node leads to the destination node; false when either id
    // names no node.
    virtual bool isConnected (int sourceNode, int destinationNode) = 0;

    // Whether at least one connection into the node's input channel is recorded on the node.
    virtual bool isInputChannelConnected (int nodeId, int channel) = 0;

    virtual bool nodeExists (int nodeId) = 0;

    // Whether the node belongs to a processor group of which it is not the active member.
    virtual bool isInactiveGroupMember (int nodeId) = 0;

    // Requests that fail (a missing node, a refused connection) do so without a report.
    virtual void connect (int sourceNode, int sourceChannel, int destinationNode, int destinationChannel) = 0;
    virtual void disconnect (int sourceNode, int sourceChannel, int destinationNode, int destinationChannel) = 0;
};

#pragma once

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

class HVXProcessorNodeBase;
class HVXProcessorGroup;

// The internal graph as the rest of the plug-in reaches it, through
// HVXProcessorInterface::getAudioGraphManager. Nodes are addressed by their 1-based id, which is also
// their position in the graph's node list plus one and their type index: 1 audio input, 2 MIDI input,
// 3 the filter node, 4 audio output, 5 MIDI output. Channel 4096 is a node's MIDI stream; any other
// channel is an audio channel from 0.
//
// Every operation runs on the message thread, except requestNodeRelease and the rebuild-pending
// flag, which the audio thread uses (each only sets or reads an atomic). Nodes are never prepared or
// released from the audio thread: preparing allocates, releasing frees and takes locks that other
// threads share with the node.
class HVXAudioGraphManagerInterface
{
public:
    // Told after every rebuild of the render sequence, always later on the message thread.
    class GraphListener
    {
    public:
        virtual void graphRebuilt() = 0;

    protected:
        // Listeners are never deleted through this base.
        ~GraphListener() = default;
    };

    virtual ~HVXAudioGraphManagerInterface() = default;

    // The node with this id as a node of the plug-in's own, or null when no such node exists or its
    // processor is not one.
    virtual HVXProcessorNodeBase* getNode (int nodeId) = 0;

    // Every node of the plug-in's own, in the graph's node order.
    virtual juce::Array<HVXProcessorNodeBase*> getProcessorNodes() = 0;

    // Connects one source channel to one destination channel; with `pair`, also the next channel of
    // each. A connection the graph refuses (or already holds) is skipped without a message: check
    // with isConnected when the outcome matters.
    virtual void connect (int sourceNodeId, int sourceChannel, int destinationNodeId, int destinationChannel, bool pair) = 0;
    virtual void disconnect (int sourceNodeId, int sourceChannel, int destinationNodeId, int destinationChannel, bool pair) = 0;

    virtual bool isConnected (int sourceNodeId, int sourceChannel, int destinationNodeId, int destinationChannel) = 0;
    // Whether any connection leads from the source node to the destination node.
    virtual bool isConnected (int sourceNodeId, int destinationNodeId) = 0;

    // Whether at least one connection ends at this input channel of a node of the plug-in's own.
    virtual bool isInputChannelConnected (int nodeId, int channel) = 0;

    // Removes every connection that ends at this channel.
    virtual void disconnectInput (int destinationNodeId, int destinationChannel) = 0;

    // The id of the node that feeds this channel first, or -1 when nothing feeds it.
    virtual int getInputSource (int destinationNodeId, int destinationChannel) = 0;

    // Bypasses or resumes a node: stores "Bypassed" in its state and, when that changes the graph's
    // view of the node, releases or prepares it so that a bypassed node holds no resources.
    virtual void setNodeBypassed (int nodeId, bool bypassed) = 0;
    virtual bool isNodeBypassed (int nodeId) = 0;

    // Group records by index, or null when the index is outside the list.
    virtual HVXProcessorGroup* getPrimaryGroup (int index) = 0;
    virtual HVXProcessorGroup* getSecondaryGroup (int index) = 0;

    // The connection layout as a tree of the given type with one "Connection" child per connection,
    // and back. A restore switches rebuilds off around its edits, so it rebuilds the graph once.
    virtual juce::ValueTree saveConnections (const juce::String& treeType) = 0;
    virtual void restoreConnections (juce::ValueTree tree) = 0;

    // Brackets a series of edits: false suspends rebuilds, true ends one suspension and rebuilds when
    // none is left. Calls nest.
    virtual void setRebuildsEnabled (bool enabled) = 0;

    // Resets every node's processor.
    virtual void reset() = 0;

    // Prepares or releases one node's processor for the graph's sample rate and block size.
    virtual void prepareNode (int nodeId) = 0;
    virtual void releaseNode (int nodeId) = 0;

    // From the audio thread: a node that finds itself running bypassed while still prepared asks for
    // its release here. The release is handed over to the message thread, which makes it if the
    // node is still bypassed by then.
    virtual void requestNodeRelease (int nodeId) = 0;

    // Whether the graph has ever been prepared for playback.
    virtual bool hasBeenPrepared() = 0;

    // Rebuilds now on the message thread, or asks the message thread to, unless rebuilds are
    // suspended or the graph is not prepared.
    virtual void triggerRebuild() = 0;

    // Asks for a rebuild from any thread, the audio thread included (only an atomic is set); the
    // processor makes it on the message thread. Answers whether one was asked for already. Every
    // rebuild clears the request.
    virtual bool markRebuildPending() = 0;
    virtual bool isRebuildPending() = 0;

    // Listeners are added and removed on the message thread; adding one twice adds it once.
    virtual void addGraphListener (GraphListener* listener) = 0;
    virtual void removeGraphListener (GraphListener* listener) = 0;
};

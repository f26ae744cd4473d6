#pragma once

#include "graph/HVXAudioGraphManagerInterface.h"
#include "graph/HVXProcessorGroup.h"
#include "graph/HalvaneAudioProcessorGraph.h"
#include "foundation/HVXGraphVocabulary.h"
#include "foundation/HVXProcessorAccess.h"
#include "params/HVXParameterNodeLookup.h"
#include "params/HVXSafeListenerList.h"

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

// The processor's internal graph with the numeric node interface the rest of the plug-in uses:
// connections with the bookkeeping of the nodes' channel links, the saved connection layout, node
// bypass and rebuild control. It is also the parameter manager's way to the nodes (their state
// trees and modulation offsets), once installParameterNodeLookup has been called.
//
// The saved layout is a tree with one "Connection" child per connection, holding the text
// properties "SourceNode", "SourceChannel", "DestinationNode" and "DestinationChannel": node names
// by node type, channels of the filter node by name ("AudioIn0", "AudioOut1", "MidiChannelIndex")
// and channels of the other nodes as decimal numbers.
//
// Restoring a layout never leaves the plug-in silent: a missing section, or one with no connection
// that can be read, keeps the connections the graph has, and a layout without an audio path from the
// audio input through the filter node to the audio output gets the default connections back.
class HVXAudioGraphManager : public HalvaneAudio::AudioProcessorGraph,
                             public HVXAudioGraphManagerInterface,
                             public HVXProcessorAccess,
                             public HVXParameterNodeLookup
{
public:
    explicit HVXAudioGraphManager (HVXProcessorInterface* processor);
    ~HVXAudioGraphManager() override;

    // Becomes the parameter manager's node lookup. Call once the nodes exist; the parameter manager
    // must be destroyed first (as in the plug-in) or have its lookup removed. Answers whether the
    // processor has a parameter manager to install it in.
    bool installParameterNodeLookup();

    // The host's playing state (1 playing, 0 stopped) that the audio callback saw last.
    int getLastPlayState() const noexcept { return lastPlayState.load (std::memory_order_relaxed); }
    void setLastPlayState (int playState) noexcept { lastPlayState.store (playState, std::memory_order_relaxed); }

    // Clears the rebuild request and answers whether there was one: whoever polls it (the
    // processor, on the message thread) acts on a request once, not until the rebuild has run.
    bool takeRebuildPending() noexcept { return rebuildPending.exchange (false, std::memory_order_acq_rel); }

    // On the message thread (whoever polls it: the processor's notices): makes the releases that
    // nodes asked for from the audio thread, of those still bypassed and prepared.
    void releaseRequestedNodes();

    // Called on the rebuilding thread with the new graph latency after every rebuild, before the
    // audio callback can learn of it: the owner readies there what the callback will need for the
    // new latency, so that the callback need not allocate.
    using RebuildPreparation = std::function<void (int graphLatencySamples)>;
    void setRebuildPreparation (RebuildPreparation preparation) { rebuildPreparation = std::move (preparation); }

    // Group lists; this product builds no group.
    void addPrimaryGroup (std::unique_ptr<HVXProcessorGroup> group);
    void addSecondaryGroup (std::unique_ptr<HVXProcessorGroup> group);

    //==============================================================================
    HVXProcessorNodeBase* getNode (int nodeId) override;
    juce::Array<HVXProcessorNodeBase*> getProcessorNodes() override;
    void connect (int sourceNodeId, int sourceChannel, int destinationNodeId, int destinationChannel, bool pair) override;
    void disconnect (int sourceNodeId, int sourceChannel, int destinationNodeId, int destinationChannel, bool pair) override;
    bool isConnected (int sourceNodeId, int sourceChannel, int destinationNodeId, int destinationChannel) override;
    bool isConnected (int sourceNodeId, int destinationNodeId) override;
    bool isInputChannelConnected (int nodeId, int channel) override;
    void disconnectInput (int destinationNodeId, int destinationChannel) override;
    int getInputSource (int destinationNodeId, int destinationChannel) override;
    void setNodeBypassed (int nodeId, bool bypassed) override;
    bool isNodeBypassed (int nodeId) override;
    HVXProcessorGroup* getPrimaryGroup (int index) override;
    HVXProcessorGroup* getSecondaryGroup (int index) override;
    juce::ValueTree saveConnections (const juce::String& treeType) override;
    void restoreConnections (juce::ValueTree tree) override;
    void setRebuildsEnabled (bool enabled) override;
    void reset() override;
    void prepareNode (int nodeId) override;
    void releaseNode (int nodeId) override;
    void requestNodeRelease (int nodeId) override;
    bool hasBeenPrepared() override;
    void triggerRebuild() override;
    bool markRebuildPending() override;
    bool isRebuildPending() override;
    void addGraphListener (GraphListener* listener) override;
    void removeGraphListener (GraphListener* listener) override;

    //==============================================================================
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    // Tells the graph listeners, always later on the message thread.
    void renderingSequenceRebuilt() override;

    //==============================================================================
    juce::ValueTree* findNodeValueTree (int nodeId) override;
    float getModulationOffset (int nodeId, int parameterIndex) override;

    // The filter node's id, and the channel number that stands for a node's MIDI stream.
    static constexpr int filterNodeId = GraphNodeTypes::filterNodeId;
    static constexpr int midiChannel = HalvaneAudio::AudioProcessorGraph::midiChannelIndex;

private:
    struct SavedConnection
    {
        int sourceNodeId, sourceChannel, destinationNodeId, destinationChannel;
    };

    // The graph node at position id - 1, or null.
    Node* getGraphNode (int nodeId) const;
    void removeOneConnection (const Connection& connection);
    void updateChannelLinks (int sourceNodeId, int sourceChannel, int destinationNodeId, int destinationChannel, bool remove);
    bool hasAudioPathThroughFilterNode() const;
    void connectDefaultLayout();
    static std::vector<SavedConnection> readSavedConnections (const juce::ValueTree& tree);
    static juce::String channelName (int nodeId, int channel, bool asSource);
    static int channelFromName (int nodeId, const juce::String& text, bool asSource);

    std::vector<std::unique_ptr<HVXProcessorGroup>> primaryGroups;
    std::vector<std::unique_ptr<HVXProcessorGroup>> secondaryGroups;
    HVXSafeListenerList<GraphListener> graphListeners;
    std::atomic<bool> preparedOnce { false };
    std::atomic<int> lastPlayState { 0 };
    RebuildPreparation rebuildPreparation;

    JUCE_DECLARE_WEAK_REFERENCEABLE (HVXAudioGraphManager)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HVXAudioGraphManager)
};

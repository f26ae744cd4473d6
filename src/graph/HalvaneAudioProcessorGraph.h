#pragma once

#include "foundation/HVXBlockFallback.h"
#include "foundation/HVXRenderLock.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>
#include <vector>

namespace HalvaneAudio
{
class GraphRenderSequence;

// The private processor graph in which all of the plug-in's signal processing runs: a list of nodes,
// each wrapping one processor, the connections between their channels, and a compiled render
// sequence that runs once per block with audio and MIDI latency compensation.
//
// Unlike juce::AudioProcessorGraph it never chooses a node id (the caller gives every id, and 0 is an
// ordinary one), renders in single precision only, decides itself whether a node runs bypassed, and
// tells of a rebuild only through renderingSequenceRebuilt. Channel 4096 is a node's MIDI stream.
//
// Threads and locks: topology changes happen on the message thread. A change rebuilds at once there
// (or later there, when made on another thread) once the graph is prepared and rebuilds are not
// suspended; prepareToPlay rebuilds on its calling thread. A rebuild prepares nodes and builds the
// new sequence without the render lock and takes it only to swap the sequence in. The audio thread
// only tries the render lock: a block that finds it taken, like a block of an unprepared graph, is
// rendered by the audio path's rule for a block that cannot run (HVXBlockFallback: a short fade to
// silence, and back in once blocks run again), so the audio thread never waits for the message
// thread. Each node's processor lock is taken after the graph's render lock, never before.
class AudioProcessorGraph : public juce::AudioProcessor,
                            public juce::AsyncUpdater
{
public:
    class Node;
    class AudioGraphIOProcessor;
    using NodePtr = juce::ReferenceCountedObjectPtr<Node>;

    static constexpr int midiChannelIndex = 0x1000;

    // One connection from a source node's channel to a destination node's channel. A MIDI connection
    // has midiChannelIndex on both ends.
    struct Connection
    {
        juce::uint32 sourceNodeId = 0;
        int sourceChannel = 0;
        juce::uint32 destinationNodeId = 0;
        int destinationChannel = 0;

        bool operator== (const Connection&) const = default;
        // By source id, destination id, source channel, destination channel.
        bool operator<(const Connection& other) const noexcept;
    };

    AudioProcessorGraph();
    ~AudioProcessorGraph() override;

    //==============================================================================
    // Takes ownership of a processor and adds it as the node `nodeId`. Answers null, changing
    // nothing, for a missing processor, the graph itself, a processor already in the graph or an id
    // in use; a refused processor that the graph does not hold is deleted.
    NodePtr addNode (std::unique_ptr<juce::AudioProcessor> processor, juce::uint32 nodeId);

    // Removes every node and connection.
    void clear();

    // Adds a connection when both nodes exist, the two ends are both MIDI or both audio, the nodes
    // differ, no channel is negative, the source has that output (or produces MIDI), the
    // destination has that input (or accepts MIDI) and the connection is new. Answers whether it
    // was added.
    bool addConnection (const Connection& connection);

    // Removes an existing connection; answers whether there was one.
    bool removeConnection (const Connection& connection);

    bool isConnected (juce::uint32 sourceNodeId, int sourceChannel, juce::uint32 destinationNodeId,
                      int destinationChannel) const;

    // The connections sorted (see Connection) with duplicates removed.
    std::vector<Connection> getConnections() const;

    // The connections in the order they were added.
    const std::vector<Connection>& getConnectionList() const noexcept { return connections; }

    const juce::ReferenceCountedArray<Node>& getNodes() const noexcept { return nodes; }
    Node* getNodeForId (juce::uint32 nodeId) const;
    // The largest id ever added; 0 at first.
    juce::uint32 getLastNodeId() const noexcept { return lastNodeId; }

    // The rule applied after every change of topology: once prepared and not suspended, rebuild now
    // on the message thread or later there from any other thread; otherwise nothing (the next
    // prepare or the end of the suspension rebuilds).
    void requestRebuild();

    // Called on the rebuilding thread after a new sequence is in place and bypassed nodes are
    // released, before the sequence-rebuilt flag is set.
    virtual void renderingSequenceRebuilt();

    //==============================================================================
    // Set by every completed rebuild, cleared when the nodes are unprepared.
    bool isPrepared() const noexcept { return prepared.load (std::memory_order_acquire); }

    // Set by every rebuild; the audio callback takes it to re-report the latency.
    bool isSequenceRebuilt() const noexcept { return sequenceRebuilt.load (std::memory_order_acquire); }
    bool takeSequenceRebuilt() noexcept { return sequenceRebuilt.exchange (false, std::memory_order_acq_rel); }

    int getRebuildSuspension() const noexcept { return rebuildSuspension.load (std::memory_order_acquire); }

    // Held by every change of what a block renders (the sequence, the node list, a node's switch);
    // the audio thread only tries it.
    const HVXRenderLock& getRenderLock() const noexcept { return renderLock; }

    // How many blocks the graph rendered by the audio path's rule for a block that cannot run.
    std::uint64_t getNumFallbackBlocks() const noexcept { return fallback.getNumFallbackBlocks(); }

    // The installed sequence. The graph's input and output processors reach it while it renders.
    GraphRenderSequence* getRenderSequence() const noexcept { return renderSequence.get(); }

    // How long a non-realtime block that finds the graph unprepared, and cannot rebuild it because
    // rebuilds are suspended, waits for another thread to prepare it before it renders silence.
    static constexpr int defaultNonRealtimeWaitMs = 500;
    void setNonRealtimeWaitLimit (int milliseconds) noexcept { nonRealtimeWaitLimitMs = milliseconds; }

    //==============================================================================
    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    // Double precision is not rendered: the call does nothing.
    void processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi) override;
    void reset() override;
    void setNonRealtime (bool isNonRealtime) noexcept override;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    // The rebuild, on whatever thread calls it; nothing while rebuilds are suspended.
    void handleAsyncUpdate() override;

protected:
    // Adds `delta` to the rebuild suspension and answers the new count (0 = rebuilds enabled).
    int adjustRebuildSuspension (int delta) noexcept;

    std::atomic<bool> rebuildPending { false };

private:
    struct PrepareSettings
    {
        ProcessingPrecision precision = singlePrecision;
        double sampleRate = 0.0;
        int blockSize = 0;
        bool valid = false;

        bool matches (ProcessingPrecision otherPrecision, double otherRate, int otherBlockSize) const noexcept;
    };

    void unprepare();
    void renderWithLock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi);
    void resetNodes();

    std::vector<Connection> connections;
    juce::ReferenceCountedArray<Node> nodes;
    juce::uint32 lastNodeId = 0;
    std::unique_ptr<GraphRenderSequence> renderSequence;
    PrepareSettings prepareSettings;
    std::atomic<bool> prepared { false };
    std::atomic<int> rebuildSuspension { 0 };
    std::atomic<bool> sequenceRebuilt { false };
    std::atomic<int> nonRealtimeWaitLimitMs { defaultNonRealtimeWaitMs };

    HVXRenderLock renderLock;
    // The graph's output for a block it cannot render.
    HVXBlockFallback fallback;
    // A reset that found a block rendering: the next block resets the nodes before it renders.
    std::atomic<bool> resetPending { false };

    // Held by a rebuild from start to end, so that two threads that may rebuild (the message
    // thread and a non-realtime audio thread) never do so at the same time, and by every edit of
    // the nodes and links and every change of the suspension: a host may load a state, and so
    // edit the graph, on a thread of its own while the message thread rebuilds. A realtime audio
    // thread never takes it.
    juce::CriticalSection rebuildLock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioProcessorGraph)
};
} // namespace HalvaneAudio

// Nodes are part of the graph's interface: whoever adds one holds a NodePtr.
#include "graph/HalvaneAudioProcessorGraphNode.h"

#pragma once

#include "graph/HVXNodeHandler_Parameters.h"
#include "graph/HVXNodeHandler_VoicedMods.h"
#include "graph/HVXProcessorNodeDeepBase.h"
#include "foundation/HVXProcessorAccess.h"
#include "foundation/HVXRenderLock.h"

#include <atomic>
#include <map>
#include <memory>
#include <optional>
#include <vector>

// Base of the plug-in's own graph nodes. It makes a juce::AudioProcessor a node of this system: the
// node knows its id in the graph, owns a state tree of node properties (typed with the node's graph
// name), holds its host parameters in a parameter handler that ramps them a block at a time, tracks
// which of its audio channels the graph manager connected, publishes named level values for the
// meters, and records transport events for its next block.
//
// A subclass builds the node with its buses, id, graph name and parameter count, implements the
// abstract operations and its processBlock, and calls the base's prepareToPlay and releaseResources
// first from its own. The marks below are written between blocks (on the audio thread, and by a host
// reset or the graph manager from other threads) and read and cleared by the subclass at the start of
// its next block; they are relaxed atomics, so a mark set during a block is seen by the next one.
class HVXProcessorNodeBase : public HVXProcessorNodeDeepBase,
                             public HVXProcessorAccess
{
public:
    // One end of a connection as a channel link records it: the node at the other end and its channel.
    struct ChannelLinkEnd
    {
        int nodeId = 0;
        int channel = 0;

        bool operator== (const ChannelLinkEnd&) const = default;
    };

    // What the graph manager recorded for one audio channel of the node.
    struct ChannelLink
    {
        bool connected = false;
        std::vector<ChannelLinkEnd> otherEnds;
    };

    // A mono buffer of one second that prepareToPlay sizes, with a write position that another
    // thread may read and a read position of the node's own.
    struct ScratchBuffer
    {
        int length = 0;
        int numChannels = 1;
        std::atomic<int> writePosition { 0 };
        int readPosition = 0;
        juce::AudioBuffer<float> audio;
    };

    // The marks a node consumes at the start of its next block.
    enum class Mark
    {
        playbackStarted,     // the host started playing (set from construction: the first block starts)
        playbackStopped,     // the host stopped
        resetRequested,      // reset() was called (a host reset or a play-position jump)
        bypassed,            // the graph manager bypassed the node
        resyncAfterUnbypass, // the graph manager resumed the node: realign to the play position
        tempoRefresh         // the session's tempo scale changed
    };

    // This block's and the previous block's host time in samples, filled and rotated by the subclass.
    struct PlayPositionCache
    {
        std::optional<juce::int64> current;
        std::optional<juce::int64> previous;

        void rotate() noexcept
        {
            previous = current;
            current.reset();
        }
    };

    // `graphName` types the node's state tree ("HVXVarnelFilterNode_Main"); `numParameters` sizes the
    // parameter handler, whose slots must all be registered before the node is prepared.
    HVXProcessorNodeBase (HVXProcessorInterface* processor, const BusesProperties& buses, int nodeId,
                          const juce::String& graphName, int numParameters);
    ~HVXProcessorNodeBase() override;

    //==============================================================================
    // The node's own operations, in their fixed order.

    // Called before the node's state is read for saving.
    virtual void beforeStateSaved() = 0;
    // Called when a load begins, after the node's processing was suspended.
    virtual void beforeStateLoaded();
    // Called after a load applied a saved node state or initialised the node's properties.
    virtual void afterStateLoaded (bool locksIgnored) = 0;
    // The host's new playing state: 1 marks playback-started, 0 playback-stopped; other values do
    // nothing. Both marks may be set before the next block.
    virtual void handleTransportEvent (int event);
    virtual void playbackStarted() = 0;
    virtual void playbackStopped() = 0;
    virtual void resyncToPlayPosition (bool positionJumped) = 0;
    virtual void resetParameterSmoothing() = 0;
    virtual void advanceParameterValues (juce::AudioBuffer<float>& buffer) = 0;
    virtual void readParameterValues() = 0;
    // Writes the defaults of the node's properties into its state tree.
    virtual void initialiseNodeProperties() = 0;
    // The node type name by node id: "AudioInputNode", "MidiInputNode", "" (the plug-in's own node),
    // "AudioOutputNode", "MidiOutputNode" for ids 1 to 5, else "ERROR".
    virtual juce::String getNodeTypeName();
    // Called at the start of every block and at the end of initialiseNodeProperties.
    virtual void updateNodeSettings() = 0;
    // A property of a saved node state (from a host state or a file, so any text at all) as the
    // value the node stores: one of the node's own properties parsed into its type and range, any
    // other kept as the text it came in, so that what a later version wrote is saved again. The
    // base knows "Bypassed", "SubPresetName" and the parameters' mapping properties; a node adds
    // its own.
    virtual juce::var parseStateProperty (const juce::Identifier& name, const juce::var& value) const;

    // The longest "SubPresetName" kept from a saved state (a file name is shorter).
    static constexpr int maximumSubPresetNameLength = 255;

    //==============================================================================
    // Sizes every parameter ramp to one host block at this node's rate, ends the ramps at the
    // parameters' values, and sizes the scratch buffers. The subclass calls it first and marks the
    // node prepared at the end of its own.
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    // Clears the node's prepared mark.
    void releaseResources() override;
    // A bypassed node passes audio and MIDI through unchanged; while it runs bypassed and still
    // prepared it asks the graph manager for its release, which the message thread makes.
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using HVXProcessorNodeDeepBase::processBlockBypassed;
    // Marks reset requested.
    void reset() override;

    //==============================================================================
    // Applies a saved node state: the node's properties become the given state's, each read by
    // parseStateProperty, and a property the given state lacks is removed. Unless locks are
    // ignored, a property the session marks locked for this node id ("LOCKED_PROPS_" + id) keeps
    // the node's present value, and that value is also written into the given tree, which shares
    // its data with the caller's. Children are untouched.
    // Message thread, while the node's processing is suspended.
    static void applyNodeState (HVXProcessorNodeBase& node, juce::ValueTree state, bool ignoreLocks);

    // Records (or, with `remove`, forgets) one end of an audio connection on the node's input or
    // output channel; a channel the node does not have is ignored. Clears the modulated set.
    static void updateChannelLink (HVXProcessorNodeBase& node, bool outputSide, bool remove, int channel,
                                   ChannelLinkEnd otherEnd);

    //==============================================================================
    // Held by another thread while it suspends or resumes the node; the node's block only tries it
    // and, when it is taken, renders the audio path's rule for a block that cannot run
    // (HVXBlockFallback) instead of waiting.
    const HVXRenderLock& getRenderLock() const noexcept { return renderLock; }

    // Suspends or resumes the node under its render lock, so that a suspension returns only once
    // no block of the node is running. Message thread.
    void setProcessingSuspended (bool shouldBeSuspended);

    //==============================================================================
    int getNodeId() const noexcept { return nodeId; }
    juce::ValueTree& getNodeState() noexcept { return nodeState; }
    HVXNodeHandler_Parameters& getParameterHandler() noexcept { return *parameterHandler; }
    HVXNodeHandler_VoicedMods& getVoicedMods() noexcept { return *voicedMods; }

    const std::vector<ChannelLink>& getInputChannelLinks() const noexcept { return inputChannelLinks; }
    const std::vector<ChannelLink>& getOutputChannelLinks() const noexcept { return outputChannelLinks; }
    // Whether a connection ends at this input channel; false for a channel the node does not have.
    bool isInputChannelLinked (int channel) const noexcept;

    // The node's own view of being prepared: set by the subclass at the end of its prepareToPlay.
    bool isNodePrepared() const noexcept { return prepared.load (std::memory_order_relaxed); }
    void setNodePrepared (bool isPrepared) noexcept { prepared.store (isPrepared, std::memory_order_relaxed); }

    bool isMarked (Mark mark) const noexcept;
    void setMark (Mark mark, bool isSet) noexcept;
    // Clears the mark and answers whether it was set.
    bool takeMark (Mark mark) noexcept;

    // The tempo-refresh mark as the running block took it.
    bool getTempoRefreshForBlock() const noexcept { return tempoRefreshForBlock; }
    void setTempoRefreshForBlock (bool isSet) noexcept { tempoRefreshForBlock = isSet; }

    PlayPositionCache& getPlayPositionCache() noexcept { return playPositionCache; }

    // 0 when the node belongs to no processor group.
    int getProcessorGroupNumber() const noexcept { return processorGroupNumber; }
    void setProcessorGroupNumber (int groupNumber) noexcept { processorGroupNumber = groupNumber; }

    //==============================================================================
    // Named level values (peaks for the meters). A node registers its levels while it is built; the
    // audio thread writes them and the meters read them on the message thread. Writing or reading a
    // name that was never registered does nothing and reads 0.
    void registerLevel (const juce::String& name);
    void setLevel (const juce::String& name, float value) noexcept;
    float getLevel (const juce::String& name) const noexcept;
    bool hasLevel (const juce::String& name) const noexcept;
    juce::StringArray getLevelNames() const;

    // Scratch buffers are added while the node is built; prepareToPlay sizes them.
    ScratchBuffer& addScratchBuffer();
    int getNumScratchBuffers() const noexcept { return (int) scratchBuffers.size(); }
    ScratchBuffer& getScratchBuffer (int index) noexcept { return *scratchBuffers[(size_t) index]; }

    // The property every node carries with its sub-preset's name ("DEFAULT" until one is loaded).
    static inline const juce::String defaultSubPresetName { "DEFAULT" };

private:
    static constexpr int numMarks = 6;

    std::vector<ChannelLink> inputChannelLinks;
    std::vector<ChannelLink> outputChannelLinks;
    std::unique_ptr<HVXNodeHandler_Parameters> parameterHandler;
    std::unique_ptr<HVXNodeHandler_VoicedMods> voicedMods;
    std::map<juce::String, std::atomic<float>> levels;
    std::vector<std::unique_ptr<ScratchBuffer>> scratchBuffers;
    std::atomic<bool> prepared { false };
    const int nodeId;
    juce::ValueTree nodeState;
    int processorGroupNumber = 0;
    std::atomic<bool> marks[numMarks] {};
    bool tempoRefreshForBlock = false;
    PlayPositionCache playPositionCache;
    HVXRenderLock renderLock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HVXProcessorNodeBase)
};

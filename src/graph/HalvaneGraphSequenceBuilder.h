#pragma once

#include "graph/HalvaneAudioProcessorGraphNode.h"
#include "graph/HalvaneGraphRenderSequence.h"

#include <map>
#include <set>
#include <vector>

namespace HalvaneAudio
{
// Compiles the graph's nodes and connections into a render sequence. It orders the nodes so that
// every node comes after the nodes that feed it, gives every node channel a slot, reuses a slot as
// soon as no later node reads it, and adds the copy, mix, clear and delay operations.
//
// Latency compensation: every node's output carries a delay (the latest delay among its inputs plus
// its own latency). An input that arrives earlier than the node's latest input is delayed by the
// difference before the node runs, MIDI as well as audio, so that everything a node receives lines
// up. The graph's latency is the largest delay at the nodes without audio outputs.
//
// A source that has no slot yet (a feedback loop) is read as silence, and every MIDI slot a node
// reads starts empty: a slot that feeds a node is never left holding what an earlier node wrote.
class GraphRenderSequence::SequenceBuilder
{
public:
    // Fills `sequence` for the graph as it is now and sets the graph's latency. The graph's topology
    // must not change meanwhile.
    static void build (AudioProcessorGraph& graph, GraphRenderSequence& sequence);

private:
    using Node = AudioProcessorGraph::Node;

    // Who holds a slot: the silent slot 0, nobody, a mix that belongs to no node channel, or one
    // node's output channel (midiChannelIndex for its MIDI).
    struct SlotOwner
    {
        enum class Kind
        {
            silent,
            free,
            mix,
            node
        };

        Kind kind = Kind::free;
        juce::uint32 nodeId = 0;
        int channel = 0;

        static SlotOwner output (juce::uint32 nodeId, int channel) { return { Kind::node, nodeId, channel }; }
        bool isOutput (juce::uint32 id, int ch) const noexcept { return kind == Kind::node && nodeId == id && channel == ch; }
        bool operator<(const SlotOwner& other) const noexcept;
    };

    // One source of an input channel: the feeding node and its output channel.
    struct Source
    {
        Node* node = nullptr;
        int channel = 0;

        SlotOwner owner() const { return SlotOwner::output (node->nodeId, channel); }
    };

    SequenceBuilder (AudioProcessorGraph& graph, GraphRenderSequence& sequence);

    void orderNodes();
    void collectAncestors (Node& child, std::set<Node*>& ancestors) const;
    void createOpsForNode (Node& node, int position);
    int findSlotForAudioInput (Node& node, int channel, int position, int maxDelay, int numOutputs,
                               std::map<SlotOwner, int>& sharedCopies, bool& madeSharedCopy);
    // A single source of a channel the processor only reads (one beyond its outputs): its slot, a
    // copy shared by all such channels of the node when a later read needs the source as it is, or
    // the silent slot for a source that has none yet.
    int findSlotToReadOnly (const Source& source, int channel, int position, int maxDelay,
                            std::map<SlotOwner, int>& sharedCopies, bool& madeSharedCopy);
    int findSlotForMidiInput (Node& node, int position, int maxDelay);

    // The two kinds of slot, audio channels and MIDI buffers: the table and the operations that the
    // searches below use, so that one search serves both.
    struct SlotKind
    {
        std::vector<SlotOwner> SequenceBuilder::*slots;
        void (GraphRenderSequence::*clear) (int);
        void (GraphRenderSequence::*copy) (int, int);
        void (GraphRenderSequence::*add) (int, int);
        void (GraphRenderSequence::*delay) (int, int);
        bool copiesEveryDelayedSource;
    };

    static const SlotKind audioSlotKind;
    static const SlotKind midiSlotKind;

    int getClearedSlot (const SlotKind& kind);
    void delayToLatestInput (const SlotKind& kind, int slot, const Source& source, int maxDelay);
    // A single source of an input the node writes into: its slot, or a copy of it when a later read
    // needs the source as it is.
    int takeSource (const SlotKind& kind, const Source& source, int channel, int position, int maxDelay);
    // Several sources mixed into one slot: one of them that nothing reads later, or a new slot.
    int mixSources (const SlotKind& kind, const std::vector<Source>& sources, int channel, int position, int maxDelay);
    void freeUnneededSlots (std::vector<SlotOwner>& table, int position);

    static int getFreeSlot (std::vector<SlotOwner>& table);
    int findSlot (const Source& source) const;
    bool isNeededLater (int position, int ignoredChannel, const SlotOwner& output) const;
    int getNodeDelay (const Node& node) const;
    std::vector<Source> getSources (const Node& node, int channel) const;

    AudioProcessorGraph& graph;
    GraphRenderSequence& sequence;
    std::vector<Node*> order;
    std::map<Node*, std::set<Node*>> ancestorsByNode;
    std::vector<SlotOwner> audioSlots;
    std::vector<SlotOwner> midiSlots;
    std::map<juce::uint32, int> nodeDelays;
    int totalLatency = 0;
};
} // namespace HalvaneAudio

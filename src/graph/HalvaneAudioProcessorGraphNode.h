#pragma once

#include "graph/HalvaneAudioProcessorGraph.h"

namespace HalvaneAudio
{
// One node of the graph: a processor the node owns (deleted with the node), the node's connections
// seen from each end, whether the graph prepared the processor, and the lock held around every
// prepare, release and processing call that the graph, its render sequence or the graph manager
// make on the processor. Nodes are shared by reference count, so a render sequence keeps the nodes
// it runs alive until it is replaced.
class AudioProcessorGraph::Node : public juce::ReferenceCountedObject
{
public:
    // One connection as one end sees it: the node and channel at the other end, and this node's
    // channel.
    struct Link
    {
        Node* otherNode = nullptr;
        int otherChannel = 0;
        int thisChannel = 0;

        bool operator== (const Link&) const = default;
    };

    Node (juce::uint32 nodeId, std::unique_ptr<juce::AudioProcessor> processor);
    ~Node() override;

    const juce::uint32 nodeId;

    // Free for the owner's use; nothing in the graph reads or writes them.
    juce::NamedValueSet properties;

    juce::AudioProcessor* getProcessor() const noexcept { return processor.get(); }

    // Whether the processor is prepared by the graph (or the graph manager) and not released since.
    bool isPrepared() const noexcept { return prepared.load (std::memory_order_acquire); }

    // Bypassed when the processor's bypass parameter is anything but exactly 0 (NaN included); a
    // processor without one follows the node's own bypass flag.
    bool isBypassed() const noexcept;
    bool getBypassedFlag() const noexcept { return bypassed.load (std::memory_order_acquire); }
    void setBypassedFlag (bool shouldBeBypassed) noexcept { bypassed.store (shouldBeBypassed, std::memory_order_release); }

    // The connections that end at this node, and those that start at it, in the order they were made.
    const std::vector<Link>& getInputs() const noexcept { return inputs; }
    const std::vector<Link>& getOutputs() const noexcept { return outputs; }

    // Held by prepare, release and the graph's parent hand-over; a render step only tries it and
    // leaves the node's channels silent when it is taken.
    const HVXRenderLock& getProcessorLock() const noexcept { return processorLock; }

    // Under the processor lock: hands a graph input/output processor its graph and the graph's
    // channel configuration. Other processors are left alone.
    void setParentGraph (AudioProcessorGraph* graph);

    // Under the processor lock, when not prepared: gives the processor the graph, single precision,
    // the graph's sample rate and block size, and prepares it.
    void prepare (AudioProcessorGraph& graph);

    // Under the processor lock, when prepared: marks the node unprepared and releases the processor.
    // Never inside a block: releasing frees what the processor holds and may take locks that other
    // threads share with it (a release found running in a block is reported to the audio-thread
    // guard, HVXAudioThreadScope::noteForbiddenWork).
    void release();

    // From any thread, the audio thread included (it only sets an atomic): asks for the node's
    // release, which the graph manager carries out later on the message thread. takeReleaseRequest
    // answers whether a request came since the last take, and clears it.
    void requestRelease() noexcept { releaseRequested.store (true, std::memory_order_release); }
    bool takeReleaseRequest() noexcept { return releaseRequested.exchange (false, std::memory_order_acq_rel); }

private:
    friend class AudioProcessorGraph;

    std::unique_ptr<juce::AudioProcessor> processor;
    std::atomic<bool> prepared { false };
    std::atomic<bool> bypassed { false };
    std::atomic<bool> releaseRequested { false };
    std::vector<Link> inputs;
    std::vector<Link> outputs;
    HVXRenderLock processorLock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Node)
};
} // namespace HalvaneAudio

#include "graph/HalvaneAudioProcessorGraph.h"

#include "graph/HalvaneAudioProcessorGraphNode.h"
#include "graph/HalvaneGraphRenderSequence.h"
#include "graph/HalvaneGraphSequenceBuilder.h"

namespace HalvaneAudio
{
namespace
{
constexpr int waitStepMs = 1;

bool isMessageThread()
{
    return juce::MessageManager::existsAndIsCurrentThread();
}
} // namespace

bool AudioProcessorGraph::Connection::operator<(const Connection& other) const noexcept
{
    return std::tie (sourceNodeId, destinationNodeId, sourceChannel, destinationChannel)
           < std::tie (other.sourceNodeId, other.destinationNodeId, other.sourceChannel, other.destinationChannel);
}

bool AudioProcessorGraph::PrepareSettings::matches (ProcessingPrecision otherPrecision, double otherRate, int otherBlockSize) const noexcept
{
    return valid && precision == otherPrecision && sampleRate == otherRate && blockSize == otherBlockSize;
}

AudioProcessorGraph::AudioProcessorGraph() = default;

AudioProcessorGraph::~AudioProcessorGraph()
{
    cancelPendingUpdate();

    std::unique_ptr<GraphRenderSequence> oldSequence;
    {
        const HVXRenderLock::ScopedLockType lock (renderLock);
        oldSequence = std::move (renderSequence);
        // A graph going away builds no sequence for the empty graph that clear() leaves.
        prepared.store (false, std::memory_order_release);
    }
    oldSequence.reset();

    clear();
}

//==============================================================================
AudioProcessorGraph::NodePtr AudioProcessorGraph::addNode (std::unique_ptr<juce::AudioProcessor> processor, juce::uint32 nodeId)
{
    if (processor == nullptr)
        return {};

    const juce::ScopedLock editing (rebuildLock);

    // A processor the graph already holds (or the graph itself) is not the caller's to give away:
    // refusing it must not delete it.
    const auto alreadyOwned = processor.get() == this
                              || std::any_of (nodes.begin(), nodes.end(), [&] (Node* n) { return n->getProcessor() == processor.get(); });

    if (alreadyOwned)
    {
        static_cast<void> (processor.release());
        return {};
    }

    if (getNodeForId (nodeId) != nullptr)
        return {};

    lastNodeId = juce::jmax (lastNodeId, nodeId);
    processor->setPlayHead (getPlayHead());

    NodePtr node (new Node (nodeId, std::move (processor)));
    {
        const HVXRenderLock::ScopedLockType lock (renderLock);
        nodes.add (node);
    }

    node->setParentGraph (this);
    requestRebuild();
    return node;
}

void AudioProcessorGraph::clear()
{
    const juce::ScopedLock editing (rebuildLock);

    {
        const HVXRenderLock::ScopedLockType lock (renderLock);

        if (nodes.isEmpty())
            return;

        connections.clear();

        for (int i = nodes.size(); --i >= 0;)
            nodes.remove (i);

        nodes.clear();
    }

    // Outside the render lock: a rebuild on this thread must not hold the audio thread up.
    requestRebuild();
}

bool AudioProcessorGraph::addConnection (const Connection& c)
{
    const juce::ScopedLock editing (rebuildLock);
    auto* source = getNodeForId (c.sourceNodeId);
    auto* destination = getNodeForId (c.destinationNodeId);

    if (source == nullptr || destination == nullptr)
        return false;

    const auto sourceIsMidi = c.sourceChannel == midiChannelIndex;
    const auto destinationIsMidi = c.destinationChannel == midiChannelIndex;

    if (sourceIsMidi != destinationIsMidi || source == destination || c.sourceChannel < 0 || c.destinationChannel < 0)
        return false;

    const auto& sourceProcessor = *source->getProcessor();
    const auto& destinationProcessor = *destination->getProcessor();

    if (sourceIsMidi ? ! sourceProcessor.producesMidi() : c.sourceChannel >= sourceProcessor.getTotalNumOutputChannels())
        return false;

    if (destinationIsMidi ? ! destinationProcessor.acceptsMidi()
                          : c.destinationChannel >= destinationProcessor.getTotalNumInputChannels())
        return false;

    if (isConnected (c.sourceNodeId, c.sourceChannel, c.destinationNodeId, c.destinationChannel))
        return false;

    source->outputs.push_back ({ destination, c.destinationChannel, c.sourceChannel });
    destination->inputs.push_back ({ source, c.sourceChannel, c.destinationChannel });
    connections.push_back (c);
    requestRebuild();
    return true;
}

bool AudioProcessorGraph::removeConnection (const Connection& c)
{
    const juce::ScopedLock editing (rebuildLock);
    auto* source = getNodeForId (c.sourceNodeId);
    auto* destination = getNodeForId (c.destinationNodeId);

    if (source == nullptr || destination == nullptr
        || ! isConnected (c.sourceNodeId, c.sourceChannel, c.destinationNodeId, c.destinationChannel))
        return false;

    const Node::Link outputLink { destination, c.destinationChannel, c.sourceChannel };
    const Node::Link inputLink { source, c.sourceChannel, c.destinationChannel };
    std::erase (source->outputs, outputLink);
    std::erase (destination->inputs, inputLink);

    const auto found = std::find (connections.begin(), connections.end(), c);

    if (found != connections.end())
        connections.erase (found);

    requestRebuild();
    return true;
}

bool AudioProcessorGraph::isConnected (juce::uint32 sourceNodeId, int sourceChannel, juce::uint32 destinationNodeId,
                                       int destinationChannel) const
{
    auto* source = getNodeForId (sourceNodeId);
    auto* destination = getNodeForId (destinationNodeId);

    if (source == nullptr || destination == nullptr)
        return false;

    const Node::Link wanted { destination, destinationChannel, sourceChannel };
    const auto& outputs = source->getOutputs();
    return std::find (outputs.begin(), outputs.end(), wanted) != outputs.end();
}

std::vector<AudioProcessorGraph::Connection> AudioProcessorGraph::getConnections() const
{
    auto sorted = connections;
    std::sort (sorted.begin(), sorted.end());
    sorted.erase (std::unique (sorted.begin(), sorted.end()), sorted.end());
    return sorted;
}

AudioProcessorGraph::Node* AudioProcessorGraph::getNodeForId (juce::uint32 nodeId) const
{
    for (auto* node : nodes)
        if (node->nodeId == nodeId)
            return node;

    return nullptr;
}

void AudioProcessorGraph::requestRebuild()
{
    if (getRebuildSuspension() != 0 || ! isPrepared())
        return;

    if (isMessageThread())
        handleAsyncUpdate();
    else
        triggerAsyncUpdate();
}

void AudioProcessorGraph::renderingSequenceRebuilt() {}

int AudioProcessorGraph::adjustRebuildSuspension (int delta) noexcept
{
    // A suspension waits for a rebuild already under way: once it returns, no sequence is being
    // built from the links the caller is about to edit, and none starts before it ends.
    const juce::ScopedLock editing (rebuildLock);
    // Disabling subtracts: the count runs below 0 while rebuilds are suspended.
    return rebuildSuspension.fetch_add (delta, std::memory_order_acq_rel) + delta;
}

//==============================================================================
void AudioProcessorGraph::handleAsyncUpdate()
{
    const juce::ScopedLock rebuilding (rebuildLock);

    if (getRebuildSuspension() != 0)
        return;

    // The processors are prepared and the sequence is built and sized without the render lock.
    for (auto* node : nodes)
        if (! node->isPrepared() && ! node->isBypassed())
            node->prepare (*this);

    auto newSequence = std::make_unique<GraphRenderSequence>();
    GraphRenderSequence::SequenceBuilder::build (*this, *newSequence);
    newSequence->allocateBuffers (getBlockSize());

    std::unique_ptr<GraphRenderSequence> oldSequence;
    {
        const HVXRenderLock::ScopedLockType lock (renderLock);
        oldSequence = std::move (renderSequence);
        renderSequence = std::move (newSequence);
        prepared.store (true, std::memory_order_release);
    }

    for (auto* node : nodes)
        if (node->isPrepared() && node->isBypassed())
            node->release();

    // The audio callback learns of the rebuild only after renderingSequenceRebuilt: whatever an
    // override readies for the new sequence is there when the callback takes the flag.
    renderingSequenceRebuilt();
    sequenceRebuilt.store (true, std::memory_order_release);
    rebuildPending.store (false, std::memory_order_release);

    // The old sequence (and with it any node removed meanwhile) goes outside the lock.
    oldSequence.reset();
}

void AudioProcessorGraph::unprepare()
{
    prepareSettings.valid = false;
    prepared.store (false, std::memory_order_release);

    for (auto* node : nodes)
        node->release();
}

void AudioProcessorGraph::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    // A load prepares on whatever thread it comes from while the message thread may be rebuilding,
    // which reads the block size: one of them at a time (the lock is re-entered by the rebuild below).
    const juce::ScopedLock rebuilding (rebuildLock);

    {
        const HVXRenderLock::ScopedLockType lock (renderLock);
        setRateAndBufferSizeDetails (sampleRate, maximumExpectedSamplesPerBlock);
        fallback.setSampleRate (sampleRate);

        const auto precision = getProcessingPrecision();

        if (! prepareSettings.matches (precision, sampleRate, maximumExpectedSamplesPerBlock))
        {
            unprepare();
            prepareSettings = { precision, sampleRate, maximumExpectedSamplesPerBlock, true };
        }
    }

    std::unique_ptr<GraphRenderSequence> oldSequence;
    {
        const HVXRenderLock::ScopedLockType lock (renderLock);
        oldSequence = std::move (renderSequence);
    }
    oldSequence.reset();

    handleAsyncUpdate();
}

void AudioProcessorGraph::releaseResources()
{
    const HVXRenderLock::ScopedLockType lock (renderLock);
    cancelPendingUpdate();
    unprepare();

    if (renderSequence != nullptr)
        renderSequence->shrinkBuffers();
}

//==============================================================================
void AudioProcessorGraph::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    if (! isPrepared() && (isMessageThread() || isNonRealtime()))
        handleAsyncUpdate();

    if (isNonRealtime())
    {
        // Rebuilds are suspended, so only another thread's prepare can help: wait for it a bounded
        // time, then answer like a realtime block. An offline render never hangs here.
        for (auto waited = 0; ! isPrepared() && waited < nonRealtimeWaitLimitMs.load (std::memory_order_relaxed); waited += waitStepMs)
            juce::Thread::sleep (waitStepMs);
    }

    renderWithLock (buffer, midi);
}

void AudioProcessorGraph::renderWithLock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    // Taken means a change is being swapped in on another thread: this block is not waited for but
    // rendered by the audio path's rule for a block that cannot run, as is a block of an unprepared
    // graph and one that falls between a prepare's discarding of the old sequence and its rebuild.
    const HVXRenderLock::ScopedTryLockType lock (renderLock);

    if (! lock.isLocked() || ! isPrepared() || renderSequence == nullptr)
    {
        fallback.renderInPlaceOfBlock (buffer);
        midi.clear();
        return;
    }

    if (resetPending.exchange (false, std::memory_order_acquire))
        resetNodes();

    renderSequence->render (buffer, midi, getPlayHead());
    fallback.blockRendered (buffer);
}

void AudioProcessorGraph::processBlock (juce::AudioBuffer<double>&, juce::MidiBuffer&) {}

void AudioProcessorGraph::reset()
{
    // Called from the audio thread too (a jump of the play position): it never waits. A block in
    // progress on another thread leaves the reset to the next block.
    const HVXRenderLock::ScopedTryLockType lock (renderLock);

    if (! lock.isLocked())
    {
        resetPending.store (true, std::memory_order_release);
        return;
    }

    resetPending.store (false, std::memory_order_relaxed);
    resetNodes();
}

void AudioProcessorGraph::resetNodes()
{
    for (auto* node : nodes)
        node->getProcessor()->reset();
}

void AudioProcessorGraph::setNonRealtime (bool isNonRealtime) noexcept
{
    // Some hosts' wrappers call this before every block: an unchanged flag costs no lock.
    if (isNonRealtime == juce::AudioProcessor::isNonRealtime())
        return;

    const HVXRenderLock::ScopedLockType lock (renderLock);
    juce::AudioProcessor::setNonRealtime (isNonRealtime);

    for (auto* node : nodes)
        node->getProcessor()->setNonRealtime (isNonRealtime);
}

//==============================================================================
const juce::String AudioProcessorGraph::getName() const { return "Audio Graph"; }
double AudioProcessorGraph::getTailLengthSeconds() const { return 0.0; }
bool AudioProcessorGraph::acceptsMidi() const { return true; }
bool AudioProcessorGraph::producesMidi() const { return true; }
juce::AudioProcessorEditor* AudioProcessorGraph::createEditor() { return nullptr; }
bool AudioProcessorGraph::hasEditor() const { return false; }
int AudioProcessorGraph::getNumPrograms() { return 0; }
int AudioProcessorGraph::getCurrentProgram() { return 0; }
void AudioProcessorGraph::setCurrentProgram (int) {}
const juce::String AudioProcessorGraph::getProgramName (int) { return {}; }
void AudioProcessorGraph::changeProgramName (int, const juce::String&) {}
void AudioProcessorGraph::getStateInformation (juce::MemoryBlock&) {}
void AudioProcessorGraph::setStateInformation (const void*, int) {}
} // namespace HalvaneAudio

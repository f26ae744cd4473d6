/*
 * Moves a node's processor between prepared and released under the processor lock, with the
 * prepared flag deciding whether a call has anything to do. The bypass query takes no lock and
 * reads the current value on every call.
 */
#include "graph/HalvaneAudioProcessorGraphNode.h"

#include "graph/HalvaneAudioGraphIOProcessor.h"
#include "foundation/HVXAudioThreadScope.h"

namespace HalvaneAudio
{
AudioProcessorGraph::Node::Node (juce::uint32 id, std::unique_ptr<juce::AudioProcessor> processorToOwn)
    : nodeId (id),
      processor (std::move (processorToOwn))
{
}

AudioProcessorGraph::Node::~Node() = default;

bool AudioProcessorGraph::Node::isBypassed() const noexcept
{
    if (processor != nullptr)
        if (auto* bypassParameter = processor->getBypassParameter())
            return ! (bypassParameter->getValue() == 0.0f);

    return getBypassedFlag();
}

void AudioProcessorGraph::Node::setParentGraph (AudioProcessorGraph* graph)
{
    const HVXRenderLock::ScopedLockType lock (processorLock);

    if (auto* ioProcessor = dynamic_cast<AudioGraphIOProcessor*> (processor.get()))
        ioProcessor->setParentGraph (graph);
}

void AudioProcessorGraph::Node::prepare (AudioProcessorGraph& graph)
{
    const HVXRenderLock::ScopedLockType lock (processorLock);

    if (isPrepared() || processor == nullptr)
        return;

    // Takes the processor lock a second time on this thread, so the lock has to be re-entrant.
    setParentGraph (&graph);
    processor->setProcessingPrecision (juce::AudioProcessor::singlePrecision);
    processor->setRateAndBufferSizeDetails (graph.getSampleRate(), graph.getBlockSize());
    processor->prepareToPlay (graph.getSampleRate(), graph.getBlockSize());
    // Stored last: a thread that reads true without the lock also sees the finished preparation.
    prepared.store (true, std::memory_order_release);
}

void AudioProcessorGraph::Node::release()
{
    const HVXRenderLock::ScopedLockType lock (processorLock);

    if (! isPrepared())
        return;

    HVXAudioThreadScope::noteForbiddenWork();
    // Cleared first, so isPrepared no longer answers true while the processor is freeing its
    // resources.
    prepared.store (false, std::memory_order_release);

    if (processor != nullptr)
        processor->releaseResources();
}
} // namespace HalvaneAudio

#include "graph/HalvaneGraphProcessOp.h"

#include "graph/HalvaneAudioProcessorGraphNode.h"

namespace HalvaneAudio
{
GraphRenderSequence::ProcessOp::ProcessOp (const AudioProcessorGraph::NodePtr& nodeToRun, std::vector<int> slots,
                                           int channelCount, int midiSlotToUse)
    : node (nodeToRun),
      processor (*nodeToRun->getProcessor()),
      audioSlots (std::move (slots)),
      numChannels (juce::jmax (1, channelCount)),
      midiSlot (midiSlotToUse),
      channelPointers ((size_t) numChannels, nullptr)
{
    audioSlots.resize ((size_t) numChannels, 0);
    fallback.setSampleRate (processor.getSampleRate());
}

void GraphRenderSequence::ProcessOp::run (const RenderContext& context)
{
    // Written only when it changed: the same play head comes block after block.
    if (processor.getPlayHead() != context.playHead)
        processor.setPlayHead (context.playHead);

    // Pointing the view at the slots costs a few pointer copies (no allocation below 32 channels)
    // and keeps it right should the sequence's buffers ever have moved.
    for (size_t channel = 0; channel < channelPointers.size(); ++channel)
        channelPointers[channel] = context.audioSlots[audioSlots[channel]];

    view.setDataToReferTo (channelPointers.data(), numChannels, context.numSamples);
    auto& midi = context.midiSlots[midiSlot];

    // A node being prepared or released on another thread, or a suspended one, is not waited for.
    const HVXRenderLock::ScopedTryLockType lock (node->getProcessorLock());

    if (! lock.isLocked() || processor.isSuspended())
    {
        fallback.renderInPlaceOfBlock (view);
        return;
    }

    if (node->isBypassed())
        processor.processBlockBypassed (view, midi);
    else
        processor.processBlock (view, midi);

    fallback.blockRendered (view);
}
} // namespace HalvaneAudio

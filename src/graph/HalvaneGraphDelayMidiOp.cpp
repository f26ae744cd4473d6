#include "graph/HalvaneGraphDelayMidiOp.h"

namespace HalvaneAudio
{
GraphRenderSequence::DelayMidiOp::DelayMidiOp (int slotToDelay, int delaySamples)
    : slot (slotToDelay),
      delay (juce::jmax (0, delaySamples))
{
    pending.ensureSize ((size_t) reservedMidiBytes);
    scratch.ensureSize ((size_t) reservedMidiBytes);
}

void GraphRenderSequence::DelayMidiOp::run (const RenderContext& context)
{
    auto& events = context.midiSlots[slot];
    const auto numSamples = context.numSamples;

    pending.addEvents (events, 0, numSamples, delay);
    events.clear();
    events.addEvents (pending, 0, numSamples, 0);

    // What lies beyond this block moves to the front of the next one.
    scratch.clear();
    scratch.addEvents (pending, numSamples, -1, -numSamples);
    pending.swapWith (scratch);
}
} // namespace HalvaneAudio

/*
 * Passes a slot's samples through a ring whose positions and contents carry over between calls, so
 * the delay continues across block boundaries.
 */
#include "graph/HalvaneGraphDelayChannelOp.h"

namespace HalvaneAudio
{
GraphRenderSequence::DelayChannelOp::DelayChannelOp (int slotToDelay, int delaySamples)
    : memory ((size_t) juce::jmax (0, delaySamples) + 1, 0.0f),
      slot (slotToDelay),
      writePosition (juce::jmax (0, delaySamples))
{
}

void GraphRenderSequence::DelayChannelOp::run (const RenderContext& context)
{
    auto* data = context.audioSlots[slot];
    const auto length = (int) memory.size();

    for (int i = 0; i < context.numSamples; ++i)
    {
        // Written before the read, so a zero delay, with its ring of one sample, returns the input
        // unchanged.
        memory[(size_t) writePosition] = data[i];
        data[i] = memory[(size_t) readPosition];

        if (++readPosition == length)
            readPosition = 0;

        if (++writePosition == length)
            writePosition = 0;
    }
}
} // namespace HalvaneAudio

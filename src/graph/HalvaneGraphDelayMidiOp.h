#pragma once

#include "graph/HalvaneGraphRenderSequence.h"

namespace HalvaneAudio
{
// Delays the events of one MIDI slot by a fixed number of samples. Events that the delay moves past
// the end of the block wait in the pending buffer and come out in a later block at the right
// position; events keep their order.
class GraphRenderSequence::DelayMidiOp : public GraphRenderSequence::RenderingOp
{
public:
    DelayMidiOp (int slot, int delaySamples);

    void run (const RenderContext& context) override;

private:
    juce::MidiBuffer pending;
    juce::MidiBuffer scratch;
    const int slot;
    const int delay;
};
} // namespace HalvaneAudio

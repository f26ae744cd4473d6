#pragma once

#include "graph/HalvaneGraphRenderSequence.h"

#include <vector>

namespace HalvaneAudio
{
// Runs one of the graph's input or output processors without calling it: it moves the block's
// audio or MIDI between the sequence and its slots itself, as the processor would.
//
// - audio input: the caller's input channels into the node's slots (zeros for an input marked
//   silent); a slot that lives in the caller's channel is left as it is;
// - audio output: the slots into the output the sequence chose, added into the accumulator or
//   written straight into the caller's buffer (a slot that lives there is already in place);
// - MIDI input and output: the block's events into the node's MIDI slot, and from it into the
//   sequence's MIDI output.
//
// The boundary processors hold no state that a block needs, so the op takes no processor lock; it
// reads only the processor's suspension and the node's bypass. A suspended node leaves its audio
// slots silent and moves nothing; a bypassed one moves nothing, except that a bypassed audio input
// leaves its slots silent (what a processor with only output channels does when bypassed).
class GraphRenderSequence::BoundaryOp : public GraphRenderSequence::RenderingOp
{
public:
    BoundaryOp (GraphRenderSequence& sequence, const AudioProcessorGraph::NodePtr& node, int type,
                std::vector<int> audioSlots, int midiSlot);

    void run (const RenderContext& context) override;

private:
    void readInput (const RenderContext& context);
    void writeOutput (const RenderContext& context);
    void clearSlots (const RenderContext& context);

    GraphRenderSequence& sequence;
    const AudioProcessorGraph::NodePtr node;
    juce::AudioProcessor& processor;
    const int type;
    const std::vector<int> audioSlots;
    const int midiSlot;
};
} // namespace HalvaneAudio

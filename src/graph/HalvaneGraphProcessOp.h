#pragma once

#include "foundation/HVXBlockFallback.h"
#include "graph/HalvaneGraphRenderSequence.h"

namespace HalvaneAudio
{
// Runs one node's processor over its slots: one slot per processor channel (inputs first, then the
// output-only channels, padded with the silent slot 0 up to the channel count) and one MIDI slot.
// The node is held by reference, so it outlives the graph's own list while this sequence lives.
//
// Under the node's processor lock, a bypassed node runs processBlockBypassed and any other
// processBlock. A node that is suspended, or being prepared or released on another thread (its lock
// taken), is not waited for: its view is rendered by the audio path's rule for a block that cannot
// run (HVXBlockFallback).
class GraphRenderSequence::ProcessOp : public GraphRenderSequence::RenderingOp
{
public:
    ProcessOp (const AudioProcessorGraph::NodePtr& node, std::vector<int> audioSlots, int numChannels, int midiSlot);

    void run (const RenderContext& context) override;

private:
    const AudioProcessorGraph::NodePtr node;
    juce::AudioProcessor& processor;
    std::vector<int> audioSlots;
    const int numChannels;
    const int midiSlot;
    std::vector<float*> channelPointers;
    juce::AudioBuffer<float> view;
    HVXBlockFallback fallback;
};
} // namespace HalvaneAudio

#pragma once

#include "graph/HalvaneGraphRenderSequence.h"

#include <vector>

namespace HalvaneAudio
{
// Delays one audio slot in place by a fixed number of samples, starting from silence: a ring of
// delay + 1 samples whose write position runs `delay` ahead of its read position.
class GraphRenderSequence::DelayChannelOp : public GraphRenderSequence::RenderingOp
{
public:
    DelayChannelOp (int slot, int delaySamples);

    void run (const RenderContext& context) override;

private:
    std::vector<float> memory;
    const int slot;
    int readPosition = 0;
    int writePosition;
};
} // namespace HalvaneAudio

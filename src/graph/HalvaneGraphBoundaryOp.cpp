/*
 * Carries a block's audio and MIDI across the edge of the graph, between a node's slots and the
 * buffers the sequence has in use. The run method picks one transfer by boundary type after
 * checking suspension and bypass, and the audio helpers do the copying, adding or clearing. The
 * sequence's input, output and silence fields must be set for the block before run, since they are
 * read afresh each time.
 */
#include "graph/HalvaneGraphBoundaryOp.h"

#include "graph/HalvaneAudioGraphIOProcessor.h"
#include "graph/HalvaneAudioProcessorGraphNode.h"

namespace HalvaneAudio
{
namespace
{
using IOProcessor = AudioProcessorGraph::AudioGraphIOProcessor;
}

// The node must hold a processor, as the reference is bound here without a check; the stored node
// pointer then keeps that processor alive for the op.
GraphRenderSequence::BoundaryOp::BoundaryOp (GraphRenderSequence& owner, const AudioProcessorGraph::NodePtr& nodeToRun,
                                             int boundaryType, std::vector<int> slots, int midiSlotToUse)
    : sequence (owner),
      node (nodeToRun),
      processor (*nodeToRun->getProcessor()),
      type (boundaryType),
      audioSlots (std::move (slots)),
      midiSlot (midiSlotToUse)
{
}

void GraphRenderSequence::BoundaryOp::run (const RenderContext& context)
{
    // The play head is handed on as to every node, but written only when it changed.
    if (processor.getPlayHead() != context.playHead)
        processor.setPlayHead (context.playHead);

    // Read once, so that active and the output case below go by the same answer.
    const auto suspended = processor.isSuspended();
    const auto active = ! suspended && ! node->isBypassed();

    switch (type)
    {
        case IOProcessor::audioInputNode:
            if (active)
                readInput (context);
            else
                clearSlots (context);

            return;

        case IOProcessor::audioOutputNode:
            if (active)
                writeOutput (context);
            else if (suspended)
                clearSlots (context);

            return;

        case IOProcessor::midiInputNode:
            if (active && sequence.midiInputInUse != nullptr)
                context.midiSlots[midiSlot].addEvents (*sequence.midiInputInUse, 0, context.numSamples, 0);

            return;

        case IOProcessor::midiOutputNode:
            if (active)
                sequence.midiOutputAccumulator.addEvents (context.midiSlots[midiSlot], 0, context.numSamples, 0);

            return;

        default:
            return;
    }
}

void GraphRenderSequence::BoundaryOp::readInput (const RenderContext& context)
{
    const auto* input = sequence.inputBufferInUse;
    const auto numSamples = context.numSamples;

    if (input == nullptr || numSamples <= 0)
        return;

    // Slots beyond the caller's channels are not touched: with two slots and a mono input only
    // channel 0 is filled.
    for (int channel = juce::jmin ((int) audioSlots.size(), input->getNumChannels()); --channel >= 0;)
    {
        auto* slot = context.audioSlots[audioSlots[(size_t) channel]];

        // Tested before the pointer comparison, so a slot that lives in the caller's channel is
        // zeroed as well.
        if (sequence.inputIsSilent)
            juce::FloatVectorOperations::clear (slot, numSamples);
        else if (const auto* source = input->getReadPointer (channel); source != slot)
            juce::FloatVectorOperations::copy (slot, source, numSamples);
    }
}

void GraphRenderSequence::BoundaryOp::writeOutput (const RenderContext& context)
{
    auto* output = sequence.outputInUse;
    const auto numSamples = context.numSamples;

    if (output == nullptr || numSamples <= 0)
        return;

    const auto numChannels = juce::jmin ((int) audioSlots.size(), output->getNumChannels());

    if (sequence.writesOutputDirectly)
    {
        for (int channel = 0; channel < numChannels; ++channel)
        {
            const auto* slot = context.audioSlots[audioSlots[(size_t) channel]];

            // getWritePointer also drops the buffer's silent mark, which matters even when the
            // samples are already in place.
            if (auto* destination = output->getWritePointer (channel); destination != slot)
                juce::FloatVectorOperations::copy (destination, slot, numSamples);
        }

        // Records how many leading channels were handled: two slots and a four-channel buffer give
        // 2. The early return above leaves the count as it was.
        sequence.outputChannelsWritten = numChannels;
        return;
    }

    // The accumulator's silent mark makes the first addition a copy.
    for (int channel = numChannels; --channel >= 0;)
        output->addFrom (channel, 0, context.audioSlots[audioSlots[(size_t) channel]], numSamples);
}

void GraphRenderSequence::BoundaryOp::clearSlots (const RenderContext& context)
{
    if (context.numSamples <= 0)
        return;

    for (const auto slot : audioSlots)
        juce::FloatVectorOperations::clear (context.audioSlots[slot], context.numSamples);
}
} // namespace HalvaneAudio

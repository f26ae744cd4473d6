/*
 * Turns the builder's add calls into a list of operations and plays that list over a block. The
 * audio adders note which slots the coming operation touches and then append it; from those notes
 * allocateBuffers() plans how much can happen in the caller's own buffer, so it has to run after
 * the last adder and before render(). render() splits a block that is too long, then runs the list
 * once, either straight into the caller's buffer or through an accumulator. The operations share
 * the slots and the in-use pointers, so two renders of one sequence must not overlap.
 */
#include "graph/HalvaneGraphRenderSequence.h"

#include "graph/HalvaneAudioGraphIOProcessor.h"
#include "graph/HalvaneAudioProcessorGraphNode.h"
#include "graph/HalvaneGraphBoundaryOp.h"
#include "graph/HalvaneGraphDelayChannelOp.h"
#include "graph/HalvaneGraphDelayMidiOp.h"
#include "graph/HalvaneGraphProcessOp.h"

#include <algorithm>

namespace HalvaneAudio
{
namespace
{
// A small operation made from a captured function.
template <typename Function>
class FunctionOp final : public GraphRenderSequence::RenderingOp
{
public:
    explicit FunctionOp (Function&& functionToRun)
        : function (std::move (functionToRun))
    {
    }

    void run (const GraphRenderSequence::RenderContext& context) override { function (context); }

private:
    Function function;
};

juce::String slotPair (int sourceSlot, int destinationSlot)
{
    return juce::String (sourceSlot) + ">" + juce::String (destinationSlot);
}
} // namespace

GraphRenderSequence::GraphRenderSequence() = default;
GraphRenderSequence::~GraphRenderSequence() = default;

//==============================================================================
template <typename Function>
void GraphRenderSequence::createOp (const juce::String& description, Function&& function)
{
    using Stored = std::decay_t<Function>;
    // Function is deduced as a reference when the argument is an lvalue, so the decayed type is
    // what gets stored; the temporary is there because FunctionOp takes an rvalue.
    addOp (std::make_unique<FunctionOp<Stored>> (Stored (std::forward<Function> (function))), description);
}

void GraphRenderSequence::addOp (std::unique_ptr<RenderingOp> op, const juce::String& description)
{
    // Both lists grow together, so word n of describe() belongs to operation n.
    operations.push_back (std::move (op));
    descriptions.add (description);
}

// Notes for planInPlaceRendering() that the coming operation touches this slot. Called after
// addOp() instead, it would store an index one too high, which no longer matches those kept by
// addBoundaryOp(). A slot used by operations 0, 1 and 2 ends with first use 0 and last use 2.
void GraphRenderSequence::noteAudioSlotUse (int slot)
{
    if (slot < 0)
        return;

    // One size check serves both tables because they are resized together; -1 marks a slot not
    // touched yet.
    if ((size_t) slot >= firstSlotUse.size())
    {
        firstSlotUse.resize ((size_t) slot + 1, -1);
        lastSlotUse.resize ((size_t) slot + 1, -1);
    }

    // Called before the operation is added: its index is the present count.
    const auto index = (int) operations.size();

    if (firstSlotUse[(size_t) slot] < 0)
        firstSlotUse[(size_t) slot] = index;

    lastSlotUse[(size_t) slot] = index;
}

void GraphRenderSequence::addClearChannelOp (int slot)
{
    noteAudioSlotUse (slot);
    createOp ("CA" + juce::String (slot), [slot] (const RenderContext& c) {
        juce::FloatVectorOperations::clear (c.audioSlots[slot], c.numSamples);
    });
}

void GraphRenderSequence::addCopyChannelOp (int sourceSlot, int destinationSlot)
{
    // Reading counts as a use too: a slot read after the output node has its last use there, which
    // keeps it out of the caller's channel.
    noteAudioSlotUse (sourceSlot);
    noteAudioSlotUse (destinationSlot);
    createOp ("XA" + slotPair (sourceSlot, destinationSlot), [sourceSlot, destinationSlot] (const RenderContext& c) {
        juce::FloatVectorOperations::copy (c.audioSlots[destinationSlot], c.audioSlots[sourceSlot], c.numSamples);
    });
}

void GraphRenderSequence::addAddChannelOp (int sourceSlot, int destinationSlot)
{
    noteAudioSlotUse (sourceSlot);
    noteAudioSlotUse (destinationSlot);
    createOp ("AA" + slotPair (sourceSlot, destinationSlot), [sourceSlot, destinationSlot] (const RenderContext& c) {
        juce::FloatVectorOperations::add (c.audioSlots[destinationSlot], c.audioSlots[sourceSlot], c.numSamples);
    });
}

void GraphRenderSequence::addClearMidiBufferOp (int slot)
{
    // MIDI slots are not noted, since the in-place plan covers audio slots alone.
    createOp ("CM" + juce::String (slot), [slot] (const RenderContext& c) { c.midiSlots[slot].clear(); });
}

void GraphRenderSequence::addCopyMidiBufferOp (int sourceSlot, int destinationSlot)
{
    createOp ("XM" + slotPair (sourceSlot, destinationSlot), [sourceSlot, destinationSlot] (const RenderContext& c) {
        auto& destination = c.midiSlots[destinationSlot];
        // addEvents() merges into what is there, so the clear is what makes this a copy; the
        // length of -1 sets no upper limit on the event positions taken.
        destination.clear();
        destination.addEvents (c.midiSlots[sourceSlot], 0, -1, 0);
    });
}

void GraphRenderSequence::addAddMidiBufferOp (int sourceSlot, int destinationSlot)
{
    createOp ("AM" + slotPair (sourceSlot, destinationSlot), [sourceSlot, destinationSlot] (const RenderContext& c) {
        c.midiSlots[destinationSlot].addEvents (c.midiSlots[sourceSlot], 0, c.numSamples, 0);
    });
}

void GraphRenderSequence::addProcessOp (const AudioProcessorGraph::NodePtr& node, std::vector<int> audioSlots,
                                        int numChannels, int midiSlot)
{
    const auto& processor = *node->getProcessor();
    // A processor without channels still gets one slot, the silent one: node 3 with no channels
    // and no MIDI is described as P3(0).
    const auto count = juce::jmax (1, numChannels);

    juce::StringArray words;

    for (int channel = 0; channel < count; ++channel)
        words.add (juce::String (channel < (int) audioSlots.size() ? audioSlots[(size_t) channel] : 0));

    if (processor.acceptsMidi() || processor.producesMidi())
        words.add ("M" + juce::String (midiSlot));

    const auto description = "P" + juce::String (node->nodeId) + "(" + words.joinIntoString (",") + ")";
    audioSlots.resize ((size_t) count, 0);

    // Noted before the branch below, so that boundary and process operations are both covered
    // while the index is still right.
    for (const auto slot : audioSlots)
        noteAudioSlotUse (slot);

    if (auto* boundary = dynamic_cast<const AudioProcessorGraph::AudioGraphIOProcessor*> (&processor))
    {
        addBoundaryOp (node, boundary->getType(), std::move (audioSlots), midiSlot, description);
        return;
    }

    addOp (std::make_unique<ProcessOp> (node, std::move (audioSlots), count, midiSlot), description);
}

// Keeps the position and slots of the audio input and output nodes for planInPlaceRendering().
// With two nodes of a kind they are those of the later one, but the plan gives up direct output
// then and does not rely on them. A boundary node of another type is added without being counted.
void GraphRenderSequence::addBoundaryOp (const AudioProcessorGraph::NodePtr& node, int type, std::vector<int> audioSlots,
                                         int midiSlot, const juce::String& description)
{
    using IOProcessor = AudioProcessorGraph::AudioGraphIOProcessor;
    // The same index that noteAudioSlotUse() has just stored for these slots, as nothing is added
    // in between; the plan compares the two.
    const auto index = (int) operations.size();

    if (type == IOProcessor::audioInputNode)
    {
        ++numAudioInputOps;
        audioInputOpIndex = index;
        audioInputSlots = audioSlots;
    }
    else if (type == IOProcessor::audioOutputNode)
    {
        ++numAudioOutputOps;
        audioOutputOpIndex = index;
        audioOutputSlots = audioSlots;
    }

    addOp (std::make_unique<BoundaryOp> (*this, node, type, std::move (audioSlots), midiSlot), description);
}

void GraphRenderSequence::addDelayChannelOp (int slot, int delaySamples)
{
    noteAudioSlotUse (slot);
    addOp (std::make_unique<DelayChannelOp> (slot, delaySamples), "DA" + juce::String (slot) + ":" + juce::String (delaySamples));
}

void GraphRenderSequence::addDelayMidiOp (int slot, int delaySamples)
{
    addOp (std::make_unique<DelayMidiOp> (slot, delaySamples), "DM" + juce::String (slot) + ":" + juce::String (delaySamples));
}

juce::String GraphRenderSequence::describe() const
{
    return descriptions.joinIntoString (" ");
}

//==============================================================================
void GraphRenderSequence::allocateBuffers (int blockSize)
{
    // At least one sample, so that renderInChunks(), which steps by this length, moves forward
    // even after a block size of 0.
    const auto samples = juce::jmax (1, blockSize);
    renderingBuffer.setSize (audioSlotsNeeded + 1, samples);
    renderingBuffer.clear();
    outputAccumulator.setSize (audioSlotsNeeded + 1, samples);
    outputAccumulator.clear();

    inputBufferInUse = nullptr;
    midiInputInUse = nullptr;
    midiOutputAccumulator.clear();

    midiSlots.clear();
    midiSlots.resize ((size_t) juce::jmax (0, midiSlotsNeeded));

    midiOutputAccumulator.ensureSize ((size_t) reservedMidiBytes);
    midiChunk.ensureSize ((size_t) reservedMidiBytes);

    for (auto& slot : midiSlots)
        slot.ensureSize ((size_t) reservedMidiBytes);

    // renderInPlace() copies into this vector without resizing it, so it needs one entry per
    // rendering channel beforehand.
    slotPointers.assign ((size_t) renderingBuffer.getNumChannels(), nullptr);
    planInPlaceRendering();
}

// Settles first whether the output may go directly to the caller, then which slots may share its
// channels. With input slots 1 and 2, a processor on both and output slots 1 and 2,
// sharedSlotOfChannel becomes {1, 2}. With output slots 2 and 1 it becomes {0, 0}, as both slots
// leave on another channel than they came in on; the output is still written directly.
void GraphRenderSequence::planInPlaceRendering()
{
    // The output may go straight into the caller's buffer only once nothing reads that buffer as
    // input any more: one input node that runs before the one output node (or either missing).
    const auto inputComesFirst = numAudioInputOps == 0 || numAudioOutputOps == 0 || audioInputOpIndex < audioOutputOpIndex;
    writesOutputDirectly = numAudioInputOps <= 1 && numAudioOutputOps <= 1 && inputComesFirst;
    sharedSlotOfChannel.clear();

    if (! writesOutputDirectly || numAudioInputOps == 0 || numAudioOutputOps == 0)
        return;

    const auto occurrences = [] (const std::vector<int>& slots, int slot) { return std::count (slots.begin(), slots.end(), slot); };
    const auto numChannels = juce::jmin (audioInputSlots.size(), audioOutputSlots.size());
    sharedSlotOfChannel.assign (numChannels, 0);

    // A slot may live in the caller's channel when it carries that input channel to the same output
    // channel and nothing uses it before the input or after the output: then whatever the nodes
    // between do to it, they do to the caller's channel, and nobody else reads or writes that.
    for (size_t channel = 0; channel < numChannels; ++channel)
    {
        const auto slot = audioInputSlots[channel];

        // Output slots 1, 1 leave slot 1 unshared, since one caller channel cannot stand for two.
        // Slot 0 is ruled out because it has to stay silent and the input would be written over
        // it.
        if (slot > 0 && audioOutputSlots[channel] == slot
            && occurrences (audioInputSlots, slot) == 1 && occurrences (audioOutputSlots, slot) == 1
            && (size_t) slot < firstSlotUse.size()
            && firstSlotUse[(size_t) slot] == audioInputOpIndex && lastSlotUse[(size_t) slot] == audioOutputOpIndex)
        {
            sharedSlotOfChannel[channel] = slot;
        }
    }
}

// Leaves no MIDI slots and a single rendering channel, which is how render() recognises a sequence
// without buffers.
void GraphRenderSequence::shrinkBuffers()
{
    renderingBuffer.setSize (1, 1);
    outputAccumulator.setSize (1, 1);
    slotPointers.assign (1, nullptr);
    inputBufferInUse = nullptr;
    midiInputInUse = nullptr;
    midiOutputAccumulator.clear();
    midiSlots.clear();
    midiSlots.shrink_to_fit();
}

//==============================================================================
void GraphRenderSequence::render (juce::AudioBuffer<float>& audio, juce::MidiBuffer& midi, juce::AudioPlayHead* playHead)
{
    const auto numSamples = audio.getNumSamples();

    // A sequence whose buffers were given back has nothing to render into.
    if (midiSlots.size() < (size_t) midiSlotsNeeded || renderingBuffer.getNumChannels() < audioSlotsNeeded)
        return;

    // A chunk is at most as long as the rendering buffer, so the calls renderInChunks() makes back
    // to render() are not split again.
    if (numSamples > renderingBuffer.getNumSamples())
    {
        renderInChunks (audio, midi, playHead);
        return;
    }

    inputBufferInUse = &audio;
    // Read before getArrayOfWritePointers() is called on this buffer, because that call resets the
    // cleared flag.
    inputIsSilent = audio.hasBeenCleared();
    midiInputInUse = &midi;
    // Output events gather apart from the input, which the operations may still read.
    midiOutputAccumulator.clear();

    if (writesOutputDirectly)
        renderInPlace (audio, playHead);
    else
        renderThroughAccumulator (audio, playHead);

    midi.clear();
    // Events placed at numSamples or later are dropped here.
    midi.addEvents (midiOutputAccumulator, 0, numSamples, 0);
    inputBufferInUse = nullptr;
    outputInUse = nullptr;
}

void GraphRenderSequence::runOperations (const RenderContext& context)
{
    for (auto& op : operations)
        op->run (context);
}

// Serves graphs with several audio input or output nodes, or with an input node that runs after
// the output node. The caller's buffer keeps its input until the whole list has run and is
// overwritten afterwards.
void GraphRenderSequence::renderThroughAccumulator (juce::AudioBuffer<float>& audio, juce::AudioPlayHead* playHead)
{
    const auto numSamples = audio.getNumSamples();
    const auto numOutputChannels = juce::jmax (1, audio.getNumChannels());

    // The caller may bring more channels than the accumulator has: with 8 against 4, the copy at
    // the end would read past the last channel.
    if (outputAccumulator.getNumSamples() < numSamples || outputAccumulator.getNumChannels() < numOutputChannels)
        outputAccumulator.setSize (numOutputChannels, numSamples);

    outputAccumulator.clear (0, numSamples);
    outputInUse = &outputAccumulator;

    runOperations ({ renderingBuffer.getArrayOfWritePointers(), midiSlots.data(), playHead, numSamples });

    for (int channel = 0; channel < audio.getNumChannels(); ++channel)
        audio.copyFrom (channel, 0, outputAccumulator, channel, 0, numSamples);
}

void GraphRenderSequence::renderInPlace (juce::AudioBuffer<float>& audio, juce::AudioPlayHead* playHead)
{
    const auto numSamples = audio.getNumSamples();
    const auto numSlots = juce::jmin ((size_t) renderingBuffer.getNumChannels(), slotPointers.size());
    auto* const* renderingChannels = renderingBuffer.getArrayOfWritePointers();
    // Filled anew for each block, as the caller's channel pointers from an earlier render may no
    // longer be valid.
    std::copy (renderingChannels, renderingChannels + numSlots, slotPointers.begin());

    auto* const* callerChannels = audio.getArrayOfWritePointers();
    const auto numShared = juce::jmin (sharedSlotOfChannel.size(), (size_t) audio.getNumChannels());

    // A slot planned for a channel the caller lacks keeps its rendering memory: with shared slots
    // {1, 2} and a mono buffer, slot 1 alone moves.
    for (size_t channel = 0; channel < numShared; ++channel)
        if (const auto slot = sharedSlotOfChannel[channel]; slot > 0 && (size_t) slot < numSlots)
            slotPointers[(size_t) slot] = callerChannels[channel];

    outputInUse = &audio;
    // Reset before the run; without an output node it stays 0 and the loop below silences the
    // whole buffer.
    outputChannelsWritten = 0;

    runOperations ({ slotPointers.data(), midiSlots.data(), playHead, numSamples });

    // What the output node did not write is silent, as from an empty accumulator.
    for (int channel = outputChannelsWritten; channel < audio.getNumChannels(); ++channel)
        audio.clear (channel, 0, numSamples);
}

// Renders consecutive pieces through render(), with event positions shifted to each piece's start
// and back. 1200 samples with a 512-sample buffer give pieces of 512, 512 and 176, and an event at
// 600 is at 88 in the second.
void GraphRenderSequence::renderInChunks (juce::AudioBuffer<float>& audio, juce::MidiBuffer& midi, juce::AudioPlayHead* playHead)
{
    const auto numSamples = audio.getNumSamples();
    const auto chunkLength = renderingBuffer.getNumSamples();

    for (int start = 0; start < numSamples; start += chunkLength)
    {
        const auto length = juce::jmin (chunkLength, numSamples - start);
        juce::AudioBuffer<float> chunk (audio.getArrayOfWritePointers(), audio.getNumChannels(), start, length);

        midiChunk.clear();
        midiChunk.addEvents (midi, start, length, -start);

        render (chunk, midiChunk, playHead);

        // Replaces this piece's input events with its output and leaves those of later pieces,
        // which have yet to be read.
        midi.clear (start, length);
        midi.addEvents (midiChunk, 0, length, start);
    }
}
} // namespace HalvaneAudio

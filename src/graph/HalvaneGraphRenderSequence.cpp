#include "graph/HalvaneGraphRenderSequence.h"

#include "graph/HalvaneAudioProcessorGraphNode.h"
#include "graph/HalvaneGraphDelayChannelOp.h"
#include "graph/HalvaneGraphDelayMidiOp.h"
#include "graph/HalvaneGraphProcessOp.h"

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
    addOp (std::make_unique<FunctionOp<Stored>> (Stored (std::forward<Function> (function))), description);
}

void GraphRenderSequence::addOp (std::unique_ptr<RenderingOp> op, const juce::String& description)
{
    operations.push_back (std::move (op));
    descriptions.add (description);
}

void GraphRenderSequence::addClearChannelOp (int slot)
{
    createOp ("CA" + juce::String (slot), [slot] (const RenderContext& c)
    {
        juce::FloatVectorOperations::clear (c.audioSlots[slot], c.numSamples);
    });
}

void GraphRenderSequence::addCopyChannelOp (int sourceSlot, int destinationSlot)
{
    createOp ("XA" + slotPair (sourceSlot, destinationSlot), [sourceSlot, destinationSlot] (const RenderContext& c)
    {
        juce::FloatVectorOperations::copy (c.audioSlots[destinationSlot], c.audioSlots[sourceSlot], c.numSamples);
    });
}

void GraphRenderSequence::addAddChannelOp (int sourceSlot, int destinationSlot)
{
    createOp ("AA" + slotPair (sourceSlot, destinationSlot), [sourceSlot, destinationSlot] (const RenderContext& c)
    {
        juce::FloatVectorOperations::add (c.audioSlots[destinationSlot], c.audioSlots[sourceSlot], c.numSamples);
    });
}

void GraphRenderSequence::addClearMidiBufferOp (int slot)
{
    createOp ("CM" + juce::String (slot), [slot] (const RenderContext& c) { c.midiSlots[slot].clear(); });
}

void GraphRenderSequence::addCopyMidiBufferOp (int sourceSlot, int destinationSlot)
{
    createOp ("XM" + slotPair (sourceSlot, destinationSlot), [sourceSlot, destinationSlot] (const RenderContext& c)
    {
        auto& destination = c.midiSlots[destinationSlot];
        destination.clear();
        destination.addEvents (c.midiSlots[sourceSlot], 0, -1, 0);
    });
}

void GraphRenderSequence::addAddMidiBufferOp (int sourceSlot, int destinationSlot)
{
    createOp ("AM" + slotPair (sourceSlot, destinationSlot), [sourceSlot, destinationSlot] (const RenderContext& c)
    {
        c.midiSlots[destinationSlot].addEvents (c.midiSlots[sourceSlot], 0, c.numSamples, 0);
    });
}

void GraphRenderSequence::addProcessOp (const AudioProcessorGraph::NodePtr& node, std::vector<int> audioSlots,
                                        int numChannels, int midiSlot)
{
    const auto& processor = *node->getProcessor();
    const auto count = juce::jmax (1, numChannels);

    juce::StringArray words;

    for (int channel = 0; channel < count; ++channel)
        words.add (juce::String (channel < (int) audioSlots.size() ? audioSlots[(size_t) channel] : 0));

    if (processor.acceptsMidi() || processor.producesMidi())
        words.add ("M" + juce::String (midiSlot));

    const auto description = "P" + juce::String (node->nodeId) + "(" + words.joinIntoString (",") + ")";
    addOp (std::make_unique<ProcessOp> (node, std::move (audioSlots), count, midiSlot), description);
}

void GraphRenderSequence::addDelayChannelOp (int slot, int delaySamples)
{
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
}

void GraphRenderSequence::shrinkBuffers()
{
    renderingBuffer.setSize (1, 1);
    outputAccumulator.setSize (1, 1);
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

    if (numSamples > renderingBuffer.getNumSamples())
    {
        renderInChunks (audio, midi, playHead);
        return;
    }

    inputBufferInUse = &audio;
    const auto numOutputChannels = juce::jmax (1, audio.getNumChannels());

    if (outputAccumulator.getNumSamples() < numSamples || outputAccumulator.getNumChannels() < numOutputChannels)
        outputAccumulator.setSize (numOutputChannels, numSamples);

    outputAccumulator.clear (0, numSamples);
    midiInputInUse = &midi;
    midiOutputAccumulator.clear();

    const RenderContext context { renderingBuffer.getArrayOfWritePointers(), midiSlots.data(), playHead, numSamples };

    for (auto& op : operations)
        op->run (context);

    for (int channel = 0; channel < audio.getNumChannels(); ++channel)
        audio.copyFrom (channel, 0, outputAccumulator, channel, 0, numSamples);

    midi.clear();
    midi.addEvents (midiOutputAccumulator, 0, numSamples, 0);
    inputBufferInUse = nullptr;
}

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

        midi.clear (start, length);
        midi.addEvents (midiChunk, 0, length, start);
    }
}
} // namespace HalvaneAudio

#pragma once

#include "graph/HalvaneAudioProcessorGraph.h"

#include <memory>
#include <vector>

namespace HalvaneAudio
{
// The graph compiled for rendering: a flat list of operations over a pool of shared audio channels
// ("slots") and MIDI buffers, plus the buffers that link it to the block being processed.
//
// A rebuild creates a sequence, builds it (SequenceBuilder), sizes its buffers for the graph's block
// size and installs it; the graph's processBlock then renders it under the graph's callback lock.
// Slot 0 of each pool is the read-only silent slot. Delay operations keep their memory (samples,
// pending MIDI events) for the sequence's life, so a rebuild starts every delay from silence.
//
// Rendering neither allocates nor locks anything beyond the nodes' processor locks, as long as a
// block fits the buffers sized in allocateBuffers and a block's MIDI fits the 512 bytes reserved per
// MIDI buffer; a longer block is rendered in chunks of the block size.
//
// The graph's boundary nodes (its audio and MIDI input and output processors) run as boundary
// operations that move the block's audio and MIDI themselves instead of calling their processors.
// When the graph reads all of its input before it writes any output, the output is written straight
// into the caller's buffer; and a slot that carries one input channel unchanged in position to the
// same output channel, touched by nothing before the input or after the output, lives in the
// caller's channel itself, so that the nodes on that path process the caller's buffer in place and
// the channel is neither copied in nor out.
class GraphRenderSequence
{
public:
    // What every operation is given for one block (or chunk).
    struct RenderContext
    {
        float* const* audioSlots = nullptr;
        juce::MidiBuffer* midiSlots = nullptr;
        juce::AudioPlayHead* playHead = nullptr;
        int numSamples = 0;
    };

    class RenderingOp
    {
    public:
        virtual ~RenderingOp() = default;
        virtual void run (const RenderContext& context) = 0;
    };

    class ProcessOp;
    class BoundaryOp;
    class DelayChannelOp;
    class DelayMidiOp;
    class SequenceBuilder;

    // Bytes of MIDI events every MIDI buffer of the sequence holds without allocating.
    static constexpr int reservedMidiBytes = 512;

    GraphRenderSequence();
    ~GraphRenderSequence();

    //==============================================================================
    // The builder's adders, in the order the operations are to run.
    void addClearChannelOp (int slot);
    void addCopyChannelOp (int sourceSlot, int destinationSlot);
    void addAddChannelOp (int sourceSlot, int destinationSlot);
    void addClearMidiBufferOp (int slot);
    void addCopyMidiBufferOp (int sourceSlot, int destinationSlot);
    void addAddMidiBufferOp (int sourceSlot, int destinationSlot);
    void addProcessOp (const AudioProcessorGraph::NodePtr& node, std::vector<int> audioSlots, int numChannels, int midiSlot);
    void addDelayChannelOp (int slot, int delaySamples);
    void addDelayMidiOp (int slot, int delaySamples);

    //==============================================================================
    // Sizes the slots and the output for blocks of up to `blockSize` samples and clears them.
    void allocateBuffers (int blockSize);
    // Gives the buffers' memory back; the sequence renders nothing useful until allocated again.
    void shrinkBuffers();

    // Renders one block in place: the audio and MIDI are the graph's input on entry and its output
    // on return. Every chunk of a long block sees the same play head.
    void render (juce::AudioBuffer<float>& audio, juce::MidiBuffer& midi, juce::AudioPlayHead* playHead);

    //==============================================================================
    // Both counts include slot 0.
    int audioSlotsNeeded = 0;
    int midiSlotsNeeded = 0;

    // What the graph's input and output processors read and write during a render.
    juce::AudioBuffer<float>* getInputBufferInUse() const noexcept { return inputBufferInUse; }
    juce::AudioBuffer<float>& getOutputAccumulator() noexcept { return outputAccumulator; }
    juce::MidiBuffer* getMidiInputInUse() const noexcept { return midiInputInUse; }
    juce::MidiBuffer& getMidiOutputAccumulator() noexcept { return midiOutputAccumulator; }

    // The largest block rendered in one piece.
    int getMaximumBlockSize() const noexcept { return renderingBuffer.getNumSamples(); }

    // The operations as text, one word each, separated by spaces: "CA1" clear audio slot 1, "XA1>2"
    // copy audio slot 1 to 2, "AA1>2" add 1 into 2, "DA2:64" delay audio slot 2 by 64 samples, and
    // "CM", "XM", "AM", "DM" the same for MIDI slots; "P3(1,2,M1)" processes node 3 over audio slots
    // 1 and 2 and, for a processor that takes or makes MIDI, MIDI slot 1.
    juce::String describe() const;
    int getNumOperations() const noexcept { return (int) operations.size(); }

private:
    template <typename Function>
    void createOp (const juce::String& description, Function&& function);
    void addOp (std::unique_ptr<RenderingOp> op, const juce::String& description);
    void addBoundaryOp (const AudioProcessorGraph::NodePtr& node, int type, std::vector<int> audioSlots, int midiSlot,
                        const juce::String& description);
    void noteAudioSlotUse (int slot);
    void planInPlaceRendering();
    void renderInChunks (juce::AudioBuffer<float>& audio, juce::MidiBuffer& midi, juce::AudioPlayHead* playHead);
    void renderThroughAccumulator (juce::AudioBuffer<float>& audio, juce::AudioPlayHead* playHead);
    void renderInPlace (juce::AudioBuffer<float>& audio, juce::AudioPlayHead* playHead);
    void runOperations (const RenderContext& context);

    juce::AudioBuffer<float> renderingBuffer;
    juce::AudioBuffer<float> outputAccumulator;
    juce::AudioBuffer<float>* inputBufferInUse = nullptr;
    juce::MidiBuffer* midiInputInUse = nullptr;

    // What the boundary operations read and write during one render: whether the input was marked
    // silent on entry, where the audio output goes (the accumulator, or the caller's buffer when
    // the output is written directly) and how many of its channels the output node wrote.
    bool inputIsSilent = false;
    juce::AudioBuffer<float>* outputInUse = nullptr;
    int outputChannelsWritten = 0;

    // The plan made once the operations are known: the first and last operation that touches each
    // audio slot (-1 for none), the boundary nodes' audio operations and slots, whether the output
    // is written directly, and for each graph channel the slot that lives in the caller's channel
    // (0 for none).
    std::vector<int> firstSlotUse, lastSlotUse;
    int numAudioInputOps = 0, numAudioOutputOps = 0;
    int audioInputOpIndex = -1, audioOutputOpIndex = -1;
    std::vector<int> audioInputSlots, audioOutputSlots;
    bool writesOutputDirectly = false;
    std::vector<int> sharedSlotOfChannel;
    // The slots' memory for one in-place render, sized with the rendering buffer.
    std::vector<float*> slotPointers;

    juce::MidiBuffer midiOutputAccumulator;
    std::vector<juce::MidiBuffer> midiSlots;
    juce::MidiBuffer midiChunk;
    std::vector<std::unique_ptr<RenderingOp>> operations;
    juce::StringArray descriptions;

    JUCE_DECLARE_NON_COPYABLE (GraphRenderSequence)
};
} // namespace HalvaneAudio

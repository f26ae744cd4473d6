/*
 * Compiles a graph into a render sequence: it sorts the nodes so that sources run first, then
 * walks them once, assigning slots to their channels and emitting the operations that bring the
 * right signal into those slots. Two tables record which node output stands in which audio or MIDI
 * slot; a node finds its inputs there, enters its own outputs, and slots no longer read are then
 * freed for reuse. The accumulated latency of the nodes is carried along the same walk, so that
 * paths of unequal latency meet in step. Operations render in the order they are emitted, so the
 * sequence of calls matters throughout.
 */
#include "graph/HalvaneGraphSequenceBuilder.h"

#include "graph/HalvaneAudioProcessorGraphNode.h"

namespace HalvaneAudio
{
namespace
{
constexpr int midiChannel = AudioProcessorGraph::midiChannelIndex;
constexpr int silentSlot = 0;
constexpr int noChannel = -1;
} // namespace

// Needed for the map of shared copies, which has SlotOwner as its key. All three fields take part;
// without the channel, two outputs of one node would count as the same source.
bool GraphRenderSequence::SequenceBuilder::SlotOwner::operator<(const SlotOwner& other) const noexcept
{
    return std::tie (kind, nodeId, channel) < std::tie (other.kind, other.nodeId, other.channel);
}

void GraphRenderSequence::SequenceBuilder::build (AudioProcessorGraph& graph, GraphRenderSequence& sequence)
{
    // The constructor does the whole job, and nothing in the builder is needed once it returns.
    SequenceBuilder builder (graph, sequence);
    juce::ignoreUnused (builder);
}

GraphRenderSequence::SequenceBuilder::SequenceBuilder (AudioProcessorGraph& graphToBuild, GraphRenderSequence& sequenceToFill)
    : graph (graphToBuild),
      sequence (sequenceToFill)
{
    // Slot 0 starts with an owner kind that freeUnneededSlots() does not release, so it remains
    // the silent slot throughout the walk.
    audioSlots.push_back ({ SlotOwner::Kind::silent, 0, 0 });
    midiSlots.push_back ({ SlotOwner::Kind::silent, 0, 0 });

    orderNodes();

    for (int position = 0; position < (int) order.size(); ++position)
    {
        createOpsForNode (*order[(size_t) position], position);
        // Freed after the node's operations are emitted; earlier, a slot the node still has to
        // read could be handed out and overwritten.
        freeUnneededSlots (audioSlots, position);
        freeUnneededSlots (midiSlots, position);
    }

    // The tables grow when no slot is free and do not shrink, so their final size is the largest
    // number of slots in use at once, slot 0 included.
    sequence.audioSlotsNeeded = (int) audioSlots.size();
    sequence.midiSlotsNeeded = (int) midiSlots.size();
    graph.setLatencySamples (totalLatency);
}

//==============================================================================
// Each node goes before the first node already placed that has it among its ancestors, so a node
// runs after everything that feeds it; nodes in a loop end up in some order.
void GraphRenderSequence::SequenceBuilder::orderNodes()
{
    for (auto* node : graph.getNodes())
    {
        auto insertAt = order.begin();

        for (; insertAt != order.end(); ++insertAt)
            if (ancestorsByNode[*insertAt].count (node) > 0)
                break;

        // Whatever feeds this node also feeds the descendant found above, and so is already in
        // front of it if placed. For A to B to C, listed as C, A, B, the order grows as C, then A
        // C, then A B C.
        order.insert (insertAt, node);

        // Collected apart and stored afterwards, so that a loop back to this node never reads the
        // set being filled.
        std::set<Node*> ancestors;
        collectAncestors (*node, ancestors);
        ancestorsByNode[node] = std::move (ancestors);
    }
}

// Gathers direct and indirect sources. A parent already in the set is skipped, which ends the
// recursion in a loop; a parent placed earlier contributes its stored set without being walked
// again.
void GraphRenderSequence::SequenceBuilder::collectAncestors (Node& child, std::set<Node*>& ancestors) const
{
    for (const auto& input : child.getInputs())
    {
        auto* parent = input.otherNode;

        if (parent == &child || ! ancestors.insert (parent).second)
            continue;

        const auto stored = ancestorsByNode.find (parent);

        if (stored != ancestorsByNode.end())
            ancestors.insert (stored->second.begin(), stored->second.end());
        else
            collectAncestors (*parent, ancestors);
    }
}

//==============================================================================
void GraphRenderSequence::SequenceBuilder::createOpsForNode (Node& node, int position)
{
    auto& processor = *node.getProcessor();
    const auto numInputs = processor.getTotalNumInputChannels();
    const auto numOutputs = processor.getTotalNumOutputChannels();

    auto maxDelay = 0;

    // The latest source sets the time at which the inputs meet, audio and MIDI together. With
    // sources at 64 and 256 samples, maxDelay is 256 and the first is delayed by 192.
    for (const auto& input : node.getInputs())
        maxDelay = juce::jmax (maxDelay, getNodeDelay (*input.otherNode));

    std::vector<int> slotsForChannels;
    std::map<SlotOwner, int> sharedCopies;

    for (int channel = 0; channel < numInputs; ++channel)
    {
        auto madeSharedCopy = false;
        const auto slot = findSlotForAudioInput (node, channel, position, maxDelay, numOutputs, sharedCopies, madeSharedCopy);
        slotsForChannels.push_back (slot);

        // The processor works in place, so an input slot with a matching output now holds this
        // node's output. A shared copy is entered as well, under a channel that has no output, to
        // stop getFreeSlot() from handing it out again for this node; nothing reads that channel,
        // so it is freed afterwards.
        if (channel < numOutputs || madeSharedCopy)
            audioSlots[(size_t) slot] = SlotOwner::output (node.nodeId, channel);
    }

    for (int channel = numInputs; channel < numOutputs; ++channel)
    {
        const auto slot = getFreeSlot (audioSlots);
        slotsForChannels.push_back (slot);
        // Entered at once, or getFreeSlot() would return the same slot for the next channel.
        audioSlots[(size_t) slot] = SlotOwner::output (node.nodeId, channel);
    }

    const auto midiSlot = findSlotForMidiInput (node, position, maxDelay);

    if (processor.producesMidi())
        midiSlots[(size_t) midiSlot] = SlotOwner::output (node.nodeId, midiChannel);

    const auto ownLatency = processor.getLatencySamples();
    // What the nodes fed by this one see as its delay: inputs at 256 and an own latency of 32 give
    // 288.
    nodeDelays[node.nodeId] = maxDelay + ownLatency;

    // The graph's latency is taken at nodes without output channels, where audio paths end; the
    // longest one counts.
    if (numOutputs == 0)
        totalLatency = juce::jmax (totalLatency, maxDelay + ownLatency);

    // Added last, because the clears, copies, adds and delays emitted above have to run before the
    // node reads its slots.
    sequence.addProcessOp (AudioProcessorGraph::NodePtr (&node), std::move (slotsForChannels),
                           juce::jmax (numInputs, numOutputs), midiSlot);
}

// A delayed source of an audio mix is delayed in place unless a later read needs it undelayed; every
// delayed source of a MIDI mix is delayed in a copy of its own.
const GraphRenderSequence::SequenceBuilder::SlotKind GraphRenderSequence::SequenceBuilder::audioSlotKind {
    &SequenceBuilder::audioSlots, &GraphRenderSequence::addClearChannelOp, &GraphRenderSequence::addCopyChannelOp,
    &GraphRenderSequence::addAddChannelOp, &GraphRenderSequence::addDelayChannelOp, false
};

const GraphRenderSequence::SequenceBuilder::SlotKind GraphRenderSequence::SequenceBuilder::midiSlotKind {
    &SequenceBuilder::midiSlots, &GraphRenderSequence::addClearMidiBufferOp, &GraphRenderSequence::addCopyMidiBufferOp,
    &GraphRenderSequence::addAddMidiBufferOp, &GraphRenderSequence::addDelayMidiOp, true
};

// The slot comes back without an owner. For audio, createOpsForNode() enters one right after; for
// MIDI it is the last slot the node takes, so no later request can collide with it.
int GraphRenderSequence::SequenceBuilder::getClearedSlot (const SlotKind& kind)
{
    const auto slot = getFreeSlot (this->*kind.slots);
    (sequence.*kind.clear) (slot);
    return slot;
}

void GraphRenderSequence::SequenceBuilder::delayToLatestInput (const SlotKind& kind, int slot, const Source& source, int maxDelay)
{
    const auto sourceDelay = getNodeDelay (*source.node);

    if (sourceDelay < maxDelay)
        (sequence.*kind.delay) (slot, maxDelay - sourceDelay);
}

int GraphRenderSequence::SequenceBuilder::takeSource (const SlotKind& kind, const Source& source, int channel, int position, int maxDelay)
{
    auto slot = findSlot (source);

    // No slot yet: a feedback loop, read as silence in a cleared slot of its own, so that the silent
    // slot stays silent and a MIDI buffer holds no earlier node's events.
    if (slot < 0)
        return getClearedSlot (kind);

    // The processor may overwrite the slot it gets, so another reader needs the original kept. The
    // copy is made before the delay, so that the delay acts on the copy and the original stays
    // undelayed.
    if (isNeededLater (position, channel, source.owner()))
    {
        const auto copy = getFreeSlot (this->*kind.slots);
        (sequence.*kind.copy) (slot, copy);
        slot = copy;
    }

    delayToLatestInput (kind, slot, source, maxDelay);
    return slot;
}

// Chooses one slot for the mix, brings its first signal to maxDelay and adds the other sources.
// Take audio sources in slot 1 (delay 0, read later) and slot 2 (delay 64, not read later), with
// slot 3 free: slot 2 becomes the mix, and the operations are XA1>3, DA3:64, AA3>2.
int GraphRenderSequence::SequenceBuilder::mixSources (const SlotKind& kind, const std::vector<Source>& sources, int channel, int position, int maxDelay)
{
    auto& slots = this->*kind.slots;
    auto mixSlot = -1;
    size_t reusedSource = 0;

    // A source that nothing reads after this input is mixed into where it stands.
    for (size_t i = 0; i < sources.size(); ++i)
    {
        const auto slot = findSlot (sources[i]);

        if (slot >= 0 && ! isNeededLater (position, channel, sources[i].owner()))
        {
            mixSlot = slot;
            reusedSource = i;
            delayToLatestInput (kind, mixSlot, sources[i], maxDelay);
            break;
        }
    }

    if (mixSlot < 0)
    {
        // Marked as a mix, so that the copies below never land in the slot they are mixed into.
        mixSlot = getFreeSlot (slots);
        slots[(size_t) mixSlot] = { SlotOwner::Kind::mix, 0, 0 };
        // The first source goes into the new slot, so the adding loop skips it; if it has no slot
        // yet, the cleared slot stands for its silence.
        reusedSource = 0;

        const auto& first = sources.front();
        const auto firstSlot = findSlot (first);

        if (firstSlot < 0)
        {
            (sequence.*kind.clear) (mixSlot);
        }
        else
        {
            (sequence.*kind.copy) (firstSlot, mixSlot);
            delayToLatestInput (kind, mixSlot, first, maxDelay);
        }
    }

    for (size_t i = 0; i < sources.size(); ++i)
    {
        if (i == reusedSource)
            continue;

        auto slot = findSlot (sources[i]);

        // A feedback source that has not run yet would add silence, so nothing is emitted.
        if (slot < 0)
            continue;

        const auto sourceDelay = getNodeDelay (*sources[i].node);

        if (sourceDelay < maxDelay)
        {
            if (kind.copiesEveryDelayedSource || isNeededLater (position, channel, sources[i].owner()))
            {
                // Left without an owner on purpose of reuse: the copy is finished once it has been
                // added, and the next delayed source may take the same slot.
                const auto copy = getFreeSlot (slots);
                (sequence.*kind.copy) (slot, copy);
                slot = copy;
            }

            (sequence.*kind.delay) (slot, maxDelay - sourceDelay);
        }

        (sequence.*kind.add) (slot, mixSlot);
    }

    return mixSlot;
}

int GraphRenderSequence::SequenceBuilder::findSlotForAudioInput (Node& node, int channel, int position, int maxDelay,
                                                                 int numOutputs, std::map<SlotOwner, int>& sharedCopies,
                                                                 bool& madeSharedCopy)
{
    const auto sources = getSources (node, channel);
    // A channel with no matching output is not written by the processor, so it may share a slot
    // with others, the silent one included. Lower channels need a slot that may be overwritten.
    const auto processorOnlyReads = channel >= numOutputs;

    if (sources.empty())
        return processorOnlyReads ? silentSlot : getClearedSlot (audioSlotKind);

    if (sources.size() > 1)
        return mixSources (audioSlotKind, sources, channel, position, maxDelay);

    if (processorOnlyReads)
        return findSlotToReadOnly (sources.front(), channel, position, maxDelay, sharedCopies, madeSharedCopy);

    return takeSource (audioSlotKind, sources.front(), channel, position, maxDelay);
}

int GraphRenderSequence::SequenceBuilder::findSlotToReadOnly (const Source& source, int channel, int position, int maxDelay,
                                                              std::map<SlotOwner, int>& sharedCopies, bool& madeSharedCopy)
{
    auto slot = findSlot (source);

    // No slot yet: a feedback loop, read as silence.
    if (slot < 0)
        return silentSlot;

    if (isNeededLater (position, channel, source.owner()))
    {
        // One copy per source for all the channels of this node that only read it, delayed once.
        const auto shared = sharedCopies.find (source.owner());

        // Returns ahead of the delay at the end, since the copy was delayed when it was made; a
        // second delay would double it.
        if (shared != sharedCopies.end())
            return shared->second;

        const auto copy = getFreeSlot (audioSlots);
        sequence.addCopyChannelOp (slot, copy);
        sharedCopies[source.owner()] = copy;
        madeSharedCopy = true;
        slot = copy;
    }

    delayToLatestInput (audioSlotKind, slot, source, maxDelay);
    return slot;
}

int GraphRenderSequence::SequenceBuilder::findSlotForMidiInput (Node& node, int position, int maxDelay)
{
    const auto& processor = *node.getProcessor();
    const auto sources = getSources (node, midiChannel);

    if (sources.empty())
    {
        // processBlock() takes a MIDI buffer it can write to, so a node without MIDI sources still
        // gets a slot other than the silent one.
        const auto slot = getFreeSlot (midiSlots);

        if (processor.acceptsMidi() || processor.producesMidi())
            sequence.addClearMidiBufferOp (slot);

        return slot;
    }

    if (sources.size() == 1)
        return takeSource (midiSlotKind, sources.front(), midiChannel, position, maxDelay);

    return mixSources (midiSlotKind, sources, midiChannel, position, maxDelay);
}

//==============================================================================
void GraphRenderSequence::SequenceBuilder::freeUnneededSlots (std::vector<SlotOwner>& table, int position)
{
    for (auto& owner : table)
    {
        // A mix serves a single node and goes at once. For node outputs, noChannel leaves out no
        // input, so the node at this position still counts as a reader: a source it read without
        // overwriting is freed one step later.
        if (owner.kind == SlotOwner::Kind::mix
            || (owner.kind == SlotOwner::Kind::node && ! isNeededLater (position, noChannel, owner)))
        {
            owner = {};
        }
    }
}

// The search starts at 1 to pass over the silent slot. The slot found is not marked as taken, so a
// caller that needs to keep it has to set its owner before the next request.
int GraphRenderSequence::SequenceBuilder::getFreeSlot (std::vector<SlotOwner>& table)
{
    for (size_t i = 1; i < table.size(); ++i)
        if (table[i].kind == SlotOwner::Kind::free)
            return (int) i;

    table.push_back ({});
    return (int) table.size() - 1;
}

int GraphRenderSequence::SequenceBuilder::findSlot (const Source& source) const
{
    const auto& table = source.channel == midiChannel ? midiSlots : audioSlots;

    for (size_t i = 0; i < table.size(); ++i)
        if (table[i].isOutput (source.node->nodeId, source.channel))
            return (int) i;

    // No slot holds the output, as for a source that comes later in the order.
    return -1;
}

// Whether a node at `position` or later reads `output`. On the node at `position` itself, the input
// at `ignoredChannel` does not count (for MIDI, that node is skipped altogether).
bool GraphRenderSequence::SequenceBuilder::isNeededLater (int position, int ignoredChannel, const SlotOwner& output) const
{
    for (auto step = (size_t) position; step < order.size(); ++step)
    {
        const auto isFirstStep = step == (size_t) position;

        if (output.channel == midiChannel && isFirstStep && ignoredChannel == midiChannel)
            continue;

        for (const auto& input : order[step]->getInputs())
        {
            // The node's other inputs count even when they have been served already: an output
            // feeding channels 0 and 1 is reported as needed when either is asked about, so
            // neither works on the original.
            if (isFirstStep && input.thisChannel == ignoredChannel)
                continue;

            if (input.otherNode->nodeId == output.nodeId && input.otherChannel == output.channel)
                return true;
        }
    }

    return false;
}

int GraphRenderSequence::SequenceBuilder::getNodeDelay (const Node& node) const
{
    const auto found = nodeDelays.find (node.nodeId);
    // A source not processed yet, as in a loop, has no entry and counts as 0, so it does not raise
    // maxDelay.
    return found != nodeDelays.end() ? found->second : 0;
}

std::vector<GraphRenderSequence::SequenceBuilder::Source> GraphRenderSequence::SequenceBuilder::getSources (const Node& node, int channel) const
{
    std::vector<Source> sources;

    for (const auto& input : node.getInputs())
        if (input.thisChannel == channel)
            sources.push_back ({ input.otherNode, input.otherChannel });

    return sources;
}
} // namespace HalvaneAudio

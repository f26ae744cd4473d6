/*
 * Wraps the audio graph in calls that take plain node and channel numbers, and keeps the channel
 * links noted on the nodes in step with the graph's connections. Edits go through connect and
 * removeOneConnection, which touch the links only after the graph has accepted the change.
 * Restoring a layout suspends rebuilds, parses the saved tree, replaces the connections, reapplies
 * each node's bypass and then lifts the suspension. A finished rebuild calls the owner's
 * preparation at once and the listeners later, on the message thread.
 */
#include "graph/HVXAudioGraphManager.h"

#include "graph/HVXNodeTypeNames.h"
#include "graph/HVXProcessorNodeBase.h"
#include "foundation/HVXProcessorInterface.h"
#include "foundation/HVXSharedVocabulary.h"
#include "params/HVXParameterManager.h"

#include <limits>

namespace
{
using GraphNodeTypes::audioInputNodeId;
using GraphNodeTypes::audioOutputNodeId;
// Marks a channel text that cannot be used; readSavedConnections drops a connection with this
// value at either end.
constexpr int noChannel = -1;

const juce::String errorText { "ERROR" };
const juce::Identifier& bypassedProperty() { return CommonNodePropertyIds[0]; }

// The leading decimal integer of a text: leading white space and one sign allowed, no digits read
// as 0, and a number too large for an int held at the int's limit rather than wrapped round to
// some channel that exists.
int parseLeadingInt (const juce::String& text)
{
    auto p = text.getCharPointer();

    while (p.isWhitespace())
        ++p;

    auto negative = false;

    if (*p == '-' || *p == '+')
    {
        negative = *p == '-';
        ++p;
    }

    // Magnitudes stop growing just past the int's range, so the product never overflows.
    constexpr auto magnitudeLimit = (juce::int64) std::numeric_limits<int>::max() + 1;
    juce::int64 magnitude = 0;

    for (; p.isDigit(); ++p)
        magnitude = juce::jmin (magnitudeLimit, magnitude * 10 + (*p - '0'));

    // "99999999999" stops growing at 2147483648 and is limited to 2147483647 here; with a minus
    // sign it becomes -2147483648, which an int can hold.
    const auto value = negative ? -magnitude : magnitude;
    return (int) juce::jlimit ((juce::int64) std::numeric_limits<int>::min(), (juce::int64) std::numeric_limits<int>::max(), value);
}
} // namespace

HVXAudioGraphManager::HVXAudioGraphManager (HVXProcessorInterface* processor)
    : HVXProcessorAccess (processor)
{
    // Made here, on the constructing thread, before any rebuild may ask for it from another.
    masterReference.getSharedPointer (this);
}

HVXAudioGraphManager::~HVXAudioGraphManager()
{
    // Listener calls still on their way find the manager gone.
    masterReference.clear();
    // Emptied by hand, primary groups first; left to member destruction, the secondary ones would
    // go first, in reverse order of declaration.
    primaryGroups.clear();
    secondaryGroups.clear();
}

bool HVXAudioGraphManager::installParameterNodeLookup()
{
    if (processorInterface == nullptr)
        return false;

    // The cast gives null both for a missing manager and for one of another type, so both end in
    // false.
    auto* parameterManager = dynamic_cast<HVXParameterManager*> (processorInterface->getParameterManager());

    if (parameterManager == nullptr)
        return false;

    parameterManager->setNodeLookup (this);
    return true;
}

void HVXAudioGraphManager::addPrimaryGroup (std::unique_ptr<HVXProcessorGroup> group)
{
    primaryGroups.push_back (std::move (group));
}

void HVXAudioGraphManager::addSecondaryGroup (std::unique_ptr<HVXProcessorGroup> group)
{
    secondaryGroups.push_back (std::move (group));
}

//==============================================================================
HalvaneAudio::AudioProcessorGraph::Node* HVXAudioGraphManager::getGraphNode (int nodeId) const
{
    // Ids count from 1 in list order: id 3 is index 2, and id 0 becomes -1 and gives null. This
    // holds only while the nodes stay in the order of their ids; removing or reordering one would
    // make later ids name the wrong node.
    const auto& nodes = getNodes();
    const auto index = nodeId - 1;
    return juce::isPositiveAndBelow (index, nodes.size()) ? nodes.getObjectPointerUnchecked (index) : nullptr;
}

// Null has two meanings here: no node has this id, or its processor is not an
// HVXProcessorNodeBase. Callers that must also reach the second kind use getGraphNode.
HVXProcessorNodeBase* HVXAudioGraphManager::getNode (int nodeId)
{
    auto* node = getGraphNode (nodeId);
    return node != nullptr ? dynamic_cast<HVXProcessorNodeBase*> (node->getProcessor()) : nullptr;
}

juce::Array<HVXProcessorNodeBase*> HVXAudioGraphManager::getProcessorNodes()
{
    juce::Array<HVXProcessorNodeBase*> result;

    for (auto* node : getNodes())
        if (auto* nodeBase = dynamic_cast<HVXProcessorNodeBase*> (node->getProcessor()))
            result.add (nodeBase);

    return result;
}

//==============================================================================
void HVXAudioGraphManager::connect (int s, int a, int d, int b, bool pair)
{
    if (getGraphNode (s) != nullptr && getGraphNode (d) != nullptr
        && addConnection ({ (juce::uint32) s, a, (juce::uint32) d, b }))
    {
        // Only a connection the graph really made is recorded on the nodes: a refused or repeated
        // one would leave a channel marked connected that nothing feeds.
        updateChannelLinks (s, a, d, b, false);
    }

    // Runs even if the first connection was refused, so a pair can end up half made. With a = 0
    // and b = 0 it joins 0 to 0 and 1 to 1; passing false stops it after that one step.
    if (pair)
        connect (s, a + 1, d, b + 1, false);
}

void HVXAudioGraphManager::disconnect (int s, int a, int d, int b, bool pair)
{
    const Connection wanted { (juce::uint32) s, a, (juce::uint32) d, b };

    // Connections are removed inside the loop, so it must run over a list that removal does not
    // change, not over a reference to the graph's own.
    for (const auto& connection : getConnections())
        if (connection == wanted)
            removeOneConnection (connection);

    if (pair)
        disconnect (s, a + 1, d, b + 1, false);
}

// The counterpart of connect: the nodes' links are cleared only if the graph really removed the
// connection. c is read again after the removal, so it must not refer to the entry being removed.
void HVXAudioGraphManager::removeOneConnection (const Connection& c)
{
    if (removeConnection (c))
        updateChannelLinks ((int) c.sourceNodeId, c.sourceChannel, (int) c.destinationNodeId, c.destinationChannel, true);
}

// Each end is told about the other: for connection 1:0 to 2:1, node 1 gets { 2, 1 } for its output
// 0 and node 2 gets { 1, 0 } for its input 1. An end without an HVXProcessorNodeBase is skipped.
// MIDI connections exist only in the graph's list and are not noted on the nodes.
void HVXAudioGraphManager::updateChannelLinks (int s, int a, int d, int b, bool remove)
{
    if (b == midiChannel)
        return;

    if (auto* source = getNode (s))
        HVXProcessorNodeBase::updateChannelLink (*source, true, remove, a, { d, b });

    if (auto* destination = getNode (d))
        HVXProcessorNodeBase::updateChannelLink (*destination, false, remove, b, { s, a });
}

bool HVXAudioGraphManager::isConnected (int s, int a, int d, int b)
{
    const Connection wanted { (juce::uint32) s, a, (juce::uint32) d, b };
    const auto& list = getConnectionList();
    return std::find (list.begin(), list.end(), wanted) != list.end();
}

bool HVXAudioGraphManager::isConnected (int sourceNodeId, int destinationNodeId)
{
    auto* source = getGraphNode (sourceNodeId);
    auto* destination = getGraphNode (destinationNodeId);

    if (source == nullptr || destination == nullptr)
        return false;

    const auto& outputs = source->getOutputs();
    // The channel is not looked at, so one link of any kind is enough. Only a direct link in this
    // direction counts, not a route through a third node.
    return std::any_of (outputs.begin(), outputs.end(), [destination] (const Node::Link& link) { return link.otherNode == destination; });
}

// Answers from the links noted on the node, not from the graph's list, so it is only as right as
// updateChannelLinks keeps them.
bool HVXAudioGraphManager::isInputChannelConnected (int nodeId, int channel)
{
    auto* node = getNode (nodeId);
    return node != nullptr && node->isInputChannelLinked (channel);
}

void HVXAudioGraphManager::disconnectInput (int destinationNodeId, int destinationChannel)
{
    for (const auto& connection : getConnections())
        if (connection.destinationNodeId == (juce::uint32) destinationNodeId && connection.destinationChannel == destinationChannel)
            removeOneConnection (connection);
}

int HVXAudioGraphManager::getInputSource (int destinationNodeId, int destinationChannel)
{
    // If several sources feed the channel, the first one in the list is answered; -1 means that
    // nothing feeds it.
    for (const auto& connection : getConnections())
        if (connection.destinationNodeId == (juce::uint32) destinationNodeId && connection.destinationChannel == destinationChannel)
            return (int) connection.sourceNodeId;

    return -1;
}

//==============================================================================
void HVXAudioGraphManager::setNodeBypassed (int nodeId, bool bypassed)
{
    auto* graphNode = getGraphNode (nodeId);

    if (graphNode == nullptr)
        return;

    auto* nodeBase = getNode (nodeId);

    // Set first and every time (listeners hear it only when the value changes), so that after a
    // state or preset load, which passes every node through here, the node state holds it.
    if (nodeBase != nullptr)
        nodeBase->getNodeState().setProperty (bypassedProperty(), bypassed, nullptr);

    auto* processor = graphNode->getProcessor();
    auto* bypassParameter = processor->getBypassParameter();
    // The bypass parameter, where there is one, decides over the graph's flag, and a value other
    // than 0 counts as bypassed. The node state is not consulted, which lets a restored state
    // differ from what is running and be applied below.
    const auto presentlyBypassed = bypassParameter != nullptr ? ! (bypassParameter->getValue() == 0.0f)
                                                              : graphNode->getBypassedFlag();

    if (presentlyBypassed == bypassed)
        return;

    // Held while the node is switched, so that no block runs it half-switched.
    const HVXRenderLock::ScopedLockType lock (getRenderLock());
    const auto nodePrepared = nodeBase != nullptr ? nodeBase->isNodePrepared() : graphNode->isPrepared();

    // Before the first prepareToPlay the node is neither prepared nor released here. Afterwards a
    // node is released only if prepared and prepared only if not, so neither is done twice.
    if (hasBeenPrepared())
    {
        if (bypassed && nodePrepared)
            releaseNode (nodeId);
        else if (! bypassed && ! nodePrepared)
            prepareNode (nodeId);
    }

    if (bypassParameter != nullptr)
    {
        const auto value = bypassed ? 1.0f : 0.0f;
        // setValue alone does not tell the parameter's listeners, so the message is sent
        // separately.
        bypassParameter->setValue (value);
        bypassParameter->sendValueChangedMessageToListeners (value);
    }

    if (nodeBase != nullptr)
    {
        // The two marks are opposites: leaving bypass clears the first and asks for a resync, and
        // entering bypass withdraws a resync still waiting.
        nodeBase->setMark (HVXProcessorNodeBase::Mark::bypassed, bypassed);
        nodeBase->setMark (HVXProcessorNodeBase::Mark::resyncAfterUnbypass, ! bypassed);
    }

    graphNode->setBypassedFlag (bypassed);
}

bool HVXAudioGraphManager::isNodeBypassed (int nodeId)
{
    // The node state is the record for these nodes, and a property never set reads as not
    // bypassed. restoreConnections relies on this to carry a loaded state over to the running
    // node.
    if (auto* nodeBase = getNode (nodeId))
        return (bool) nodeBase->getNodeState().getProperty (bypassedProperty(), false);

    auto* graphNode = getGraphNode (nodeId);
    return graphNode != nullptr && graphNode->isBypassed();
}

HVXProcessorGroup* HVXAudioGraphManager::getPrimaryGroup (int index)
{
    // The cast turns a negative index into a huge one (-1 becomes 4294967295), so a single
    // comparison rejects both ends of the range.
    return (size_t) (unsigned int) index < primaryGroups.size() ? primaryGroups[(size_t) index].get() : nullptr;
}

HVXProcessorGroup* HVXAudioGraphManager::getSecondaryGroup (int index)
{
    return (size_t) (unsigned int) index < secondaryGroups.size() ? secondaryGroups[(size_t) index].get() : nullptr;
}

//==============================================================================
juce::String HVXAudioGraphManager::channelName (int nodeId, int channel, bool asSource)
{
    // The filter node's channels are saved under names from a table and those of other nodes as
    // numbers. An unlisted channel or an id outside the known range is written as "ERROR".
    // channelFromName must read the same two forms back.
    if (nodeId == filterNodeId)
    {
        const auto& names = asSource ? GraphConnectionKeys::outputChannelNames : GraphConnectionKeys::inputChannelNames;
        const auto found = names.find (channel);
        return found != names.end() ? found->second : errorText;
    }

    if (nodeId >= GraphNodeTypes::firstNodeId && nodeId <= GraphNodeTypes::lastNodeId)
        return juce::String (channel);

    return errorText;
}

int HVXAudioGraphManager::channelFromName (int nodeId, const juce::String& text, bool asSource)
{
    if (nodeId == filterNodeId)
    {
        const auto& indices = asSource ? GraphConnectionKeys::outputChannelIndices : GraphConnectionKeys::inputChannelIndices;
        const auto found = indices.find (text);
        return found != indices.end() ? found->second : noChannel;
    }

    // "5" gives 5 and "-1" equals noChannel, so the connection is dropped. Text without digits
    // gives channel 0, not noChannel.
    return parseLeadingInt (text);
}

juce::ValueTree HVXAudioGraphManager::saveConnections (const juce::String& treeType)
{
    jassert (treeType.isNotEmpty());
    // An Identifier must not be empty, so where the assertion is compiled out an empty type falls
    // back to a stock section name.
    juce::ValueTree tree (treeType.isNotEmpty() ? juce::Identifier (treeType) : juce::Identifier (StateSectionNames[5]));

    for (const auto& c : getConnections())
    {
        const auto source = (int) c.sourceNodeId;
        const auto destination = (int) c.destinationNodeId;

        juce::ValueTree child (GraphConnectionKeys::connection);
        child.setProperty (GraphConnectionKeys::sourceNode, nodeTypeNameFromIndex (source), nullptr);
        child.setProperty (GraphConnectionKeys::sourceChannel, channelName (source, c.sourceChannel, true), nullptr);
        child.setProperty (GraphConnectionKeys::destinationNode, nodeTypeNameFromIndex (destination), nullptr);
        child.setProperty (GraphConnectionKeys::destinationChannel, channelName (destination, c.destinationChannel, false), nullptr);
        tree.appendChild (child, nullptr);
    }

    return tree;
}

std::vector<HVXAudioGraphManager::SavedConnection> HVXAudioGraphManager::readSavedConnections (const juce::ValueTree& tree)
{
    std::vector<SavedConnection> saved;

    for (const auto& child : tree)
    {
        // Children are judged one by one: a foreign child, an unknown node or an unusable channel
        // costs only that connection, and the rest are still returned.
        if (! child.hasType (GraphConnectionKeys::connection))
            continue;

        const auto source = nodeTypeIndexFromName (child[GraphConnectionKeys::sourceNode].toString());
        const auto destination = nodeTypeIndexFromName (child[GraphConnectionKeys::destinationNode].toString());

        if (source < 0 || destination < 0)
            continue;

        const auto sourceChannel = channelFromName (source, child[GraphConnectionKeys::sourceChannel].toString(), true);
        const auto destinationChannel = channelFromName (destination, child[GraphConnectionKeys::destinationChannel].toString(), false);

        if (sourceChannel != noChannel && destinationChannel != noChannel)
            saved.push_back ({ source, sourceChannel, destination, destinationChannel });
    }

    return saved;
}

// Takes the whole tree in before the first removal, so an unreadable layout costs no connection.
// There must be no return between the two setRebuildsEnabled calls, or rebuilds would stay
// suspended.
void HVXAudioGraphManager::restoreConnections (juce::ValueTree tree)
{
    setRebuildsEnabled (false);

    // A state without the section, or with nothing in it that names a connection, says nothing
    // about the layout: the present connections stay rather than leaving the plug-in silent.
    const auto saved = readSavedConnections (tree);

    if (! saved.empty())
    {
        for (const auto& connection : getConnections())
            removeOneConnection (connection);

        // Not as pairs, since saveConnections writes one child for each channel.
        for (const auto& c : saved)
            connect (c.sourceNodeId, c.sourceChannel, c.destinationNodeId, c.destinationChannel, false);

        // The default connections are added to the restored ones and replace none. A layout with
        // only the input side, for instance, gains the missing filter outputs.
        if (! hasAudioPathThroughFilterNode())
            connectDefaultLayout();
    }

    // Done even if no connection was read, because the node states may have been loaded anew. The
    // value passed comes from the node state, so this brings the parameter, the flag and the
    // preparation in line with it.
    for (auto* node : getNodes())
        if (dynamic_cast<HVXProcessorNodeBase*> (node->getProcessor()) != nullptr)
            setNodeBypassed ((int) node->nodeId, isNodeBypassed ((int) node->nodeId));

    setRebuildsEnabled (true);
}

bool HVXAudioGraphManager::hasAudioPathThroughFilterNode() const
{
    const auto connections = getConnections();
    const auto hasAudio = [&connections] (int from, int to) {
        return std::any_of (connections.begin(), connections.end(), [from, to] (const Connection& c) {
            return c.sourceNodeId == (juce::uint32) from && c.destinationNodeId == (juce::uint32) to && c.sourceChannel != midiChannel;
        });
    };

    // One audio channel on each side is enough, but both links must be direct: a layout that
    // reaches the filter node only through another node gets the default connections as well.
    return hasAudio (audioInputNodeId, filterNodeId) && hasAudio (filterNodeId, audioOutputNodeId);
}

void HVXAudioGraphManager::connectDefaultLayout()
{
    connect (audioInputNodeId, 0, filterNodeId, 0, true);
    connect (filterNodeId, 0, audioOutputNodeId, 0, true);
}

//==============================================================================
void HVXAudioGraphManager::setRebuildsEnabled (bool enabled)
{
    // Calls nest if each false is matched by a true: from 0, the steps for false, false, true,
    // true lead to -1, -2, -1 and 0, and only the last requests a rebuild.
    if (adjustRebuildSuspension (enabled ? 1 : -1) == 0)
        requestRebuild();
}

void HVXAudioGraphManager::reset()
{
    HalvaneAudio::AudioProcessorGraph::reset();
}

void HVXAudioGraphManager::prepareNode (int nodeId)
{
    if (auto* node = getGraphNode (nodeId))
        node->prepare (*this);
}

void HVXAudioGraphManager::releaseNode (int nodeId)
{
    if (auto* node = getGraphNode (nodeId))
        node->release();
}

// Only leaves a request on the node; the release itself happens when releaseRequestedNodes next
// runs. releaseNode, by contrast, releases at once on the calling thread.
void HVXAudioGraphManager::requestNodeRelease (int nodeId)
{
    if (auto* node = getGraphNode (nodeId))
        node->requestRelease();
}

// The request is taken before the bypass test, so one from a node now running is used up and
// cannot release it at some later bypass.
void HVXAudioGraphManager::releaseRequestedNodes()
{
    // A node un-bypassed since it asked runs again as it is: released, it would stay silent until
    // the next rebuild prepared it.
    for (auto* node : getNodes())
        if (node->takeReleaseRequest() && node->isBypassed())
            node->release();
}

bool HVXAudioGraphManager::hasBeenPrepared()
{
    return preparedOnce.load (std::memory_order_acquire);
}

void HVXAudioGraphManager::triggerRebuild()
{
    requestRebuild();
}

// Answers the earlier value: false for the call that raised the request, true if one was already
// waiting. takeRebuildPending lowers it again.
bool HVXAudioGraphManager::markRebuildPending()
{
    return rebuildPending.exchange (true, std::memory_order_acq_rel);
}

bool HVXAudioGraphManager::isRebuildPending()
{
    return rebuildPending.load (std::memory_order_acquire);
}

void HVXAudioGraphManager::addGraphListener (GraphListener* listener)
{
    graphListeners.add (listener);
}

void HVXAudioGraphManager::removeGraphListener (GraphListener* listener)
{
    graphListeners.remove (listener);
}

//==============================================================================
void HVXAudioGraphManager::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    HalvaneAudio::AudioProcessorGraph::prepareToPlay (sampleRate, maximumExpectedSamplesPerBlock);
    // Set after the graph has been prepared, so that setNodeBypassed does not prepare single nodes
    // before then. The release store pairs with the acquire load in hasBeenPrepared, and the flag
    // never goes back to false.
    preparedOnce.store (true, std::memory_order_release);
}

void HVXAudioGraphManager::renderingSequenceRebuilt()
{
    // Runs directly on the rebuilding thread, while the listeners' call below is only queued, so
    // the owner is ready before they hear of the rebuild.
    if (rebuildPreparation != nullptr)
        rebuildPreparation (getLatencySamples());

    // Always later, also after a rebuild on the message thread: a listener never runs inside the
    // edit that caused the rebuild.
    juce::MessageManager::callAsync ([weakThis = juce::WeakReference<HVXAudioGraphManager> (this)] {
        // The manager may be destroyed while the call waits, so the weak reference is checked when
        // it runs. The nullptr excludes no listener.
        if (auto* manager = weakThis.get())
            manager->graphListeners.callExcludingOnMessageThread (nullptr, [] (GraphListener& listener) { listener.graphRebuilt(); });
    });
}

//==============================================================================
juce::ValueTree* HVXAudioGraphManager::findNodeValueTree (int nodeId)
{
    auto* node = getNode (nodeId);
    // Points at the tree held by the node itself, so it must not be used after the node is gone.
    return node != nullptr ? &node->getNodeState() : nullptr;
}

float HVXAudioGraphManager::getModulationOffset (int nodeId, int parameterIndex)
{
    auto* node = getNode (nodeId);
    // An unknown node answers 0, the same as a parameter without modulation.
    return node != nullptr ? node->getParameterHandler().getModulationOffset (parameterIndex) : 0.0f;
}

#include "graph/HVXProcessorNodeBase.h"

#include "graph/HVXAudioGraphManagerInterface.h"
#include "graph/HVXNodeTypeNames.h"
#include "foundation/HVXProcessorInterface.h"
#include "foundation/HVXSessionInfo.h"
#include "foundation/HVXSharedVocabulary.h"
#include "foundation/HVXStoredValue.h"
#include "params/HVXParameter.h"

#include <cmath>

namespace
{
constexpr auto relaxed = std::memory_order_relaxed;

constexpr int transportStopped = 0;
constexpr int transportPlaying = 1;

const juce::Identifier& bypassedProperty() { return CommonNodePropertyIds[0]; }
const juce::Identifier& subPresetNameProperty() { return CommonNodePropertyIds[1]; }
} // namespace

HVXProcessorNodeBase::HVXProcessorNodeBase (HVXProcessorInterface* processor, const BusesProperties& buses, int id,
                                            const juce::String& graphName, int numParameters)
    : HVXProcessorNodeDeepBase (buses),
      HVXProcessorAccess (processor),
      nodeId (id),
      nodeState (juce::Identifier (graphName))
{
    marks[(size_t) Mark::playbackStarted].store (true, relaxed);

    inputChannelLinks.resize ((size_t) getTotalNumInputChannels());
    outputChannelLinks.resize ((size_t) getTotalNumOutputChannels());

    parameterHandler = std::make_unique<HVXNodeHandler_Parameters> (*this, numParameters);
    voicedMods = std::make_unique<HVXNodeHandler_VoicedMods> (*this);

    nodeState.setProperty (subPresetNameProperty(), defaultSubPresetName, nullptr);
}

HVXProcessorNodeBase::~HVXProcessorNodeBase()
{
    // The parameter handler listens to the node state, so it goes before the tree.
    parameterHandler.reset();
    voicedMods.reset();
}

//==============================================================================
void HVXProcessorNodeBase::beforeStateLoaded() {}

void HVXProcessorNodeBase::handleTransportEvent (int event)
{
    if (event == transportPlaying)
        setMark (Mark::playbackStarted, true);
    else if (event == transportStopped)
        setMark (Mark::playbackStopped, true);
}

juce::String HVXProcessorNodeBase::getNodeTypeName()
{
    // The node type name a node reports for itself is its saved name, but the plug-in's own node
    // reports an empty one: only the graph manager's save table names it.
    if (nodeId == GraphNodeTypes::filterNodeId)
        return {};

    return nodeTypeNameFromIndex (nodeId);
}

//==============================================================================
void HVXProcessorNodeBase::prepareToPlay (double sampleRate, int)
{
    // One host block, measured at this node's rate (which oversampling may raise). The quotient is
    // taken in single precision, as the ramps have always been sized: 512 samples at 44100 Hz give
    // 511 steps at the node's 44100 Hz and 1023 at 88200 Hz.
    auto hostBlockSize = (float) getBlockSize();
    auto hostSampleRate = (float) sampleRate;

    if (processorInterface != nullptr)
    {
        auto& hostProcessor = processorInterface->getAudioProcessor();
        hostBlockSize = (float) hostProcessor.getBlockSize();
        hostSampleRate = (float) hostProcessor.getSampleRate();
    }

    const auto rampSeconds = hostSampleRate > 0.0f ? hostBlockSize / hostSampleRate : 0.0f;
    auto& handler = getParameterHandler();

    for (int index = 0; index < handler.getNumParameters(); ++index)
    {
        auto* parameter = handler.getParameter (index);
        jassert (parameter != nullptr); // every slot must be registered before the node is prepared

        if (parameter == nullptr)
            continue;

        auto& ramp = parameter->getRamp();
        ramp.reset (sampleRate, (double) rampSeconds);
        ramp.setCurrentAndTargetValue (parameter->getValue());
    }

    const auto oneSecond = (int) sampleRate;

    for (auto& scratch : scratchBuffers)
    {
        scratch->length = oneSecond;
        scratch->numChannels = 1;
        scratch->writePosition.store (0, relaxed);
        scratch->readPosition = 0;
        scratch->audio.setSize (1, oneSecond);
        scratch->audio.clear();
    }
}

void HVXProcessorNodeBase::releaseResources()
{
    setNodePrepared (false);
}

void HVXProcessorNodeBase::processBlockBypassed (juce::AudioBuffer<float>&, juce::MidiBuffer&)
{
    if (! isNodePrepared() || processorInterface == nullptr)
        return;

    // A bypassed node holds no resources, but this is a block: the release (which frees the node's
    // engines and takes locks it shares with the editor) is handed to the message thread, as a load
    // is. Until then the node passes its input through, as it does once released.
    if (auto* graphManager = processorInterface->getAudioGraphManager())
        graphManager->requestNodeRelease (nodeId);
}

void HVXProcessorNodeBase::setProcessingSuspended (bool shouldBeSuspended)
{
    const HVXRenderLock::ScopedLockType lock (renderLock);
    suspendProcessing (shouldBeSuspended);
}

void HVXProcessorNodeBase::reset()
{
    setMark (Mark::resetRequested, true);
}

//==============================================================================
void HVXProcessorNodeBase::applyNodeState (HVXProcessorNodeBase& node, juce::ValueTree state, bool ignoreLocks)
{
    auto& nodeState = node.getNodeState();

    if (! ignoreLocks && node.processorInterface != nullptr)
    {
        if (auto* session = node.processorInterface->getSessionInfo())
        {
            for (const auto& locked : session->getLockedProperties (node.getNodeId()))
                if (nodeState.hasProperty (locked.name))
                    state.setProperty (locked.name, nodeState.getProperty (locked.name), nullptr);
        }
    }

    // The node's own properties are parsed into their types and ranges before they are stored, so
    // that no text from a file or a host reaches the node as its value; the others stay as they came.
    juce::NamedValueSet parsed;

    for (int i = 0; i < state.getNumProperties(); ++i)
    {
        const auto name = state.getPropertyName (i);
        parsed.set (name, node.parseStateProperty (name, state.getProperty (name)));
    }

    for (int i = nodeState.getNumProperties(); --i >= 0;)
    {
        const auto name = nodeState.getPropertyName (i);

        if (! parsed.contains (name))
            nodeState.removeProperty (name, nullptr);
    }

    for (const auto& property : parsed)
        nodeState.setProperty (property.name, property.value, nullptr);

    // A property the node lacked was appended at the end: the properties are put back in the saved
    // order, so that the state saved again is the state loaded, byte for byte. (Processing is
    // suspended while a state is applied, so the moment without them is never heard.)
    bool inOrder = true;

    for (int i = 0; inOrder && i < nodeState.getNumProperties(); ++i)
        inOrder = nodeState.getPropertyName (i) == parsed.getName (i);

    if (! inOrder)
    {
        nodeState.removeAllProperties (nullptr);

        for (const auto& property : parsed)
            nodeState.setProperty (property.name, property.value, nullptr);
    }
}

juce::var HVXProcessorNodeBase::parseStateProperty (const juce::Identifier& name, const juce::var& value) const
{
    if (name == bypassedProperty())
        return HVXStoredValue::readBool (value).value_or (false);

    if (name == subPresetNameProperty())
        return value.toString().substring (0, maximumSubPresetNameLength);

    for (int i = 0; i < parameterHandler->getNumParameters(); ++i)
    {
        const auto* parameter = parameterHandler->getParameter (i);

        if (parameter == nullptr || parameter->getDefinition().mappingPropertyName != name)
            continue;

        // An index outside the mappings selects the nearest one, as selecting it does.
        const auto lastMapping = juce::jmax (0, parameter->getNumMappings() - 1);
        const auto number = HVXStoredValue::readNumber (value);

        if (! number)
            return parameter->getDefinition().initialMappingIndex;

        return (int) juce::jlimit (0.0, (double) lastMapping, std::round (*number));
    }

    // A property this version does not know, as a later one may write: kept as its text (the XML
    // reader's limits bound its size) and saved again with the node state.
    return value.toString();
}

void HVXProcessorNodeBase::updateChannelLink (HVXProcessorNodeBase& node, bool outputSide, bool remove, int channel,
                                              ChannelLinkEnd otherEnd)
{
    auto& links = outputSide ? node.outputChannelLinks : node.inputChannelLinks;

    if (channel >= 0 && channel < (int) links.size())
    {
        auto& link = links[(size_t) channel];

        if (remove)
        {
            const auto found = std::find (link.otherEnds.begin(), link.otherEnds.end(), otherEnd);

            if (found != link.otherEnds.end())
                link.otherEnds.erase (found);

            link.connected = ! link.otherEnds.empty();
        }
        else
        {
            link.otherEnds.push_back (otherEnd);
            link.connected = true;
        }
    }

    node.getParameterHandler().clearModulatedSet();
}

bool HVXProcessorNodeBase::isInputChannelLinked (int channel) const noexcept
{
    return channel >= 0 && channel < (int) inputChannelLinks.size() && inputChannelLinks[(size_t) channel].connected;
}

//==============================================================================
bool HVXProcessorNodeBase::isMarked (Mark mark) const noexcept
{
    return marks[(size_t) mark].load (relaxed);
}

void HVXProcessorNodeBase::setMark (Mark mark, bool isSet) noexcept
{
    marks[(size_t) mark].store (isSet, relaxed);
}

bool HVXProcessorNodeBase::takeMark (Mark mark) noexcept
{
    return marks[(size_t) mark].exchange (false, relaxed);
}

//==============================================================================
void HVXProcessorNodeBase::registerLevel (const juce::String& name)
{
    levels.try_emplace (name, 0.0f);
}

void HVXProcessorNodeBase::setLevel (const juce::String& name, float value) noexcept
{
    const auto found = levels.find (name);

    if (found != levels.end())
        found->second.store (value, relaxed);
}

float HVXProcessorNodeBase::getLevel (const juce::String& name) const noexcept
{
    const auto found = levels.find (name);
    return found != levels.end() ? found->second.load (relaxed) : 0.0f;
}

bool HVXProcessorNodeBase::hasLevel (const juce::String& name) const noexcept
{
    return levels.find (name) != levels.end();
}

juce::StringArray HVXProcessorNodeBase::getLevelNames() const
{
    juce::StringArray names;

    for (const auto& entry : levels)
        names.add (entry.first);

    return names;
}

HVXProcessorNodeBase::ScratchBuffer& HVXProcessorNodeBase::addScratchBuffer()
{
    scratchBuffers.push_back (std::make_unique<ScratchBuffer>());
    return *scratchBuffers.back();
}

/*
 * Keeps the settings of modulation connections as properties in the state of the parameter's node,
 * and keeps the routing, the parameter's listeners and the highlight in step with them. A call
 * finds the parameter by its index, asks its definition for the property name of the setting and
 * modulator, then reads or writes the node's tree. Where one of these is missing, a read gives a
 * fallback value and a write stores nothing. Adding or removing a connection also changes the
 * routing, notifies through the parameter and updates the highlight. The end of a preset load
 * resets the highlight.
 */
#include "params/HVXModulationManager.h"

#include "foundation/HVXLogStream.h"
#include "foundation/HVXProcessorInterface.h"
#include "foundation/HVXSharedVocabulary.h"
#include "foundation/HVXApproximatelyEqual.h"
#include "params/HVXModulationRouting.h"
#include "params/HVXParameter.h"
#include "params/HVXParameterManagerInterface.h"

namespace
{
// The palette's colours of modulation (ARGB), copied here because the look-and-feel lives above
// this room: yellow 1, yellow 2, purple 2, blue 3, grey 4, grey 5.
constexpr std::array<juce::uint32, 6> modulationColourValues {
    0xfffbcb15, 0xffa78500, 0xff8d7aff, 0xff665cea, 0xffa6aec0, 0xff6f788a
};

std::array<juce::Colour, 6> makeModulationColours()
{
    std::array<juce::Colour, 6> colours;

    // Both arrays hold six entries, so one index serves both; a longer colour list needs both
    // sizes changed.
    for (size_t i = 0; i < colours.size(); ++i)
        colours[i] = juce::Colour (modulationColourValues[i]);

    return colours;
}

// Zero has no sign here, so the answer is false when either side is 0. In removeDepthModulation a
// range of 0 therefore leaves a non-zero amount as it was.
bool haveSameSign (float a, float b) noexcept
{
    return (a > 0.0f && b > 0.0f) || (a < 0.0f && b < 0.0f);
}
} // namespace

HVXModulationManager::Listener::Listener (HVXProcessorInterface* processor)
    : HVXProcessorAccess (processor)
{
}

HVXModulationManager::Listener::~Listener()
{
    // The manager is looked up at this moment, so the removal is skipped when the processor no
    // longer has one.
    if (processorInterface != nullptr)
        if (auto* manager = processorInterface->getModulationManager())
            manager->removeListener (this);
}

void HVXModulationManager::Listener::connectionBypassChanged (int, int)
{
}

//==============================================================================
HVXModulationManager::HVXModulationManager (HVXProcessorInterface* processor)
    : HVXProcessorAccess (processor),
      HVXMessageListener (processor),
      matrixState (std::make_unique<HVXModulationMatrixState> (processor)),
      highlightState (std::make_unique<HVXModulationHighlightState> (processor)),
      quickView (std::make_unique<HVXModulatorQuickView> (processor)),
      modulationColours (makeModulationColours())
{
    // Set before the subscription below, so that no message can arrive while the handler is empty.
    // The highlight state it uses was already built by the member initialisers.
    onMessage = [this] (const HVXMessage* message) {
        if (message->name == MessageNames::presetLoadFinished)
            highlightState->resetToDefaultHighlight();
    };

    subscribe (MessageNames::presetLoadFinished);
}

HVXModulationManager::~HVXModulationManager() = default;

//==============================================================================
HVXParameter* HVXModulationManager::findParameter (int parameterIndex) const
{
    // Callers must expect null, which stands for a missing processor, a missing parameter manager
    // or an index the manager has no parameter for.
    if (processorInterface == nullptr)
        return nullptr;

    auto* parameterManager = processorInterface->getParameterManager();
    return parameterManager != nullptr ? parameterManager->getParameter (parameterIndex) : nullptr;
}

juce::ValueTree HVXModulationManager::findNodeState (const HVXParameter& parameter) const
{
    // The processor is used without a check here. That holds because the parameter passed in came
    // from findParameter, which returns one only when there is a processor.
    auto* parameterManager = processorInterface->getParameterManager();
    return parameterManager != nullptr ? parameterManager->getNodeValueTree (parameter.getDefinition().nodeId) : juce::ValueTree();
}

// The fallback covers four cases: no parameter, no property name for this kind and modulator, no
// node state, and a property that was never written. A connection without stored settings thus
// reads as amount 0, not bypassed and not bipolar.
juce::var HVXModulationManager::getProperty (int parameterIndex, int modulatorIndex, int kind, const juce::var& missingValue)
{
    const auto* parameter = findParameter (parameterIndex);

    if (parameter == nullptr)
        return missingValue;

    const auto name = parameter->getDefinition().getModulationPropertyName (kind, modulatorIndex);
    const auto nodeState = findNodeState (*parameter);

    if (name.isNull() || ! nodeState.isValid())
        return missingValue;

    return nodeState.getProperty (name, missingValue);
}

void HVXModulationManager::setProperty (int parameterIndex, int modulatorIndex, int kind, const juce::var& value)
{
    const auto* parameter = findParameter (parameterIndex);

    if (parameter == nullptr)
        return;

    const auto name = parameter->getDefinition().getModulationPropertyName (kind, modulatorIndex);
    auto nodeState = findNodeState (*parameter);

    // This case is logged, while an unknown parameter index returns silently above.
    if (name.isNull() || ! nodeState.isValid())
    {
        processorInterface->getOrCreateLogger()
            << LogLevel::debug << "Modulation setting " << juce::String (kind) << " of modulator "
            << juce::String (modulatorIndex) << " not stored for " << parameter->getParameterID()
            << ": the parameter's node or the setting's property name is missing";
        return;
    }

    // A juce::ValueTree refers to shared data, so writing through this local object reaches every
    // other holder of the same tree. The null undo manager keeps the change out of any undo
    // history.
    nodeState.setProperty (name, value, nullptr);
}

// The input channel of the parameter's node that a modulator feeds: with an offset of -1,
// modulator 3 gives 3 - 1 = 2. Connecting, disconnecting and the channel checks all use this sum,
// so they address the same channel.
int HVXModulationManager::modulationChannel (const HVXParameter& parameter, int modulatorIndex) const
{
    return modulatorIndex + parameter.getDefinition().modulationIndexOffset;
}

void HVXModulationManager::connectModulator (const HVXParameter& parameter, int modulatorIndex)
{
    // The routing is optional. Without it nothing is connected, but the callers still store their
    // settings and notify.
    if (routing != nullptr)
        routing->connect (modulatorNodeId, 0, parameter.getDefinition().nodeId, modulationChannel (parameter, modulatorIndex));
}

void HVXModulationManager::disconnectModulator (const HVXParameter& parameter, int modulatorIndex)
{
    if (routing != nullptr)
        routing->disconnect (modulatorNodeId, 0, parameter.getDefinition().nodeId, modulationChannel (parameter, modulatorIndex));
}

void HVXModulationManager::countUserAction (int actionType)
{
    if (userActionCounter != nullptr)
        userActionCounter (actionType);
}

//==============================================================================
void HVXModulationManager::setModulationAmount (int parameterIndex, int modulatorIndex, float amount)
{
    // The amount is stored as given; keeping it within -1..1 is up to the caller.
    setProperty (parameterIndex, modulatorIndex, HVXParameterSpec::modAmount, amount);
}

float HVXModulationManager::getModulationAmount (int parameterIndex, int modulatorIndex)
{
    return (float) getProperty (parameterIndex, modulatorIndex, HVXParameterSpec::modAmount, 0.0f);
}

void HVXModulationManager::setModulationBiPolar (int parameterIndex, int modulatorIndex, bool isBiPolar)
{
    setProperty (parameterIndex, modulatorIndex, HVXParameterSpec::modBiPolar, isBiPolar);
}

bool HVXModulationManager::isModulationBypassed (int parameterIndex, int modulatorIndex)
{
    return (bool) getProperty (parameterIndex, modulatorIndex, HVXParameterSpec::modBypass, false);
}

bool HVXModulationManager::isModulationBiPolar (int parameterIndex, int modulatorIndex)
{
    return (bool) getProperty (parameterIndex, modulatorIndex, HVXParameterSpec::modBiPolar, false);
}

// Reads 0 when no depth range was ever stored and also after removeDepthModulation, which resets
// it.
float HVXModulationManager::getDepthModRange (int parameterIndex, int modulatorIndex)
{
    return (float) getProperty (parameterIndex, modulatorIndex, HVXParameterSpec::modDepthRange, 0.0f);
}

//==============================================================================
bool HVXModulationManager::canConnect (int parameterIndex, int modulatorIndex)
{
    // Only answers and changes nothing. addConnection does not ask it, so a caller that wants
    // these checks must call it first.
    const auto* parameter = findParameter (parameterIndex);

    if (parameter == nullptr || routing == nullptr)
        return false;

    const auto& definition = parameter->getDefinition();

    // Refuses a duplicate: this modulator's channel is already fed.
    if (definition.modulatable
        && routing->isConnected (modulatorNodeId, 0, definition.nodeId, modulationChannel (*parameter, modulatorIndex)))
        return false;

    // The parameter's node feeding the modulator would close a loop.
    if (routing->isConnected (definition.nodeId, modulatorNodeId))
        return false;

    // A node feeding itself would be a loop too, of one step.
    if (definition.nodeId == modulatorNodeId)
        return false;

    return routing->nodeExists (modulatorNodeId) && ! routing->isInactiveGroupMember (modulatorNodeId);
}

void HVXModulationManager::addConnection (int parameterIndex, int modulatorIndex)
{
    auto* parameter = findParameter (parameterIndex);

    if (parameter == nullptr || ! parameter->getDefinition().modulatable)
        return;

    countUserAction (connectionAddedAction);
    connectModulator (*parameter, modulatorIndex);

    const auto value = parameter->getValue();
    auto amount = defaultNewAmount;

    // The value is on the 0..1 scale. A remembered amount wins over the default, and its sign
    // turns when the value is at the top, where nothing is left above: a remembered 0.3 becomes
    // -0.3 at 1.0. Without one, a default that would pass 1 is cut to the room left, so at 0.9 a
    // larger default becomes 0.1.
    if (const auto remembered = rememberedAmounts.find (parameterIndex); remembered != rememberedAmounts.end())
        amount = hvx::approximatelyEqual (value, 1.0f) ? -remembered->second : remembered->second;
    else if (value + defaultNewAmount > 1.0f)
        amount = 1.0f - value;

    // The limit matters for remembered amounts, which are taken above without a range check.
    setModulationAmount (parameterIndex, modulatorIndex, juce::jlimit (-1.0f, 1.0f, amount));
    // Sent after the amount is stored, so a listener that reads it back gets the new one.
    parameter->sendModulatorConnectionChangedMessage (modulatorIndex);
    highlightState->setSelectedModulator (modulatorIndex);
}

void HVXModulationManager::addDepthModulation (int parameterIndex, int modulatorIndex)
{
    auto* parameter = findParameter (parameterIndex);

    if (parameter == nullptr)
        return;

    countUserAction (depthModulationAddedAction);
    connectModulator (*parameter, modulatorIndex);

    // The existing amount becomes the depth range and the amount itself goes to 0: an amount of
    // 0.4 ends as range 0.4 and amount 0. The range must be stored first, because once the amount
    // is zeroed there is nothing left to copy.
    setProperty (parameterIndex, modulatorIndex, HVXParameterSpec::modDepthRange, getModulationAmount (parameterIndex, modulatorIndex));
    setModulationAmount (parameterIndex, modulatorIndex, 0.0f);

    highlightState->setSelectedModulator (modulatorIndex);
    parameter->sendModulatorConnectionChangedMessage (modulatorIndex);
}

HVXModulationManager::RemovedConnection HVXModulationManager::removeConnection (int parameterIndex, int modulatorIndex)
{
    RemovedConnection result;
    auto* parameter = findParameter (parameterIndex);

    if (parameter == nullptr)
        return result;

    // This says that the parameter was found; it does not tell whether a connection existed.
    result.removed = true;
    result.parameterIndex = parameterIndex;
    result.modulatorIndex = modulatorIndex;
    // The settings are copied before the resets below, so the result describes the connection as
    // it was.
    result.amount = getModulationAmount (parameterIndex, modulatorIndex);
    result.bypassed = isModulationBypassed (parameterIndex, modulatorIndex);
    result.biPolar = isModulationBiPolar (parameterIndex, modulatorIndex);
    result.remapSkew = (float) getProperty (parameterIndex, modulatorIndex, HVXParameterSpec::modRemapSkew, 0.0f);

    setModulationAmount (parameterIndex, modulatorIndex, 0.0f);
    setProperty (parameterIndex, modulatorIndex, HVXParameterSpec::modBypass, false);
    setModulationBiPolar (parameterIndex, modulatorIndex, false);
    setProperty (parameterIndex, modulatorIndex, HVXParameterSpec::modRemapSkew, 0.0f);

    // Checked while the modulator is still connected; after the disconnection below the channel
    // would no longer count and the depth part of the result would stay unfilled. Passing -1 as
    // the depth modulator means that the highlight step in there changes no index, since -1
    // already stands for none.
    if (parameter->getDefinition().modulatable && routing != nullptr
        && routing->isInputChannelConnected (parameter->getDefinition().nodeId, modulationChannel (*parameter, modulatorIndex)))
        result.depth = removeDepthModulation (parameterIndex, -1, modulatorIndex);

    disconnectModulator (*parameter, modulatorIndex);
    // Sent once both the stored settings and the routing have changed, so listeners see the
    // connection gone.
    parameter->sendModulatorConnectionChangedMessage (modulatorIndex);
    // Clears the highlight only where it names this modulator; another highlighted modulator
    // stays.
    highlightState->sanitizeModulationHighlightState (modulatorIndex);
    return result;
}

HVXModulationManager::RemovedDepthModulation HVXModulationManager::removeDepthModulation (int parameterIndex, int depthModulator,
                                                                                          int modulatorIndex)
{
    // Returned like this when the parameter is missing: the depth modulator is still named, with a
    // range of 0 and nothing removed.
    RemovedDepthModulation result { depthModulator, 0.0f, false };
    auto* parameter = findParameter (parameterIndex);

    if (parameter == nullptr)
        return result;

    // Both values are read before the stored range is reset, because the new amount depends on
    // them.
    const auto amount = getModulationAmount (parameterIndex, modulatorIndex);
    const auto range = getDepthModRange (parameterIndex, modulatorIndex);

    result.removed = true;
    result.depthRange = range;
    setProperty (parameterIndex, modulatorIndex, HVXParameterSpec::modDepthRange, 0.0f);

    auto newAmount = amount;

    // Folds the range back into the amount. An amount of exactly 0, as addDepthModulation leaves
    // it, takes the range: 0 and 0.4 give 0.4. With equal signs the two add up within the limits,
    // so 0.7 and 0.5 give 1. With opposite signs the amount stays, so 0.3 and -0.5 give 0.3.
    if (amount == 0.0f)
        newAmount = range;
    else if (haveSameSign (amount, range))
        newAmount = juce::jlimit (-1.0f, 1.0f, amount + range);

    setModulationAmount (parameterIndex, modulatorIndex, newAmount);

    disconnectModulator (*parameter, modulatorIndex);
    parameter->sendModulatorConnectionChangedMessage (modulatorIndex);
    // The highlight is dropped for the depth modulator, not for the modulator whose depth it
    // changed.
    highlightState->sanitizeModulationHighlightState (depthModulator);
    return result;
}

// Only reports a change; the bypass setting is neither read nor written here. The indices are
// captured by value, so the call does not depend on this method still running, and the null
// argument excludes no listener.
void HVXModulationManager::sendConnectionBypassChangedMessage (int parameterIndex, int modulatorIndex)
{
    // clang-format off
    listeners.callExcludingOnMessageThread (nullptr, [parameterIndex, modulatorIndex] (Listener& listener)
                                            { listener.connectionBypassChanged (parameterIndex, modulatorIndex); });
    // clang-format on
}

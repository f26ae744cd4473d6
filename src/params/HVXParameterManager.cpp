#include "params/HVXParameterManager.h"

#include "foundation/HVXApproximatelyEqual.h"
#include "foundation/HVXSessionInfo.h"
#include "foundation/HVXSharedVocabulary.h"
#include "params/HVXFilterNodeParameterDefinitions.h"
#include "params/HVXParameter.h"
#include "foundation/HVXProcessorInterface.h"

#include <algorithm>
#include <cmath>

HVXParameterManager::HVXParameterManager (HVXProcessorInterface* processor)
    : HVXProcessorAccess (processor),
      parameters ((size_t) HVXFilterNodeParameterDefinitions::numParameters, nullptr)
{
}

HVXParameterManager::~HVXParameterManager() = default;

void HVXParameterManager::createParameters()
{
    jassert (processorInterface != nullptr);

    if (processorInterface == nullptr)
        return;

    auto& audioProcessor = processorInterface->getAudioProcessor();

    for (int index = 0; index < HVXFilterNodeParameterDefinitions::numParameters; ++index)
    {
        auto parameter = std::make_unique<HVXParameter> (processorInterface,
                                                         HVXFilterNodeParameterDefinitions::getParameterSpec ((unsigned int) index),
                                                         index);
        auto* added = parameter.get();
        audioProcessor.addParameter (parameter.release());

        // The host index is the number of parameters added before; the filter node's parameters
        // come first, so it equals the definition index.
        jassert (added->getParameterIndex() == index);
        registerParameter (index, added);
    }
}

void HVXParameterManager::registerParameter (int hostIndex, HVXParameter* parameter)
{
    jassert (hostIndex >= 0);

    if (hostIndex < 0)
        return;

    if ((size_t) hostIndex >= parameters.size())
        parameters.resize ((size_t) hostIndex + 1, nullptr);

    parameters[(size_t) hostIndex] = parameter;

    // An index beyond the shared identifier list has no identifier: such a parameter is found by
    // its index only.
    const auto& parameterId = FilterNodeParameterIds[hostIndex];

    if (parameterId.isNotEmpty())
        parametersById[parameterId] = parameter;
}

bool HVXParameterManager::isParameterLocked (const juce::String& parameterId) const
{
    if (processorInterface == nullptr)
        return false;

    const auto* sessionInfo = processorInterface->getSessionInfo();
    return sessionInfo != nullptr && sessionInfo->isParameterLocked (parameterId);
}

//==============================================================================
HVXParameter* HVXParameterManager::getParameter (int hostIndex)
{
    if (hostIndex < 0 || (size_t) hostIndex >= parameters.size())
        return nullptr;

    return parameters[(size_t) hostIndex];
}

float HVXParameterManager::getModulatedValue (int hostIndex)
{
    auto* parameter = getParameter (hostIndex);
    jassert (parameter != nullptr);

    if (parameter == nullptr)
        return 0.0f;

    auto offset = 0.0f;

    if (nodeLookup != nullptr)
    {
        const auto& definition = parameter->getDefinition();
        offset = nodeLookup->getModulationOffset (definition.nodeId, definition.parameterIndex);
    }

    if (! std::isfinite (offset))
        offset = 0.0f;

    return juce::jlimit (0.0f, 1.0f, parameter->getValue() + offset);
}

float HVXParameterManager::getModulatedPlainValue (int hostIndex)
{
    auto* parameter = getParameter (hostIndex);
    jassert (parameter != nullptr);

    if (parameter == nullptr)
        return 0.0f;

    const auto& mapping = parameter->getCurrentMapping();
    return mapping.snapToLegalValue (mapping.convertFrom0to1 (getModulatedValue (hostIndex)));
}

HVXParameter* HVXParameterManager::getParameter (const juce::String& parameterId)
{
    const auto found = parametersById.find (parameterId);
    return found != parametersById.end() ? found->second : nullptr;
}

//==============================================================================
juce::ValueTree HVXParameterManager::getState()
{
    juce::ValueTree state (stateType);

    if (processorInterface == nullptr)
        return state;

    for (auto* hostParameter : processorInterface->getAudioProcessor().getParameters())
        if (const auto* parameter = dynamic_cast<const HVXParameter*> (hostParameter))
            state.appendChild (makeStateChild (parameter->getDefinition().parameterId, *parameter), nullptr);

    return state;
}

juce::ValueTree HVXParameterManager::getNodeState (int nodeId)
{
    juce::ValueTree state (stateType);

    for (const auto* parameter : getNodeParameters (nodeId))
        state.appendChild (makeStateChild (parameter->getDefinition().shortId, *parameter), nullptr);

    return state;
}

void HVXParameterManager::setState (juce::ValueTree state, bool ignoreLocks)
{
    // Each child is applied in its turn: of a parameter named twice the last value stands, as it
    // would had the two been loaded one after the other.
    for (const auto& child : state)
    {
        const auto parameterId = child.getType().toString();

        if (! ignoreLocks && isParameterLocked (parameterId))
            continue;

        if (auto* parameter = getParameter (parameterId))
            restoreValue (*parameter, child, ignoreLocks);
    }
}

void HVXParameterManager::setNodeState (juce::ValueTree state, int nodeId)
{
    const auto nodeParameters = getNodeParameters (nodeId);

    for (const auto& child : state)
    {
        const auto shortId = child.getType().toString();

        for (auto* parameter : nodeParameters)
            if (parameter->getDefinition().shortId == shortId && ! isParameterLocked (parameter->getDefinition().parameterId))
                restoreValue (*parameter, child, false);
    }
}

juce::ValueTree& HVXParameterManager::getNodeValueTree (int nodeId)
{
    if (nodeLookup != nullptr)
        if (auto* tree = nodeLookup->findNodeValueTree (nodeId))
            return *tree;

    unknownNodeValueTree = juce::ValueTree();
    return unknownNodeValueTree;
}

//==============================================================================
std::vector<HVXParameter*> HVXParameterManager::getNodeParameters (int nodeId) const
{
    std::vector<HVXParameter*> nodeParameters;

    for (auto* parameter : parameters)
        if (parameter != nullptr && parameter->getDefinition().nodeId == nodeId)
            nodeParameters.push_back (parameter);

    // clang-format off
    std::stable_sort (nodeParameters.begin(), nodeParameters.end(), [] (const auto* a, const auto* b)
                      { return a->getDefinition().parameterIndex < b->getDefinition().parameterIndex; });
    // clang-format on

    return nodeParameters;
}

juce::ValueTree HVXParameterManager::makeStateChild (const juce::String& childType, const HVXParameter& parameter)
{
    juce::ValueTree child { juce::Identifier (childType) };
    child.setProperty (ParameterStateKeys::unmappedValue, (double) parameter.getValue(), nullptr);
    child.setProperty (ParameterStateKeys::mappedValue, (double) parameter.getPlainValue(), nullptr);
    return child;
}

void HVXParameterManager::restoreValue (HVXParameter& parameter, const juce::ValueTree& child, bool ignoreLocks)
{
    // A missing value reads as 0, which the clamp below moves into the range. Text is read as JUCE
    // reads a number ("632abc" as 632, "0x10" and "" as 0): a hand-edited file keeps the number it
    // starts with, and whatever comes of it is held within the range all the same.
    auto plainValue = (double) child.getProperty (ParameterStateKeys::mappedValue, 0.0);
    const auto& mapping = parameter.getCurrentMapping();
    const auto& range = mapping.normalisableRange;

    // NaN names no value: the parameter takes its default (not its present value, so that a load
    // gives the same result whatever was loaded before). Infinities clamp to the range's ends below.
    if (std::isnan (plainValue))
        plainValue = mapping.defaultValue;

    plainValue = std::clamp (plainValue, range.start, range.end);

    const auto storedNormalised = storedNormalisedValueFor (parameter, child, (float) plainValue);
    const auto normalisedValue = storedNormalised.value_or (mapping.convertTo0to1 ((float) plainValue));
    const auto changed = ! hvx::approximatelyEqual (normalisedValue, parameter.getValue());

    // The parameter keeps the plain value as stored: recomputed from the normalised float it would
    // come back a hair off (2500 Hz as 2500.000244), and the next save would differ from the state
    // that was loaded. So does the normalised value where the state's own one agrees with it.
    parameter.setValueFromStoredPlain ((float) plainValue, storedNormalised);

    if (! ignoreLocks && changed)
        parameter.sendValueChangedMessageToListeners (parameter.getValue());
}

std::optional<float> HVXParameterManager::storedNormalisedValueFor (const HVXParameter& parameter,
                                                                    const juce::ValueTree& child, float plainValue)
{
    // The value is only taken when it is a number in 0..1 that stands for the same plain value in
    // the present mapping: a state saved in another mapping, or an edited one, is read from its
    // plain value alone.
    const auto& stored = child.getProperty (ParameterStateKeys::unmappedValue);

    if (! (stored.isDouble() || stored.isInt() || stored.isInt64() || stored.isString()))
        return std::nullopt;

    const auto normalised = (float) (double) stored;

    if (! std::isfinite (normalised) || normalised < 0.0f || normalised > 1.0f)
        return std::nullopt;

    const auto& mapping = parameter.getCurrentMapping();

    if (mapping.snapToLegalValue (mapping.convertFrom0to1 (normalised)) != mapping.snapToLegalValue (plainValue))
        return std::nullopt;

    return normalised;
}

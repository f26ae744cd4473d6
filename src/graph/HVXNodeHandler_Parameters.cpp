/*
 * Holds a set of parallel arrays with one slot per parameter, so a single index check serves them
 * all. Registering a parameter fills its slot and may write its mapping index to the node state.
 * Block reads move the ramp on and can record the result. Changes to the node state come back
 * through the tree listener and switch the mapping. Setters ignore an index outside the arrays,
 * and getters answer it with null, 0 or false.
 */
#include "graph/HVXNodeHandler_Parameters.h"

#include "graph/HVXProcessorNodeBase.h"
#include "params/HVXParameter.h"

namespace
{
constexpr auto relaxed = std::memory_order_relaxed;
}

// The other arrays take their length from `parameters`, which must therefore stay declared before
// them. Atomics can be neither copied nor moved, so the vectors cannot grow later and the count is
// final here.
HVXNodeHandler_Parameters::HVXNodeHandler_Parameters (HVXProcessorNodeBase& ownerNode, int numParameters)
    : parameters ((size_t) juce::jmax (0, numParameters), nullptr),
      normalisedCopies (parameters.size()),
      counters (parameters.size()),
      modulatedSet (parameters.size()),
      modulationOffsets (parameters.size()),
      owner (ownerNode)
{
    owner.getNodeState().addListener (this);
}

HVXNodeHandler_Parameters::~HVXNodeHandler_Parameters()
{
    owner.getNodeState().removeListener (this);
}

void HVXNodeHandler_Parameters::registerParameter (int index, HVXParameter* parameter)
{
    jassert (isValidIndex (index));

    if (! isValidIndex (index))
        return;

    modulatedSet[(size_t) index].store (false, relaxed);
    // Filled before the property write below: when that write changes the state, it calls
    // valueTreePropertyChanged at once, which looks the parameter up in this slot.
    parameters[(size_t) index] = parameter;

    if (parameter == nullptr || parameter->getNumMappings() <= 1)
        return;

    const auto& propertyName = parameter->getDefinition().mappingPropertyName;

    if (propertyName.isValid())
        owner.getNodeState().setProperty (propertyName, parameter->getCurrentMappingIndex(), nullptr);
}

float HVXNodeHandler_Parameters::nextSmoothedValue (int index, HVXParameter& parameter, bool store, int numSamples) noexcept
{
    const auto reached = juce::jlimit (0.0f, 1.0f, parameter.getRamp().skip (juce::jmax (0, numSamples)));

    if (store)
        storeNormalisedValue (index, reached);

    // Only the answer is snapped, not the stored copy: on a linear mapping of 0 to 10 in steps of
    // 1, a reached 0.437 is stored as 0.437 and answered as 4.
    const auto& mapping = parameter.getCurrentMapping();
    return mapping.snapToLegalValue (mapping.convertFrom0to1 (reached));
}

HVXParameter* HVXNodeHandler_Parameters::getParameter (int index) const noexcept
{
    return isValidIndex (index) ? parameters[(size_t) index] : nullptr;
}

void HVXNodeHandler_Parameters::storeNormalisedValue (int index, float normalisedValue) noexcept
{
    if (! isValidIndex (index))
        return;

    // Two separate relaxed writes: another thread may see the zeroed counter without the new
    // value, or the reverse.
    counters[(size_t) index].store (0, relaxed);
    normalisedCopies[(size_t) index].store (normalisedValue, relaxed);
}

float HVXNodeHandler_Parameters::getNormalisedCopy (int index) const noexcept
{
    return isValidIndex (index) ? normalisedCopies[(size_t) index].load (relaxed) : 0.0f;
}

int HVXNodeHandler_Parameters::getCounter (int index) const noexcept
{
    return isValidIndex (index) ? counters[(size_t) index].load (relaxed) : 0;
}

bool HVXNodeHandler_Parameters::isModulated (int index) const noexcept
{
    return isValidIndex (index) && modulatedSet[(size_t) index].load (relaxed);
}

void HVXNodeHandler_Parameters::setModulated (int index, bool shouldBeModulated) noexcept
{
    if (isValidIndex (index))
        modulatedSet[(size_t) index].store (shouldBeModulated, relaxed);
}

void HVXNodeHandler_Parameters::clearModulatedSet() noexcept
{
    // Runs when a channel link of the node changes. Flags clear one by one, so a concurrent reader
    // can meet a half-cleared set.
    for (auto& bit : modulatedSet)
        bit.store (false, relaxed);
}

float HVXNodeHandler_Parameters::getModulationOffset (int index) const noexcept
{
    return isValidIndex (index) ? modulationOffsets[(size_t) index].load (relaxed) : 0.0f;
}

void HVXNodeHandler_Parameters::setModulationOffset (int index, float offset) noexcept
{
    if (isValidIndex (index))
        modulationOffsets[(size_t) index].store (offset, relaxed);
}

void HVXNodeHandler_Parameters::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    // Removing a property also notifies here. The hasProperty test then fails, so the mapping
    // stays as it is until a value is written again.
    auto& nodeState = owner.getNodeState();

    // Properties of child trees are not node properties.
    if (tree != nodeState || ! nodeState.hasProperty (property))
        return;

    // No stop at the first match: parameters that share a mapping property all switch.
    for (auto* parameter : parameters)
    {
        if (parameter == nullptr || parameter->getDefinition().mappingPropertyName != property)
            continue;

        // No lock: the node's block reads each value together with the mapping it belongs to and
        // keeps its previous pair while a switch is in progress, so it never waits for one.
        parameter->setCurrentMappingSkipModel ((int) nodeState.getProperty (property));
    }
}

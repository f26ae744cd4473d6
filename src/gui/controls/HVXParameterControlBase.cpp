/*
 * Registers a control as listener of one parameter and filters what comes back. bindToParameter
 * swaps the registration and then pushes the first state into the control; later notices carry an
 * identifier, which isOwnParameter compares with the bound one before a virtual hook is called.
 */
#include "gui/controls/HVXParameterControlBase.h"

#include "foundation/HVXProcessorInterface.h"
#include "foundation/HVXSharedVocabulary.h"
#include "params/HVXParameterManagerInterface.h"

HVXParameterControlBase::HVXParameterControlBase (HVXProcessorInterface* processorToUse)
    : processor (processorToUse)
{
}

HVXParameterControlBase::~HVXParameterControlBase()
{
    // A listener left registered would be called after its destruction.
    if (registered && parameter != nullptr)
        parameter->removeListener (this);
}

bool HVXParameterControlBase::bindToParameter (int index)
{
    // The new parameter is looked up before the old binding is touched, so a failed lookup changes
    // nothing.
    auto* manager = processor != nullptr ? processor->getParameterManager() : nullptr;
    auto* newParameter = manager != nullptr ? manager->getParameter (index) : nullptr;

    if (newParameter == nullptr)
    {
        jassertfalse; // the index must name one of the node's parameters
        return false;
    }

    if (registered && parameter != nullptr)
        parameter->removeListener (this);

    // The fields are set before the hooks run, because overrides read the parameter and its index.
    registered = true;
    parameterIndex = index;
    parameter = newParameter;
    parameter->addListener (this);

    // Attachment comes before the value: a knob takes its range here, and a value set first would
    // be limited to the old range.
    parameterAttached();
    updateFromParameter (parameter->getValue(), parameter->getPlainValue());
    return true;
}

void HVXParameterControlBase::writeParameterAsOneGesture (float normalisedValue)
{
    if (parameter == nullptr)
        return;

    // The write and its notice must lie between begin and end for the host to see them as one
    // gesture.
    parameter->beginChangeGesture();
    parameter->setValue (normalisedValue);
    parameter->sendValueChangedMessageToListeners (normalisedValue);
    parameter->endChangeGesture();
}

juce::String HVXParameterControlBase::getBoundParameterId() const
{
    // Outside the list (an unbound control's -1 included) this is the empty identifier.
    return FilterNodeParameterIds[parameterIndex];
}

bool HVXParameterControlBase::isOwnParameter (const juce::String& parameterId) const
{
    return parameterId == getBoundParameterId();
}

void HVXParameterControlBase::valueChanged (const juce::String& parameterId)
{
    if (isOwnParameter (parameterId) && parameter != nullptr)
        updateFromParameter (parameter->getValue(), parameter->getPlainValue());
}

void HVXParameterControlBase::currentMappingChanged (const juce::String& parameterId)
{
    if (isOwnParameter (parameterId))
        updateFromMapping();
}

void HVXParameterControlBase::modulatorConnectionChanged (const juce::String& parameterId, int)
{
    // The modulator index is ignored, since a change to one connection refreshes the whole
    // modulation display.
    if (isOwnParameter (parameterId))
        updateModulationDisplay();
}

void HVXParameterControlBase::lockStateChanged (const juce::String& parameterId)
{
    if (isOwnParameter (parameterId))
        updateLockDisplay();
}

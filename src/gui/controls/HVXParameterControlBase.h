#pragma once

#include "params/HVXParameter.h"

class HVXProcessorInterface;

// Binds a control to one of the filter node's host parameters by its index, which names the same
// parameter in the parameter manager and in FilterNodeParameterIds. It listens to the parameter,
// keeps only the notices of its own parameter (by identifier) and hands them to the control
// through the hooks below; it never polls and converts nothing.
//
// Message thread only: the parameter calls its listeners there.
class HVXParameterControlBase : public HVXParameter::Listener
{
public:
    explicit HVXParameterControlBase (HVXProcessorInterface* processor);
    ~HVXParameterControlBase() override;

    // Binds to the parameter with this index, leaving the previous one first; then the control is
    // told that it is attached and shown the value. An index that names no parameter (or no
    // parameter manager) leaves the binding as it was and answers false.
    bool bindToParameter (int index);

    // A one-action change (a click, a menu choice) as one host gesture: begin, set (the listeners,
    // this control included, are told), tell the host, end. Nothing while unbound.
    void writeParameterAsOneGesture (float normalisedValue);

    // The identifier this binding answers to: the entry at parameterIndex, or empty outside the list.
    juce::String getBoundParameterId() const;

    void valueChanged (const juce::String& parameterId) override;
    void currentMappingChanged (const juce::String& parameterId) override;
    void modulatorConnectionChanged (const juce::String& parameterId, int modulatorIndex) override;
    void lockStateChanged (const juce::String& parameterId) override;

    // The control shows the value: normalised 0..1 and plain in the current mapping's units.
    virtual void updateFromParameter (float normalisedValue, float mappedValue) = 0;
    virtual void parameterAttached() {}
    virtual void updateFromMapping() {}
    virtual void updateModulationDisplay() {}
    virtual void updateLockDisplay() {}

    int parameterIndex = -1;
    bool registered = false;
    bool lockable = false;
    HVXParameter* parameter = nullptr;
    HVXProcessorInterface* const processor;

private:
    bool isOwnParameter (const juce::String& parameterId) const;

    JUCE_DECLARE_NON_COPYABLE (HVXParameterControlBase)
};

/*
 * Answers the host's questions about name, bus layouts and parameter identifiers; getParameterID
 * looks the parameter up and leaves the wrapper-dependent spelling to the static hostParameterId.
 */
#include "plugin/HVXProcessorOverrides.h"

HVXProcessorOverrides::HVXProcessorOverrides (const BusesProperties& buses)
    : juce::AudioProcessor (buses)
{
}

const juce::String HVXProcessorOverrides::getName() const
{
    return JucePlugin_Name;
}

bool HVXProcessorOverrides::isBusesLayoutSupported (const BusesLayout& layout) const
{
    const auto input = layout.getMainInputChannelSet();

    // A disabled main input matches neither set, so a layout without input is refused.
    if (input != juce::AudioChannelSet::mono() && input != juce::AudioChannelSet::stereo())
        return false;

    return layout.getMainOutputChannelSet() == juce::AudioChannelSet::stereo();
}

juce::String HVXProcessorOverrides::getParameterID (int index)
{
    // An index out of range yields null from the array, and the cast keeps it null, so both
    // failures share the fallback below.
    const auto* parameter = dynamic_cast<const juce::AudioProcessorParameterWithID*> (getParameters()[index]);

    if (parameter == nullptr)
        return juce::String (index);

    return hostParameterId (parameter->paramID, wrapperType);
}

juce::String HVXProcessorOverrides::hostParameterId (const juce::String& identifier, WrapperType wrapper)
{
    if (wrapper != wrapperType_AAX)
        return identifier;

    // Reversed by characters, which for the product's plain ASCII identifiers is by bytes.
    juce::String reversed;

    // Walking from the end keeps the tail: 40 characters give indices 39 down to 9.
    for (int i = identifier.length(); --i >= 0 && reversed.length() < maxAaxParameterIdLength;)
        reversed += juce::String::charToString (identifier[i]);

    return reversed;
}

#pragma once

#include <juce_core/juce_core.h>

namespace varnel::test
{
// The filter node's element of a processor state's XML; null where the state has none.
inline juce::XmlElement* nodeStateOf (juce::XmlElement& state)
{
    auto* appState = state.getChildByName ("App_State");
    auto* nodes = appState != nullptr ? appState->getChildByName ("Node_Properties") : nullptr;
    return nodes != nullptr ? nodes->getChildByName ("HVXVarnelFilterNode_Main") : nullptr;
}

// The processor settings' element of a processor state's XML; null where the state has none.
inline juce::XmlElement* processorSettingsOf (juce::XmlElement& state)
{
    auto* appState = state.getChildByName ("App_State");
    return appState != nullptr ? appState->getChildByName ("Global_Properties") : nullptr;
}
} // namespace varnel::test

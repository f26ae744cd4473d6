#pragma once

#include <juce_core/juce_core.h>

class HVXMessageListener;

// The message bus of one plug-in instance, as every part reaches it through the processor
// interface. All operations may be called from any thread; none reports a failure.
class HVXMessageManagerInterface
{
public:
    virtual ~HVXMessageManagerInterface() = default;

    // Delivers the message to every listener of the name: at once on the message thread, later on
    // the message thread when posted from any other thread.
    virtual void postMessage (juce::String name,
                              juce::var value1 = {}, juce::var value2 = {},
                              juce::var value3 = {}, juce::var value4 = {}) = 0;

    // As postMessage, but the given listener (compared by address, may be null) is left out.
    virtual void postMessageIgnoringListener (HVXMessageListener* listenerToSkip, juce::String name,
                                              juce::var value1 = {}, juce::var value2 = {},
                                              juce::var value3 = {}, juce::var value4 = {}) = 0;

    // Subscribes the listener to the name; subscribing it again changes nothing.
    virtual void addListener (juce::String name, HVXMessageListener* listener) = 0;

    // Removes every subscription of the listener to the name.
    virtual void removeListener (juce::String name, HVXMessageListener* listener) = 0;
};

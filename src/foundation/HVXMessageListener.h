#pragma once

#include "foundation/HVXMessage.h"

#include <functional>

class HVXProcessorInterface;

// Mix-in base of every object that listens on the message bus. A deriving class assigns onMessage
// (as a rule in its constructor) and subscribes to the names it handles; the bus holds only weak
// references, so a destroyed listener is never called, and the destructor unsubscribes every name.
class HVXMessageListener
{
public:
    explicit HVXMessageListener (HVXProcessorInterface* processor);
    virtual ~HVXMessageListener();

    // Called by the bus on the message thread; the default calls onMessage when it is set.
    virtual void messageReceived (const HVXMessage* message);

    // Subscribes this listener to the name on the processor's bus and remembers the name, once.
    void subscribe (const juce::String& name);

    const juce::StringArray& getSubscribedNames() const noexcept { return subscribedNames; }

    std::function<void (const HVXMessage*)> onMessage;

private:
    // Named apart from HVXProcessorAccess's field, since many classes derive from both.
    HVXProcessorInterface* const busProcessor;
    juce::StringArray subscribedNames;

    JUCE_DECLARE_WEAK_REFERENCEABLE (HVXMessageListener)
    JUCE_DECLARE_NON_COPYABLE (HVXMessageListener)
};

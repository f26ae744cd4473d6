#include "foundation/HVXMessageListener.h"

#include "foundation/HVXMessageManagerInterface.h"
#include "foundation/HVXProcessorInterface.h"

namespace
{
HVXMessageManagerInterface* busOf (HVXProcessorInterface* processor)
{
    return processor != nullptr ? processor->getMessageManager() : nullptr;
}
} // namespace

HVXMessageListener::HVXMessageListener (HVXProcessorInterface* processor)
    : busProcessor (processor)
{
    // JUCE creates the weak-reference master on first use, which is not thread-safe; a listener may
    // be subscribed from a worker thread, so create it now.
    masterReference.getSharedPointer (this);
}

HVXMessageListener::~HVXMessageListener()
{
    if (auto* bus = busOf (busProcessor))
        for (const auto& name : subscribedNames)
            bus->removeListener (name, this);

    masterReference.clear();
}

void HVXMessageListener::messageReceived (const HVXMessage* message)
{
    if (onMessage)
        onMessage (message);
}

void HVXMessageListener::subscribe (const juce::String& name)
{
    if (auto* bus = busOf (busProcessor))
        bus->addListener (name, this);

    subscribedNames.addIfNotAlreadyThere (name);
}

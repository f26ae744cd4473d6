#pragma once

#include "foundation/HVXMessageListener.h"
#include "foundation/HVXMessageManagerInterface.h"
#include "foundation/HVXRealtimeMessageQueue.h"
#include "foundation/HVXProcessorAccess.h"

#include <juce_events/juce_events.h>

// The message bus of one plug-in instance: a table from message name to the listeners subscribed
// to it, in the order they subscribed.
//
// A post on the message thread is delivered before it returns, under the bus lock, to a copy of the
// name's list, so listeners may post, subscribe and unsubscribe from within their callback. A post
// from a worker thread is carried to the message thread by JUCE's callAsync with a weak reference
// to the bus, so it is dropped if the bus is gone by then. A post from a thread marked with
// HVXAudioThreadScope must neither allocate nor block: it goes into a preallocated lock-free queue
// that the message thread drains on a short timer, in the order posted.
class HVXMessageManager : public HVXProcessorAccess,
                          public HVXMessageManagerInterface
{
public:
    explicit HVXMessageManager (HVXProcessorInterface* processor);
    ~HVXMessageManager() override;

    void postMessage (juce::String name,
                      juce::var value1 = {}, juce::var value2 = {},
                      juce::var value3 = {}, juce::var value4 = {}) override;

    void postMessageIgnoringListener (HVXMessageListener* listenerToSkip, juce::String name,
                                      juce::var value1 = {}, juce::var value2 = {},
                                      juce::var value3 = {}, juce::var value4 = {}) override;

    void addListener (juce::String name, HVXMessageListener* listener) override;
    void removeListener (juce::String name, HVXMessageListener* listener) override;

    // Messages from audio threads that found the queue full and were dropped (the audio thread can
    // neither wait nor allocate). The queue holds realtimeQueueCapacity messages and is drained
    // every realtimeDrainIntervalMs.
    int getNumDroppedRealtimeMessages() const noexcept { return droppedRealtimeMessages.load(); }

    static constexpr int realtimeQueueCapacity = 256;
    static constexpr int realtimeDrainIntervalMs = 20;

private:
    class RealtimeDrainTimer : public juce::Timer
    {
    public:
        explicit RealtimeDrainTimer (HVXMessageManager& b) : bus (b) {}
        void timerCallback() override { bus.drainRealtimeQueue(); }

    private:
        HVXMessageManager& bus;
    };

    void deliver (const HVXMessage& message, const void* listenerToSkip);
    void drainRealtimeQueue();

    juce::CriticalSection lock;
    juce::HashMap<juce::String, juce::Array<juce::WeakReference<HVXMessageListener>>> listeners;
    HVXRealtimeMessageQueue realtimeQueue { realtimeQueueCapacity };
    std::atomic<int> droppedRealtimeMessages { 0 };
    RealtimeDrainTimer realtimeDrainTimer { *this };

    JUCE_DECLARE_WEAK_REFERENCEABLE (HVXMessageManager)
    JUCE_DECLARE_NON_COPYABLE (HVXMessageManager)
};

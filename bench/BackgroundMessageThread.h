#pragma once

#include <juce_events/juce_events.h>

#include <atomic>
#include <thread>

namespace varnel::bench
{
// A message thread of its own, so that the benchmark's thread plays the host's audio thread.
class BackgroundMessageThread
{
public:
    BackgroundMessageThread()
    {
        thread = std::thread ([this] {
            juce::ScopedJuceInitialiser_GUI juce;
            ready = true;

            while (! stop)
                juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        });

        while (! ready)
            std::this_thread::yield();
    }

    ~BackgroundMessageThread()
    {
        stop = true;
        thread.join();
    }

private:
    std::thread thread;
    std::atomic<bool> ready { false }, stop { false };
};
} // namespace varnel::bench

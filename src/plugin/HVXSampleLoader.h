#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <functional>
#include <memory>
#include <optional>

class HVXInMemorySample;

// Decodes and converts samples on a thread of its own, so that neither the message thread nor the
// thread that prepares the processor waits for a file (a long or hostile file takes seconds to
// decode). One request at a time: a newer request replaces one not yet started and cancels the one
// running, whose result is then dropped.
//
// Each finished load is handed to `deliver` on the loader's thread; the receiver swaps it in under
// whatever lock it needs. A load that failed is logged through `report` with the sample's reason.
class HVXSampleLoader : private juce::Thread
{
public:
    using Delivery = std::function<void (std::unique_ptr<HVXInMemorySample>)>;
    using Report = std::function<void (const juce::String&)>;

    struct Request
    {
        juce::File file;
        double rate = 0.0;          // converted to this rate when above 0
        bool keepOnFailure = false; // a failed load is not delivered (the held sample stays)
    };

    HVXSampleLoader (juce::AudioFormatManager& formats, Delivery deliver, Report report);
    // Cancels what runs and waits for the thread, which stops within one chunk of decoding.
    ~HVXSampleLoader() override;

    void requestLoad (Request request);

    // Test support: waits until nothing is pending or running; answers whether that happened
    // within the time.
    bool waitUntilIdle (int timeoutMs);

private:
    void run() override;
    std::unique_ptr<HVXInMemorySample> load (const Request& request);

    juce::AudioFormatManager& formats;
    const Delivery deliver;
    const Report report;

    juce::CriticalSection lock; // guards the two below
    std::optional<Request> pending;
    HVXInMemorySample* running = nullptr;

    juce::WaitableEvent idle { true };

    JUCE_DECLARE_NON_COPYABLE (HVXSampleLoader)
};

#pragma once

#include "dsp/HVXSeqLock.h"
#include "dsp/HVXVarnelFilter.h"

#include <array>
#include <atomic>

// What the response display draws from while blocks run: the engine's set-up of the latest block
// with the block's low band and mix, published by the audio thread once per block without waiting
// and read whole by the display on the message thread.
class HVXFilterDisplaySnapshot
{
public:
    struct Values
    {
        HVXFilterMode mode = HVXFilterModes::none;
        HVXFilterEngine engine = HVXFilterEngine::Cascade;
        float cutoff = 650.0f;
        float resonance = 0.0f;
        float spread = 0.0f;
        float morph = 0.0f;
        int numActiveSections = 0;
        std::array<float, HVXVarnelFilter::maxSections> sectionQ {};
        bool crossoverActive = false;
        float crossoverFrequency = 0.0f;
        float lastWet = 0.0f;
        float dryWet = 0.0f;
    };

    // Audio thread: publishes `filter`'s set-up with the block's low band and mix.
    void publish (const HVXVarnelFilter& filter, bool crossoverActive, float crossoverFrequency, float lastWet,
                  float dryWet) noexcept;

    // Message thread: the latest publication, consistent with itself. Answers false while nothing
    // has been published.
    bool read (Values& values) const;

private:
    HVXSeqLock lock;
    std::atomic<bool> valid { false };
    std::atomic<HVXFilterMode> mode { HVXFilterModes::none };
    std::atomic<HVXFilterEngine> engine { HVXFilterEngine::Cascade };
    std::atomic<int> numActiveSections { 0 };
    std::atomic<float> cutoff { 650.0f }, resonance { 0.0f }, spread { 0.0f }, morph { 0.0f };
    std::array<std::atomic<float>, HVXVarnelFilter::maxSections> sectionQ {};
    std::atomic<bool> crossoverActive { false };
    std::atomic<float> crossoverFrequency { 0.0f }, lastWet { 0.0f }, dryWet { 0.0f };
};

#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <optional>

// The processor's load meter. While profiling is on, every audio block is timed twice: by a
// load measurer, whose smoothed ratio of processing time to the time a block of the prepared size
// lasts is the CPU load the editor shows, and by a performance counter "Main Process", which
// prints its statistics every 10000 blocks (a developer aid; profiling is off by default).
//
// setProfilingEnabled and getCpuLoad may be called from any thread; prepare runs while no block
// does; beginBlock and endBlock run on the audio thread and allocate nothing, except that the
// performance counter's printout every 10000 blocks builds its text there.
class HVXProfilingCounter
{
public:
    HVXProfilingCounter();

    // A block still being timed is registered first; the performance counter prints its statistics
    // when it has timed any block.
    ~HVXProfilingCounter();

    void setProfilingEnabled (bool enabled) noexcept { profilingEnabled.store (enabled, std::memory_order_relaxed); }
    bool isProfilingEnabled() const noexcept { return profilingEnabled.load (std::memory_order_relaxed); }

    // The smoothed load, 0..1, while profiling is on; else 0, whatever was measured before.
    float getCpuLoad() const noexcept;

    // Resets the load measurement for the host's rate and largest block.
    void prepare (double sampleRate, int blockSize);

    // Starts timing a block when profiling is on; a block left open by an earlier call is
    // registered first.
    void beginBlock() noexcept;

    // Ends the timing of the block when profiling is on.
    void endBlock();

    const juce::AudioProcessLoadMeasurer& getLoadMeasurer() const noexcept { return loadMeasurer; }

    static constexpr int runsPerPrintout = 10000;

private:
    std::atomic<bool> profilingEnabled { false };
    juce::AudioProcessLoadMeasurer loadMeasurer;
    juce::PerformanceCounter performanceCounter { "Main Process", runsPerPrintout, juce::File() };
    std::optional<juce::AudioProcessLoadMeasurer::ScopedTimer> pendingTimer;
    int preparedBlockSize = 0;
    bool performanceCounterRunning = false;

    JUCE_DECLARE_NON_COPYABLE (HVXProfilingCounter)
};

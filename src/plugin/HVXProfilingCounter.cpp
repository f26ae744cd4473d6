#include "plugin/HVXProfilingCounter.h"

HVXProfilingCounter::HVXProfilingCounter() = default;

HVXProfilingCounter::~HVXProfilingCounter()
{
    pendingTimer.reset();
}

float HVXProfilingCounter::getCpuLoad() const noexcept
{
    if (! isProfilingEnabled())
        return 0.0f;

    return (float) loadMeasurer.getLoadAsProportion();
}

void HVXProfilingCounter::prepare (double sampleRate, int blockSize)
{
    // An open timer would register into the measurement that is being reset.
    pendingTimer.reset();
    loadMeasurer.reset (sampleRate, blockSize);
    preparedBlockSize = blockSize;
}

void HVXProfilingCounter::beginBlock() noexcept
{
    if (! isProfilingEnabled())
        return;

    performanceCounter.start();
    performanceCounterRunning = true;

    pendingTimer.reset();

    // Before the first prepare there is no block length to measure against; the measurer would
    // skip such a block anyway.
    if (preparedBlockSize > 0)
        pendingTimer.emplace (loadMeasurer, preparedBlockSize);
}

void HVXProfilingCounter::endBlock()
{
    if (! isProfilingEnabled())
        return;

    // Profiling switched on during the block: there is no start to measure from.
    if (performanceCounterRunning)
        performanceCounter.stop();

    performanceCounterRunning = false;
    pendingTimer.reset();
}

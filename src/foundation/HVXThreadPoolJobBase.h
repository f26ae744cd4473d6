#pragma once

#include <juce_core/juce_core.h>

// Base class of every background job. The job chooses the worker pool (0 to 5) it runs in by
// setting poolIndex in its constructor. The thread-pool manager holds jobs by shared pointer and
// hands them to their pool without ownership, so a job lives as long as anybody holds it.
//
// A job must return from runJob soon after shouldExit() turns true: shutdown waits a limited time,
// after which a pool's threads are stopped by force, and a thread stopped inside a lock would leave
// that lock held for ever.
class HVXThreadPoolJobBase : public juce::ThreadPoolJob
{
public:
    explicit HVXThreadPoolJobBase (const juce::String& jobName);
    ~HVXThreadPoolJobBase() override;

    JobStatus runJob() override = 0;

    int poolIndex = 0;

private:
    JUCE_DECLARE_NON_COPYABLE (HVXThreadPoolJobBase)
};

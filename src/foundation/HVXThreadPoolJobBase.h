#pragma once

#include "foundation/HVXProcessorLifeline.h"

#include <juce_core/juce_core.h>

#include <memory>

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

    // Set by the thread-pool manager when the job is added. The job reaches its processor only
    // inside a Use that holds; after the processor went (its destruction waits for jobs only a short
    // bound) no Use holds, and the job ends without touching it. A job run inside another job (a
    // request its parent performs) goes by its parent's lifeline; one run by nobody's pools always
    // holds.
    void setLifeline (std::shared_ptr<HVXProcessorLifeline> line) { lifeline = std::move (line); }
    HVXProcessorLifeline::Use useProcessor() const;

    int poolIndex = 0;

private:
    std::shared_ptr<HVXProcessorLifeline> lifeline;

    JUCE_DECLARE_NON_COPYABLE (HVXThreadPoolJobBase)
};

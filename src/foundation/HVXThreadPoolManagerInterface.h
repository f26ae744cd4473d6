#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>
#include <vector>

class HVXThreadPoolJobBase;

// The worker pools of one plug-in instance, as every part reaches them through the processor
// interface. All operations may be called from any thread.
class HVXThreadPoolManagerInterface
{
public:
    virtual ~HVXThreadPoolManagerInterface() = default;

    // Queues the job in the pool its poolIndex names. A non-empty start message is posted on the
    // bus at once; a non-empty finish message once the job has left its pool.
    virtual void addJob (std::shared_ptr<HVXThreadPoolJobBase> job, juce::String startMessage,
                         juce::String finishMessage) = 0;

    // Asks every job to stop, waits a limited time per pool, then forgets all jobs without posting
    // any finish message.
    virtual void shutdown() = 0;

    // Whether any pool still holds the job, queued or running.
    virtual bool containsJob (std::shared_ptr<HVXThreadPoolJobBase> job) = 0;

    // Whether an added job that `matches` is running at this moment; a job still waiting in its
    // pool does not count. The job list is walked under the manager's lock, so `matches` must not
    // call the manager.
    virtual bool isJobRunning (const std::function<bool (const HVXThreadPoolJobBase&)>& matches) = 0;

    // Removes the given jobs from one pool: queued ones at once, running ones after asking them to
    // stop and waiting for them up to the time-out.
    virtual void removeJobs (int poolIndex, const std::vector<std::shared_ptr<HVXThreadPoolJobBase>>& jobs,
                             int timeoutMs) = 0;
};

#pragma once

#include "foundation/HVXThreadPoolJobBase.h"
#include "foundation/HVXThreadPoolManagerInterface.h"
#include "foundation/HVXProcessorAccess.h"

#include <juce_events/juce_events.h>

#include <array>
#include <atomic>
#include <vector>

// Runs the instance's background work in six worker pools. A pool is created by the first job that
// needs it and destroyed by the 100 ms reaper timer once it holds no job, so an instance without
// background work keeps no threads. Every job stays referenced from addJob until the reaper sees it
// has left its pool; then its finish message, if any, is posted.
//
// The manager's lock guards the job list and the pool slots; it is taken before any pool's own
// lock, never after. Waiting for jobs (shutdown, removeJobs) happens outside the manager's lock, on
// a reference to the pool that keeps the reaper from destroying it meanwhile. A job still running
// when shutdown gives up is kept alive by its pool, and the pool by HVXAbandonedWork until the job
// ends, so a pool thread never runs a freed job and the processor never waits for it.
class HVXThreadPoolManager : public HVXThreadPoolManagerInterface,
                             public HVXProcessorAccess,
                             private juce::Timer
{
public:
    static constexpr int numPools = 6;
    // The longest shutdown waits for the jobs of all pools together. The jobs are network requests;
    // a server that accepts and never answers must not hold a host that deletes the processor (a
    // scan creates and deletes many), so what still runs after this is abandoned (see shutdown).
    static constexpr int shutdownTimeoutMs = 500;
    static constexpr int reaperIntervalMs = 100;

    explicit HVXThreadPoolManager (HVXProcessorInterface* processor);
    ~HVXThreadPoolManager() override;

    void addJob (std::shared_ptr<HVXThreadPoolJobBase> job, juce::String startMessage,
                 juce::String finishMessage) override;

    // Asks every job to stop and waits for them up to the shutdown time-out, then cuts the jobs'
    // lifeline (waiting only for their short uses of the processor under way): a job still running
    // then never reaches the processor again, and its pool goes to HVXAbandonedWork, which lets it
    // go once the job ends. Held jobs are dropped.
    void shutdown() override;

    // From now on jobs are listed as added but held, unstarted, until startHeldJobs: the owner
    // holds them while the objects that jobs reach are being built or torn down.
    void holdJobs();
    // Starts the held jobs in the order they were added; later jobs start as they are added.
    void startHeldJobs();
    bool isHoldingJobs() const;

    // The longest shutdown waits for the jobs: shutdownTimeoutMs unless the owner sets another (a
    // test that must see a slow job finish raises it).
    void setShutdownTimeoutMs (int milliseconds) noexcept { shutdownWaitMs.store (milliseconds, std::memory_order_relaxed); }
    int getShutdownTimeoutMs() const noexcept { return shutdownWaitMs.load (std::memory_order_relaxed); }

    bool containsJob (std::shared_ptr<HVXThreadPoolJobBase> job) override;
    bool isJobRunning (const std::function<bool (const HVXThreadPoolJobBase&)>& matches) override;
    void removeJobs (int poolIndex, const std::vector<std::shared_ptr<HVXThreadPoolJobBase>>& jobs,
                     int timeoutMs) override;

    // Threads of pool `poolIndex` on a machine with `numCpus` logical processors: pool 0 has at
    // least four (it runs the network jobs, which mostly wait), the others one per processor; all
    // at most eight.
    static int threadCountForPool (int poolIndex, int numCpus) noexcept;

    // Threads of the pool at the index, 0 while that pool does not exist.
    int getNumThreadsInPool (int poolIndex) const;

    struct JobEntry
    {
        std::shared_ptr<HVXThreadPoolJobBase> job;
        juce::String finishMessage;
    };

    // Other parts may read the job list, in the order added, while they hold the manager's lock.
    const juce::CriticalSection& getLock() const noexcept { return lock; }
    const juce::Array<JobEntry>& getJobEntries() const noexcept { return jobEntries; }

private:
    struct Pool
    {
        explicit Pool (int numThreads);

        // Declared first so that it is destroyed last: jobs that shutdown gave up on outlive the
        // pool's threads.
        std::vector<std::shared_ptr<HVXThreadPoolJobBase>> retainedJobs;
        std::unique_ptr<juce::ThreadPool> threadPool;
    };

    void timerCallback() override;
    void postOnBus (const juce::String& name);
    // Whether the job is queued or running in a pool, or held: not finished.
    bool isInAnyPool (const HVXThreadPoolJobBase* job) const;
    // Under the lock: queues the job in its pool, creating the pool when needed.
    void startJob (HVXThreadPoolJobBase& job);

    std::atomic<int> shutdownWaitMs { shutdownTimeoutMs };
    // Shared with every job added: cut at shutdown.
    const std::shared_ptr<HVXProcessorLifeline> lifeline = std::make_shared<HVXProcessorLifeline>();
    juce::CriticalSection lock;
    juce::Array<JobEntry> jobEntries;
    std::array<std::shared_ptr<Pool>, numPools> pools;
    bool holding = false;
    std::vector<std::shared_ptr<HVXThreadPoolJobBase>> heldJobs;

    JUCE_DECLARE_NON_COPYABLE (HVXThreadPoolManager)
};

#include "foundation/HVXThreadPoolManager.h"

#include "foundation/HVXAbandonedWork.h"
#include "foundation/HVXMessageManagerInterface.h"
#include "foundation/HVXProcessorInterface.h"

#include <algorithm>
#include <utility>

HVXThreadPoolManager::Pool::Pool (int numThreads)
    : threadPool (std::make_unique<juce::ThreadPool> (numThreads))
{
}

HVXThreadPoolManager::HVXThreadPoolManager (HVXProcessorInterface* processor)
    : HVXProcessorAccess (processor)
{
}

HVXThreadPoolManager::~HVXThreadPoolManager()
{
    // No reaper tick may run between the steps below.
    stopTimer();
    shutdown();

    // Each pool waits for its jobs and stops its threads as it goes; that happens outside the lock,
    // so that a job finishing meanwhile can still call the manager.
    decltype (pools) poolsToDestroy;

    {
        const juce::ScopedLock sl (lock);
        std::swap (poolsToDestroy, pools);
    }

    for (int i = numPools; --i >= 0;)
        poolsToDestroy[(size_t) i].reset();
}

int HVXThreadPoolManager::threadCountForPool (int poolIndex, int numCpus) noexcept
{
    const auto threads = std::min (numCpus, 8);

    if (poolIndex == 0)
        return threads >= 5 ? threads : 4;

    return threads >= 2 ? threads : 1;
}

int HVXThreadPoolManager::getNumThreadsInPool (int poolIndex) const
{
    const juce::ScopedLock sl (lock);

    if (! juce::isPositiveAndBelow (poolIndex, numPools))
        return 0;

    const auto& pool = pools[(size_t) poolIndex];
    return pool != nullptr ? pool->threadPool->getNumThreads() : 0;
}

void HVXThreadPoolManager::addJob (std::shared_ptr<HVXThreadPoolJobBase> job, juce::String startMessage,
                                   juce::String finishMessage)
{
    // Callers choose pools 0 to 5 only; anything else is a programming error.
    if (job == nullptr || ! juce::isPositiveAndBelow (job->poolIndex, numPools))
    {
        jassertfalse;
        return;
    }

    const juce::ScopedLock sl (lock);

    job->setLifeline (lifeline);
    jobEntries.add ({ job, std::move (finishMessage) });

    // On the message thread the listeners run here, with the lock held, before the job is queued.
    if (startMessage.isNotEmpty())
        postOnBus (startMessage);

    if (holding)
    {
        heldJobs.push_back (std::move (job));
        return;
    }

    startJob (*job);
    startTimer (reaperIntervalMs);
}

void HVXThreadPoolManager::startJob (HVXThreadPoolJobBase& job)
{
    auto& pool = pools[(size_t) job.poolIndex];

    if (pool == nullptr)
        pool = std::make_shared<Pool> (threadCountForPool (job.poolIndex, juce::SystemStats::getNumCpus()));

    pool->threadPool->addJob (&job, false);
}

void HVXThreadPoolManager::holdJobs()
{
    const juce::ScopedLock sl (lock);
    holding = true;
}

void HVXThreadPoolManager::startHeldJobs()
{
    const juce::ScopedLock sl (lock);
    holding = false;

    if (heldJobs.empty())
        return;

    for (auto& job : std::exchange (heldJobs, {}))
        startJob (*job);

    startTimer (reaperIntervalMs);
}

bool HVXThreadPoolManager::isHoldingJobs() const
{
    const juce::ScopedLock sl (lock);
    return holding;
}

void HVXThreadPoolManager::shutdown()
{
    decltype (pools) poolsToStop;

    {
        const juce::ScopedLock sl (lock);
        poolsToStop = pools;
    }

    // Every job is asked to stop at once; then each pool gets what is left of the one bound.
    // Waiting happens without the manager's lock, so that jobs finishing meanwhile can still use
    // the manager and post their messages.
    for (auto& pool : poolsToStop)
        if (pool != nullptr)
            pool->threadPool->removeAllJobs (true, 0);

    const auto deadline = juce::Time::getMillisecondCounterHiRes() + getShutdownTimeoutMs();

    for (auto& pool : poolsToStop)
        if (pool != nullptr)
            pool->threadPool->removeAllJobs (true, juce::jmax (0, (int) (deadline - juce::Time::getMillisecondCounterHiRes())));

    // From here on no job reaches the processor.
    lifeline->cut();

    const juce::ScopedLock sl (lock);

    for (const auto& entry : jobEntries)
        for (auto& pool : pools)
            if (pool != nullptr && pool->threadPool->contains (entry.job.get()))
            {
                pool->retainedJobs.push_back (entry.job);
                break;
            }

    // A pool whose jobs still run is handed over whole: nothing here waits for it any more.
    for (auto& pool : pools)
    {
        if (pool == nullptr || pool->threadPool->getNumJobs() == 0)
            continue;

        auto* abandoned = pool.get();
        HVXAbandonedWork::adopt (std::exchange (pool, nullptr),
                                 [abandoned] { return abandoned->threadPool->getNumJobs() == 0; });
    }

    jobEntries.clear();
    jobEntries.minimiseStorageOverheads();
    heldJobs.clear();
}

bool HVXThreadPoolManager::containsJob (std::shared_ptr<HVXThreadPoolJobBase> job)
{
    const juce::ScopedLock sl (lock);
    return isInAnyPool (job.get());
}

bool HVXThreadPoolManager::isJobRunning (const std::function<bool (const HVXThreadPoolJobBase&)>& matches)
{
    const juce::ScopedLock sl (lock);

    for (const auto& entry : jobEntries)
        if (entry.job != nullptr && entry.job->isRunning() && matches (*entry.job))
            return true;

    return false;
}

bool HVXThreadPoolManager::isInAnyPool (const HVXThreadPoolJobBase* job) const
{
    if (job == nullptr)
        return false;

    if (std::any_of (heldJobs.begin(), heldJobs.end(), [job] (const auto& held) { return held.get() == job; }))
        return true;

    for (const auto& pool : pools)
        if (pool != nullptr && pool->threadPool->contains (job))
            return true;

    return false;
}

void HVXThreadPoolManager::removeJobs (int poolIndex, const std::vector<std::shared_ptr<HVXThreadPoolJobBase>>& jobs,
                                       int timeoutMs)
{
    if (! juce::isPositiveAndBelow (poolIndex, numPools))
        return;

    std::shared_ptr<Pool> pool;

    {
        const juce::ScopedLock sl (lock);
        pool = pools[(size_t) poolIndex];
    }

    if (pool == nullptr)
        return;

    struct Selector final : public juce::ThreadPool::JobSelector
    {
        explicit Selector (const std::vector<std::shared_ptr<HVXThreadPoolJobBase>>& j) : jobs (j) {}

        bool isJobSuitable (juce::ThreadPoolJob* candidate) override
        {
            auto* job = dynamic_cast<HVXThreadPoolJobBase*> (candidate);

            return job != nullptr
                   && std::any_of (jobs.begin(), jobs.end(), [job] (const auto& j) { return j.get() == job; });
        }

        const std::vector<std::shared_ptr<HVXThreadPoolJobBase>>& jobs;
    };

    Selector selector (jobs);
    pool->threadPool->removeAllJobs (true, timeoutMs, &selector);
}

void HVXThreadPoolManager::timerCallback()
{
    const juce::ScopedLock sl (lock);

    // From the last entry to the first, so that jobs found finished in one tick announce themselves
    // last-added first. A listener of a finish message may add or drop jobs, hence the bound check.
    for (int i = jobEntries.size(); --i >= 0;)
    {
        if (i >= jobEntries.size())
            continue;

        if (isInAnyPool (jobEntries.getReference (i).job.get()))
            continue;

        const auto finishMessage = jobEntries.getReference (i).finishMessage;
        jobEntries.remove (i);

        if (finishMessage.isNotEmpty())
            postOnBus (finishMessage);
    }

    auto anyPoolBusy = false;

    for (auto& pool : pools)
    {
        if (pool == nullptr)
            continue;

        // A pool that shutdown or removeJobs is waiting on is still in use, even when empty.
        if (pool->threadPool->getNumJobs() == 0 && pool.use_count() == 1)
            pool.reset();
        else
            anyPoolBusy = true;
    }

    if (jobEntries.isEmpty() && ! anyPoolBusy)
        stopTimer();
}

void HVXThreadPoolManager::postOnBus (const juce::String& name)
{
    if (processorInterface != nullptr)
        if (auto* bus = processorInterface->getMessageManager())
            bus->postMessage (name);
}

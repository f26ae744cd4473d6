/*
 * Runs jobs through the thread pool manager and follows them from addJob to the finish message,
 * including holding, removal and shutdown. The jobs wait at a gate, so a test decides when each
 * one ends and need not guess at timing. Two kinds of waiting matter: waitUntil only sleeps, so
 * the manager's work on the message thread stands still, while the pump functions dispatch
 * messages and let finish messages arrive. Names of received messages are collected in order, and
 * shared pointer counts show whether the manager has let go of a job.
 */
#include "foundation/HVXAbandonedWork.h"
#include "foundation/HVXMessageManager.h"
#include "foundation/HVXThreadPoolManager.h"
#include "support/FakeProcessorInterface.h"
#include "support/JuceTestEnvironment.h"

#include <gtest/gtest.h>

#include <atomic>

namespace
{
using varnel::test::pumpMessages;
using varnel::test::pumpMessagesUntil;

// A job that records its thread's name and runs until released or told to exit.
class GateJob : public HVXThreadPoolJobBase
{
public:
    // With startOpen the gate is released before the job is queued, so runJob passes straight
    // through once a thread picks it up.
    explicit GateJob (int pool = 0, bool startOpen = false) : HVXThreadPoolJobBase ("Gate")
    {
        poolIndex = pool;
        if (startOpen)
            release();
    }

    JobStatus runJob() override
    {
        // The name is stored before started is set, and it is a plain string, so other threads may
        // read it only after they have seen started.
        threadName = juce::Thread::getCurrentThread() != nullptr ? juce::Thread::getCurrentThread()->getThreadName() : juce::String();
        started = true;

        // Waking every 5 ms lets the loop notice shouldExit, which does not signal the gate.
        while (! released.load() && ! shouldExit())
            gate.wait (5);

        ++runs;
        // The count is raised first: with runsWanted at 1, the first run compares 1 > 1 and
        // finishes. A larger value makes the pool run the job again.
        return runsWanted.load() > runs.load() ? jobNeedsRunningAgain : jobHasFinished;
    }

    void release()
    {
        // The flag is what keeps the gate open. The event resets itself after waking a waiter, so
        // on its own it would not let later runs through.
        released = true;
        gate.signal();
    }

    std::atomic<bool> released { false }, started { false };
    std::atomic<int> runs { 0 }, runsWanted { 1 };
    juce::String threadName;
    juce::WaitableEvent gate;
};

class ThreadPoolManagerTest : public ::testing::Test
{
protected:
    ThreadPoolManagerTest()
    {
        processor.messageManager = &bus;
        processor.threadPoolManager = manager.get();
        listener.onMessage = [this] (const HVXMessage* message) { messages.add (message->name); };

        for (auto name : { "START", "FINISH_1", "FINISH_2", "FINISH" })
            listener.subscribe (name);
    }

    ~ThreadPoolManagerTest() override
    {
        // The manager goes first, while the processor and the message bus it works with still
        // exist.
        manager.reset();
        processor.messageManager = nullptr;
    }

    static bool waitUntil (const std::function<bool()>& done, int timeoutMs = 3000)
    {
        // Subtracting unsigned counters gives the right elapsed time even if the millisecond
        // counter wraps round to zero during the wait.
        for (auto start = juce::Time::getMillisecondCounter(); ! done();)
        {
            if (juce::Time::getMillisecondCounter() - start > (juce::uint32) timeoutMs)
                return false;

            juce::Thread::sleep (1);
        }

        return true;
    }

    varnel::test::FakeProcessorInterface processor;
    HVXMessageManager bus { &processor };
    HVXMessageListener listener { &processor };
    juce::StringArray messages;
    std::unique_ptr<HVXThreadPoolManager> manager = std::make_unique<HVXThreadPoolManager> (&processor);
};

TEST (ThreadPoolManagerThreads, ThreadCountsPerPool)
{
    // Pool 0 gets at least four threads, the others one per processor, and no pool more than
    // eight: 16 processors give 8 in both pool 0 and pool 2.
    const struct
    {
        int pool, cpus, threads;
    } cases[] = {
        { 0, 1, 4 },
        { 0, 2, 4 },
        { 0, 4, 4 },
        { 0, 5, 5 },
        { 0, 8, 8 },
        { 0, 16, 8 },
        { 1, 1, 1 },
        { 2, 2, 2 },
        { 3, 4, 4 },
        { 5, 8, 8 },
        { 2, 16, 8 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (HVXThreadPoolManager::threadCountForPool (c.pool, c.cpus), c.threads) << c.pool << " " << c.cpus;
}

TEST_F (ThreadPoolManagerTest, PoolsAreCreatedOnDemandWithTheirThreadCountsAndNames)
{
    const auto cpus = juce::SystemStats::getNumCpus();

    for (int i = 0; i < HVXThreadPoolManager::numPools; ++i)
        EXPECT_EQ (manager->getNumThreadsInPool (i), 0);

    auto first = std::make_shared<GateJob> (0);
    auto third = std::make_shared<GateJob> (2);
    manager->addJob (first, {}, {});
    manager->addJob (third, {}, {});

    EXPECT_EQ (manager->getNumThreadsInPool (0), HVXThreadPoolManager::threadCountForPool (0, cpus));
    EXPECT_EQ (manager->getNumThreadsInPool (2), HVXThreadPoolManager::threadCountForPool (2, cpus));
    // Pool 1 lies between the two used ones and must stay without threads, so pools are not
    // created up to the highest index.
    EXPECT_EQ (manager->getNumThreadsInPool (1), 0);

    ASSERT_TRUE (waitUntil ([&] { return first->started && third->started; }));
    EXPECT_EQ (first->threadName, "Pool");
    EXPECT_TRUE (manager->containsJob (first));

    first->release();
    third->release();
    ASSERT_TRUE (waitUntil ([&] { return ! manager->containsJob (first) && ! manager->containsJob (third); }));
    EXPECT_FALSE (manager->containsJob (std::make_shared<GateJob>()));
}

TEST_F (ThreadPoolManagerTest, StartMessageArrivesBeforeAddJobReturnsAndFinishMessageAfterTheJobLeaves)
{
    auto job = std::make_shared<GateJob>();
    manager->addJob (job, "START", "FINISH");
    // No messages have been pumped yet, so the start message must have been delivered within
    // addJob itself.
    EXPECT_EQ (messages, juce::StringArray ({ "START" }));

    pumpMessages (250);
    EXPECT_EQ (messages, juce::StringArray ({ "START" })); // still running

    job->release();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return messages.size() == 2; }, 2000));
    EXPECT_EQ (messages[1], "FINISH");
    EXPECT_EQ (job.use_count(), 1); // the manager let go of it
}

TEST_F (ThreadPoolManagerTest, FinishMessagesOfOneTickComeLastAddedFirst)
{
    auto job1 = std::make_shared<GateJob>();
    auto job2 = std::make_shared<GateJob>();
    manager->addJob (job1, {}, "FINISH_1");
    manager->addJob (job2, {}, "FINISH_2");

    // Both leave their pool before the message thread runs the next reaper tick.
    job1->release();
    job2->release();
    // Sleeping and not pumping keeps the reaper from running between the two departures, so both
    // jobs are found by the same tick.
    ASSERT_TRUE (waitUntil ([&] { return ! manager->containsJob (job1) && ! manager->containsJob (job2); }));

    ASSERT_TRUE (pumpMessagesUntil ([&] { return messages.size() == 2; }, 2000));
    EXPECT_EQ (messages, juce::StringArray ({ "FINISH_2", "FINISH_1" }));
}

TEST_F (ThreadPoolManagerTest, JobRunningAgainKeepsItsPoolUntilItFinallyLeaves)
{
    auto job = std::make_shared<GateJob> (3, true);
    // The gate is open and the wanted count out of reach, so each run ends at once and asks for
    // another.
    job->runsWanted = std::numeric_limits<int>::max();
    manager->addJob (job, {}, "FINISH");

    ASSERT_TRUE (pumpMessagesUntil ([&] { return job->runs.load() > 1; }, 5000));
    EXPECT_TRUE (messages.isEmpty());
    EXPECT_GT (manager->getNumThreadsInPool (3), 0);

    // Zero makes the comparison in runJob false, so the run in progress or the next one is the
    // last.
    job->runsWanted = 0;
    ASSERT_TRUE (pumpMessagesUntil ([&] { return messages.size() == 1; }, 2000));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return manager->getNumThreadsInPool (3) == 0; }, 2000));
}

TEST_F (ThreadPoolManagerTest, IdlePoolIsDestroyedAndCreatedAgainForTheNextJob)
{
    auto job = std::make_shared<GateJob> (1, true);
    manager->addJob (job, {}, {});
    ASSERT_TRUE (pumpMessagesUntil ([&] { return manager->getNumThreadsInPool (1) == 0; }, 2000));
    EXPECT_EQ (job->runs.load(), 1);

    auto next = std::make_shared<GateJob> (1, true);
    manager->addJob (next, {}, "FINISH");
    EXPECT_GT (manager->getNumThreadsInPool (1), 0);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return messages.size() == 1; }, 2000));
    EXPECT_EQ (next->runs.load(), 1);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return manager->getNumThreadsInPool (1) == 0; }, 2000));
}

TEST_F (ThreadPoolManagerTest, ShutdownStopsRunningJobsDropsQueuedOnesAndPostsNoFinishMessage)
{
    // Pool 5 has a single thread on a one-processor machine only, so fill every thread first.
    std::vector<std::shared_ptr<GateJob>> running;
    // The pool has no threads until its first job, so the second condition forces that one in;
    // from then on the real thread count bounds the loop. With 8 threads, 8 jobs are added.
    for (int i = 0; i < manager->getNumThreadsInPool (5) || running.empty(); ++i)
    {
        running.push_back (std::make_shared<GateJob> (5));
        manager->addJob (running.back(), {}, "FINISH");
    }

    // Its gate is open, so had it reached a thread it would have run at once; zero runs therefore
    // prove that it was dropped from the queue.
    auto queued = std::make_shared<GateJob> (5, true);
    manager->addJob (queued, {}, "FINISH");
    ASSERT_TRUE (waitUntil ([&] { return std::all_of (running.begin(), running.end(), [] (auto& j) { return j->started.load(); }); }));

    manager->shutdown();

    for (auto& job : running)
    {
        EXPECT_FALSE (manager->containsJob (job));
        EXPECT_EQ (job->runs.load(), 1); // ended through shouldExit
        EXPECT_EQ (job.use_count(), 1);
    }

    EXPECT_EQ (queued->runs.load(), 0);
    EXPECT_FALSE (manager->containsJob (queued));

    pumpMessages (300);
    EXPECT_TRUE (messages.isEmpty());

    // Shutdown without any pool only clears the list.
    HVXThreadPoolManager fresh (&processor);
    fresh.shutdown();
}

TEST_F (ThreadPoolManagerTest, RemoveJobsRemovesQueuedAndStopsRunningJobsOfOnePool)
{
    // With one processor the pool may have a single thread, so the test waits only for the first
    // job. The second counts as contained whether it is queued or running.
    auto running = std::make_shared<GateJob> (4);
    auto other = std::make_shared<GateJob> (4);
    manager->addJob (running, {}, {});
    manager->addJob (other, {}, {});
    ASSERT_TRUE (waitUntil ([&] { return running->started.load(); }));

    manager->removeJobs (2, { running }, 100); // wrong pool: nothing happens
    EXPECT_TRUE (manager->containsJob (running));

    // The gate is still closed, so the job can leave only by being told to exit; 2000 is the time
    // allowed for that in milliseconds.
    manager->removeJobs (4, { running }, 2000);
    EXPECT_FALSE (manager->containsJob (running));
    EXPECT_TRUE (manager->containsJob (other));

    other->release();
}

// A job that ignores shouldExit outlives the shutdown wait; the manager drops its reference, and the
// caller drops its own, but the job must stay alive until it has returned to its pool thread.
// Meaningful under AddressSanitizer, which reports a use of the freed job. The wait is shortened so
// that the job provably outlives it without the test depending on how long anything takes.
TEST_F (ThreadPoolManagerTest, JobIgnoringExitOutlivesShutdownSafely)
{
    struct StubbornJob : HVXThreadPoolJobBase
    {
        // The flag lives outside the job, so it can still be read after the job is gone; it must
        // outlive the job, whose destructor writes to it.
        StubbornJob (std::atomic<bool>& destroyedFlag) : HVXThreadPoolJobBase ("Stubborn"), destroyed (destroyedFlag) {}
        ~StubbornJob() override { destroyed = true; }

        JobStatus runJob() override
        {
            started = true;
            release.wait (-1);      // deaf to shouldExit
            finishedRunning = true; // touches the job after the shutdown wait
            return jobHasFinished;
        }

        std::atomic<bool>& destroyed;
        std::atomic<bool> started { false }, finishedRunning { false };
        juce::WaitableEvent release;
    };

    EXPECT_EQ (manager->getShutdownTimeoutMs(), 500);
    manager->setShutdownTimeoutMs (50);

    std::atomic<bool> destroyed { false };
    auto job = std::make_shared<StubbornJob> (destroyed);
    manager->addJob (job, {}, "FINISH");
    ASSERT_TRUE (waitUntil ([&] { return job->started.load(); }));

    manager->shutdown();
    EXPECT_FALSE (job->finishedRunning.load()); // the wait gave up on the running job

    // The raw pointer is needed to wake the job once the test has given up its own reference. It
    // holds nothing alive and may be used only until the signal, after which the job can be
    // deleted at any moment.
    auto* running = job.get();
    job.reset();
    EXPECT_FALSE (destroyed.load());

    // The manager goes without waiting: the pool was abandoned with its job, and is let go (and the
    // job with it) once the job ends.
    manager.reset();
    EXPECT_FALSE (destroyed.load());
    running->release.signal();
    // This wait also protects the local flag: the job must be destroyed before the test returns.
    // It ends as soon as no abandoned work is left, so the 30 seconds are only an upper bound.
    EXPECT_TRUE (HVXAbandonedWork::waitUntilEmpty (30000));
    EXPECT_TRUE (destroyed.load());
    pumpMessages (50);
    EXPECT_TRUE (messages.isEmpty());
}
} // namespace

TEST_F (ThreadPoolManagerTest, HeldJobsWaitUnstartedUntilStartedAndAShutdownDropsThem)
{
    // Both jobs have open gates, so the hold alone can be what keeps them from running.
    manager->holdJobs();
    auto first = std::make_shared<GateJob> (1, true);
    auto second = std::make_shared<GateJob> (1, true);
    manager->addJob (first, {}, "FINISH_1");
    manager->addJob (second, {}, "FINISH_2");

    // Held jobs count as not finished: the reaper announces nothing for them.
    pumpMessages (300);
    EXPECT_FALSE (first->started.load());
    EXPECT_TRUE (manager->containsJob (first));
    EXPECT_TRUE (messages.isEmpty());

    // Ends the holding as well as starting what was held, so both jobs run once and both finish
    // messages arrive.
    manager->startHeldJobs();
    EXPECT_FALSE (manager->isHoldingJobs());
    EXPECT_TRUE (pumpMessagesUntil ([&] { return messages.size() == 2; }, 3000));
    EXPECT_EQ (first->runs.load(), 1);
    EXPECT_EQ (second->runs.load(), 1);

    // Jobs held when the manager shuts down never run.
    manager->holdJobs();
    auto late = std::make_shared<GateJob> (1, true);
    manager->addJob (late, {}, "FINISH");
    manager->shutdown();
    EXPECT_FALSE (manager->containsJob (late));
    // The shutdown has emptied the list, so this finds nothing to start; the reference count of 1
    // below shows that no forgotten copy remains.
    manager->startHeldJobs();
    pumpMessages (200);
    EXPECT_EQ (late->runs.load(), 0);
    EXPECT_EQ (late.use_count(), 1);
}

/*
 * Exercises the message bus from the message thread, from plain worker threads and from threads
 * marked by HVXAudioThreadScope, with a fake processor that points at the bus under test.
 * Listeners made by makeListener write into one log owned by the fixture, so comparing that log
 * checks both who was called and in which order. Posts made on the message thread are checked
 * straight after the call, while posts from other threads arrive only once a test pumps messages.
 * The log, lastArgs and action have no lock and rely on delivery staying on the message thread.
 */
#include "foundation/HVXAudioThreadScope.h"
#include "foundation/HVXMessageManager.h"
#include "support/AllocationCounter.h"
#include "support/FakeProcessorInterface.h"
#include "support/JuceTestEnvironment.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <thread>

namespace
{
using varnel::test::FakeProcessorInterface;
using varnel::test::pumpMessages;
using varnel::test::pumpMessagesUntil;

// A listener that appends "<tag>:<name>" to a shared log for every message it receives and runs an
// optional action afterwards.
class RecordingListener : public HVXMessageListener
{
public:
    RecordingListener (HVXProcessorInterface* processor, juce::StringArray& logToUse, juce::String tagToUse)
        : HVXMessageListener (processor), log (logToUse), tag (std::move (tagToUse))
    {
        // The lambda captures this, so the listener must not move; makeListener keeps it on the
        // heap for that reason.
        onMessage = [this] (const HVXMessage* message) {
            log.add (tag + ":" + message->name);
            lastArgs = message->args;
            received.fetch_add (1);

            // Runs last, so whatever a nested post logs comes after this listener's own entry.
            if (action)
                action (message);
        };
    }

    juce::StringArray& log;
    juce::String tag;
    // A copy of the message's values, which tests can still read after the delivery has returned.
    std::array<juce::var, 4> lastArgs;
    std::atomic<int> received { 0 };
    std::function<void (const HVXMessage*)> action;
};

class MessageBusTest : public ::testing::Test
{
protected:
    MessageBusTest()
    {
        // Listeners are given the processor and not the bus, so the processor must point at the
        // bus before a test makes its first listener.
        bus = std::make_unique<HVXMessageManager> (&processor);
        processor.messageManager = bus.get();
    }

    ~MessageBusTest() override
    {
        destroyBus();
    }

    void destroyBus()
    {
        // The pointer is cleared first, so nobody can reach a bus that is being destroyed through
        // the processor. A second call changes nothing, which matters because the destructor
        // repeats it after tests that destroy the bus themselves.
        processor.messageManager = nullptr;
        bus.reset();
    }

    std::unique_ptr<RecordingListener> makeListener (const juce::String& tag, juce::StringArray names)
    {
        auto listener = std::make_unique<RecordingListener> (&processor, log, tag);
        // Subscribing here makes the order of the makeListener calls the order of delivery that
        // the tests expect.
        for (const auto& name : names)
            listener->subscribe (name);
        return listener;
    }

    FakeProcessorInterface processor;
    std::unique_ptr<HVXMessageManager> bus;
    juce::StringArray log;
};

TEST_F (MessageBusTest, DeliversAtOnceOnTheMessageThreadInSubscriptionOrder)
{
    auto l1 = makeListener ("L1", { "A" });
    auto l2 = makeListener ("L2", { "A", "B" });

    bus->postMessage ("A", 1, "two", 3.5, true);
    // Nothing is pumped in between, so the entries must have been written before postMessage
    // returned.
    EXPECT_EQ (log, juce::StringArray ({ "L1:A", "L2:A" }));
    EXPECT_EQ (l2->lastArgs[0], juce::var (1));
    EXPECT_EQ (l2->lastArgs[1], juce::var ("two"));
    EXPECT_EQ (l2->lastArgs[2], juce::var (3.5));
    EXPECT_EQ (l2->lastArgs[3], juce::var (true));

    // Values not given arrive void.
    bus->postMessage ("B", 7);
    EXPECT_TRUE (l2->lastArgs[1].isVoid());

    // A repeat subscription neither duplicates nor moves the listener.
    log.clear();
    l1->subscribe ("A");
    bus->postMessage ("A");
    EXPECT_EQ (log, juce::StringArray ({ "L1:A", "L2:A" }));

    // Unsubscribing and subscribing again puts the listener last.
    log.clear();
    bus->removeListener ("A", l1.get());
    l1->subscribe ("A");
    bus->postMessage ("A");
    EXPECT_EQ (log, juce::StringArray ({ "L2:A", "L1:A" }));

    // Names are case-sensitive, and a name nobody listens to does nothing.
    log.clear();
    bus->postMessage ("a");
    bus->postMessage ("NOBODY");
    EXPECT_TRUE (log.isEmpty());
    // L1 has subscribed to A three times by now, with one removal in between, and the name is
    // still listed once.
    EXPECT_EQ (l1->getSubscribedNames(), juce::StringArray ({ "A" }));
}

TEST_F (MessageBusTest, SkipsTheNamedListenerOnly)
{
    auto l1 = makeListener ("L1", { "A" });
    auto l2 = makeListener ("L2", { "A" });
    // Listens to B only, so naming it as the ignored listener must leave the delivery of A
    // complete.
    auto outsider = makeListener ("X", { "B" });

    bus->postMessageIgnoringListener (l1.get(), "A");
    EXPECT_EQ (log, juce::StringArray ({ "L2:A" }));

    log.clear();
    bus->postMessageIgnoringListener (outsider.get(), "A");
    EXPECT_EQ (log, juce::StringArray ({ "L1:A", "L2:A" }));
}

TEST_F (MessageBusTest, NestedPostIsDeliveredCompletelyBeforeTheOuterOneGoesOn)
{
    auto l1 = makeListener ("L1", { "A" });
    auto l2 = makeListener ("L2", { "A" });
    auto l3 = makeListener ("L3", { "B" });
    auto l4 = makeListener ("L4", { "B" });

    // Delivery goes depth first: L1 logs A and posts B, L3 and L4 log B, and only then does L2 get
    // A. If nested posts were queued, L2:A would come before L3:B.
    l1->action = [this] (const HVXMessage*) { bus->postMessage ("B"); };

    bus->postMessage ("A");
    EXPECT_EQ (log, juce::StringArray ({ "L1:A", "L3:B", "L4:B", "L2:A" }));
}

TEST_F (MessageBusTest, ChangesDuringADeliveryFollowTheCopyOfTheList)
{
    auto l1 = makeListener ("L1", { "A" });
    auto l2 = makeListener ("L2", { "A" });
    auto l3 = makeListener ("L3", { "A" });

    // L1 destroys L2 (skipped at once) and unsubscribes L3 (still called this time, never after).
    l1->action = [&] (const HVXMessage*) {
        l2.reset();
        bus->removeListener ("A", l3.get());
    };

    bus->postMessage ("A");
    EXPECT_EQ (log, juce::StringArray ({ "L1:A", "L3:A" }));

    log.clear();
    // Cleared between the posts and not from inside the action, which would destroy the function
    // while it runs.
    l1->action = nullptr;
    bus->postMessage ("A");
    EXPECT_EQ (log, juce::StringArray ({ "L1:A" }));
}

TEST_F (MessageBusTest, DestroyedListenerLeavesEveryName)
{
    auto l1 = makeListener ("L1", { "A", "B" });
    auto l2 = makeListener ("L2", { "A", "B" });

    l1.reset();
    bus->postMessage ("A");
    bus->postMessage ("B");
    EXPECT_EQ (log, juce::StringArray ({ "L2:A", "L2:B" }));

    // A listener outliving the bus skips the unsubscribing.
    destroyBus();
    l2.reset();
}

TEST_F (MessageBusTest, PostFromAWorkerIsDeliveredLaterOnTheMessageThread)
{
    auto l1 = makeListener ("L1", { "A" });
    std::atomic<bool> deliveredOnMessageThread { false };
    // Each delivery overwrites the flag, so the check at the end speaks for the last of the three.
    l1->action = [&] (const HVXMessage*) { deliveredOnMessageThread = juce::MessageManager::existsAndIsCurrentThread(); };

    std::thread worker ([this] {
        for (int i = 0; i < 3; ++i)
            bus->postMessage ("A", i);
    });
    worker.join();

    // The join has ended all three posts and nothing has been pumped yet, so a count of 0 shows
    // that the worker did not call the listener itself.
    EXPECT_EQ (l1->received.load(), 0);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return l1->received.load() == 3; }, 2000));
    EXPECT_TRUE (deliveredOnMessageThread.load());
    EXPECT_EQ (l1->lastArgs[0], juce::var (2)); // in the order posted
}

TEST_F (MessageBusTest, DeferredDeliveryToADestroyedListenerOrBusDoesNothing)
{
    auto l1 = makeListener ("L1", { "A" });
    auto l2 = makeListener ("L2", { "A" });

    // The join makes sure the message is posted while both listeners exist, and its delivery is
    // still pending when L1 is destroyed.
    std::thread ([this] { bus->postMessage ("A"); }).join();
    l1.reset();
    pumpMessages (50);
    EXPECT_EQ (log, juce::StringArray ({ "L2:A" }));

    log.clear();
    std::thread ([this] { bus->postMessage ("A"); }).join();
    destroyBus();
    // There is no event to wait for when nothing should arrive, so messages are pumped for a fixed
    // time.
    pumpMessages (50);
    EXPECT_TRUE (log.isEmpty());
}

TEST_F (MessageBusTest, PostFromTheAudioThreadAllocatesNothingAndArrivesInOrder)
{
    auto l1 = makeListener ("L1", { "LEVEL" });
    auto l2 = makeListener ("L2", { "LEVEL" });

    const juce::String name ("LEVEL"); // built before the audio thread runs, as audio code does
    // Starts at a value other than the expected 0, so the check fails if the thread never stores
    // its count.
    std::size_t allocations = 99;

    std::thread audio ([&] {
        // Constructed before the counter, so anything its own set-up might allocate stays out of
        // the count.
        HVXAudioThreadScope audioThread;
        varnel::test::ScopedAllocationCounter counter;

        for (int i = 0; i < 10; ++i)
            bus->postMessage (name, i, 0.5f * (float) i);

        // Only L2 gets this one: the values 0 to 9 reach both listeners and 10 skips L1, which
        // gives the counts 10 and 11 below.
        bus->postMessageIgnoringListener (l1.get(), name, 10);
        allocations = counter.getCount();
    });
    audio.join();

    EXPECT_EQ (allocations, 0u);
    EXPECT_EQ (l1->received.load(), 0);

    std::vector<int> seen;
    // Set after the audio thread has ended and before any pumping, so no delivery is missed and no
    // other thread sees the change.
    l2->action = [&] (const HVXMessage* message) { seen.push_back ((int) message->args[0]); };

    ASSERT_TRUE (pumpMessagesUntil ([&] { return l2->received.load() == 11; }, 2000));
    EXPECT_EQ (l1->received.load(), 10);
    EXPECT_EQ (seen, (std::vector<int> { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 }));
    EXPECT_EQ (bus->getNumDroppedRealtimeMessages(), 0);
}

TEST_F (MessageBusTest, FullAudioQueueDropsAndCountsWithoutBlocking)
{
    auto l1 = makeListener ("L1", { "A" });
    const juce::String name ("A");
    const int extra = 5;

    std::thread ([&] {
        HVXAudioThreadScope audioThread;
        // The message thread is waiting in join and cannot pump meanwhile, so the queue fills up
        // and the last 5 posts find no room. A post that waited for room would hang here.
        for (int i = 0; i < HVXMessageManager::realtimeQueueCapacity + extra; ++i)
            bus->postMessage (name, i);
    }).join();

    ASSERT_TRUE (pumpMessagesUntil ([&] { return l1->received.load() == HVXMessageManager::realtimeQueueCapacity; }, 2000));
    EXPECT_EQ (bus->getNumDroppedRealtimeMessages(), extra);

    // The queue works again once drained.
    std::thread ([&] { HVXAudioThreadScope audioThread; bus->postMessage (name, -1); }).join();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return l1->received.load() == HVXMessageManager::realtimeQueueCapacity + 1; }, 2000));
    // The first round posted only values from 0 upwards, so -1 can only come from the new post.
    EXPECT_EQ (l1->lastArgs[0], juce::var (-1));
}

// Worker and audio threads post and another thread subscribes and unsubscribes while the message
// thread delivers: run under ThreadSanitizer to find races in the bus.
TEST_F (MessageBusTest, ConcurrentPostsAndSubscriptions)
{
    auto steady = makeListener ("S", { "A" });
    auto mover = makeListener ("M", {});
    std::atomic<int> steadyCount { 0 }, moverCount { 0 };
    // Replaces the recording handler, so the shared log is left alone and only the counters
    // change. This happens before any thread starts, as the handler itself is not guarded.
    steady->onMessage = [&] (const HVXMessage*) { steadyCount.fetch_add (1); };
    mover->onMessage = [&] (const HVXMessage*) { moverCount.fetch_add (1); };

    constexpr int postsPerThread = 200;
    const juce::String name ("A");
    std::atomic<int> finishedThreads { 0 };
    std::vector<std::thread> threads;

    for (int t = 0; t < 3; ++t)
        threads.emplace_back ([&, t] {
            // Only thread 0 posts as an audio thread; the optional keeps its scope alive until the
            // lambda ends.
            std::optional<HVXAudioThreadScope> audioThread;
            if (t == 0)
                audioThread.emplace();

            for (int i = 0; i < postsPerThread; ++i)
            {
                // The expected total of 600 leaves no room for a dropped message, so raising
                // postsPerThread also asks more of the real-time queue that thread 0 fills.
                bus->postMessage (name, i);
                if (i % 16 == 0)
                    std::this_thread::yield();
            }

            finishedThreads.fetch_add (1);
        });

    threads.emplace_back ([&] {
        for (int i = 0; i < 500; ++i)
        {
            // Each round ends with the removal. How many messages the mover gets depends on
            // timing, so its count is not checked.
            bus->addListener ("A", mover.get());
            bus->removeListener ("A", mover.get());
        }

        finishedThreads.fetch_add (1);
    });

    // Four threads finish: three that post and one that subscribes. This must not be an ASSERT,
    // since returning early would destroy threads that are still joinable and end the process.
    EXPECT_TRUE (pumpMessagesUntil ([&] { return finishedThreads.load() == 4 && steadyCount.load() == 3 * postsPerThread; }, 10000));

    for (auto& thread : threads)
        thread.join();

    EXPECT_EQ (steadyCount.load(), 3 * postsPerThread);
}
} // namespace

#include "foundation/HVXAudioThreadScope.h"
#include "foundation/HVXLogFile.h"
#include "params/HVXSafeListenerList.h"
#include "support/AllocationCounter.h"
#include "support/AudioThreadGuard.h"
#include "support/JuceTestEnvironment.h"
#include "support/TempDataRoot.h"

#include <gtest/gtest.h>

#include <memory>
#include <numeric>
#include <thread>
#include <vector>

namespace
{
struct CountingListener
{
    virtual ~CountingListener() = default;
    virtual void notified (int value) { received.push_back (value); }

    std::vector<int> received;
};

// Records, in one shared log, which listener was called in which order.
struct OrderListener : CountingListener
{
    OrderListener (std::vector<int>& logToUse, int idToUse) : log (logToUse), id (idToUse) {}
    void notified (int value) override
    {
        CountingListener::notified (value);
        log.push_back (id);
    }

    std::vector<int>& log;
    int id;
};

using List = HVXSafeListenerList<CountingListener>;

void notifyAll (List& list, int value, CountingListener* excluded = nullptr)
{
    list.callExcludingOnMessageThread (excluded, [value] (CountingListener& l) { l.notified (value); });
}

void notifyFromWorker (List& list, std::initializer_list<int> values)
{
    std::thread worker ([&] {
        for (const auto v : values)
            notifyAll (list, v);
    });
    worker.join();
}
} // namespace

TEST (SafeListenerList, CallsListenersFirstToLastOnTheMessageThreadAtOnce)
{
    List list;
    std::vector<int> order;
    OrderListener a (order, 1), b (order, 2), c (order, 3);

    list.add (&a);
    list.add (&b);
    list.add (&c);
    list.add (&b); // already present: not added twice
    EXPECT_EQ (list.size(), 3);

    notifyAll (list, 7, &b);
    EXPECT_EQ (order, (std::vector<int> { 1, 3 }));
    EXPECT_TRUE (b.received.empty());

    list.remove (&a);
    notifyAll (list, 8);
    EXPECT_EQ (order, (std::vector<int> { 1, 3, 2, 3 }));
}

TEST (SafeListenerList, ListenersRemovedOrAddedDuringADeliveryAreHandledSafely)
{
    List list;
    std::vector<int> order;
    OrderListener first (order, 1), third (order, 3), late (order, 4);

    // The second listener removes itself and the third, and adds a new one.
    struct Meddler : OrderListener
    {
        using OrderListener::OrderListener;
        void notified (int value) override
        {
            OrderListener::notified (value);
            owner->remove (this);
            owner->remove (victim);
            owner->add (newcomer);
        }

        List* owner = nullptr;
        CountingListener* victim = nullptr;
        CountingListener* newcomer = nullptr;
    } second (order, 2);

    second.owner = &list;
    second.victim = &third;
    second.newcomer = &late;

    list.add (&first);
    list.add (&second);
    list.add (&third);

    notifyAll (list, 1);
    EXPECT_EQ (order, (std::vector<int> { 1, 2 })); // removed: not called; added: waits

    notifyAll (list, 2);
    EXPECT_EQ (order, (std::vector<int> { 1, 2, 1, 4 }));

    // A listener that removes an earlier one does not make the walk skip the next.
    List second_list;
    std::vector<int> order2;
    OrderListener x (order2, 1), z (order2, 3);
    struct RemoveEarlier : OrderListener
    {
        using OrderListener::OrderListener;
        void notified (int value) override
        {
            OrderListener::notified (value);
            owner->remove (earlier);
        }
        List* owner = nullptr;
        CountingListener* earlier = nullptr;
    } y (order2, 2);
    y.owner = &second_list;
    y.earlier = &x;

    second_list.add (&x);
    second_list.add (&y);
    second_list.add (&z);
    notifyAll (second_list, 1);
    EXPECT_EQ (order2, (std::vector<int> { 1, 2, 3 }));
}

TEST (SafeListenerList, OffThreadNotificationsArriveLaterOncePerCallInOrder)
{
    List list;
    CountingListener listener;
    list.add (&listener);

    notifyFromWorker (list, { 1, 2, 3, 4, 5 });
    EXPECT_TRUE (listener.received.empty()); // nothing runs on the worker

    EXPECT_TRUE (varnel::test::pumpMessagesUntil ([&] { return listener.received.size() == 5; }, 2000));
    varnel::test::pumpMessages (20);
    EXPECT_EQ (listener.received, (std::vector<int> { 1, 2, 3, 4, 5 }));
}

// An audio thread notifies without allocating, locking or waking anything, even when the queue is
// full: the list then marks "all changed", and its catch-up call follows the queued notifications.
TEST (SafeListenerList, AFullQueueMarksAllChangedWithoutAnyGuardedCall)
{
    constexpr int catchUp = -1;
    List list;
    list.setCatchUpCall ([] (CountingListener& l) { l.notified (catchUp); });
    CountingListener listener;
    list.add (&listener);

    const auto total = List::queueCapacity * 2 + 17;
    varnel::test::ScopedAudioThreadGuard guard;

    // The message thread is blocked in join: nothing drains meanwhile.
    std::thread audio ([&] {
        const HVXAudioThreadScope scope;
        for (int i = 0; i < total; ++i)
            notifyAll (list, i);
    });
    audio.join();

    EXPECT_EQ (guard.getTotal(), 0u) << guard.describe();

    EXPECT_TRUE (varnel::test::pumpMessagesUntil ([&] { return (int) listener.received.size() == List::queueCapacity + 1; }, 2000));
    varnel::test::pumpMessages (30);

    std::vector<int> expected ((size_t) List::queueCapacity);
    std::iota (expected.begin(), expected.end(), 0);
    expected.push_back (catchUp);
    EXPECT_EQ (listener.received, expected);

    // The mark is taken: later notifications queue and arrive one by one again.
    notifyFromWorker (list, { 7, 8 });
    EXPECT_TRUE (varnel::test::pumpMessagesUntil ([&] { return (int) listener.received.size() == List::queueCapacity + 3; }, 2000));
    EXPECT_EQ (listener.received.back(), 8);
}

TEST (SafeListenerList, ADestroyedListCallsNobodyAndLogsEachLostDelivery)
{
    varnel::test::TempDataRoot dataRoot;
    CountingListener listener;

    {
        List list;
        list.add (&listener);
        notifyFromWorker (list, { 1, 2 });
    }

    varnel::test::pumpMessages (50);
    EXPECT_TRUE (listener.received.empty());

    // A full queue's catch-up counts as one more lost delivery.
    {
        List list;
        list.add (&listener);

        list.setCatchUpCall ([] (CountingListener& l) { l.notified (-1); });

        std::thread worker ([&] {
            for (int i = 0; i < List::queueCapacity + 3; ++i)
                notifyAll (list, i);
        });
        worker.join();
    }

    varnel::test::pumpMessages (50);
    EXPECT_TRUE (listener.received.empty());

    juce::StringArray lines;
    HVXLogFile::getLogFile().readLines (lines);
    lines.removeEmptyStrings();

    EXPECT_EQ (lines.size(), 2 + List::queueCapacity + 1);
    for (const auto& line : lines)
    {
        EXPECT_TRUE (line.endsWith ("[ERROR] HVXSafeListenerList reports an attempted list call after deletion.")) << line;
        EXPECT_EQ (line.indexOf ("[ERROR]"), line.indexOf ("]") + 1) << line; // time, then level: no instance tag
    }

    // A list that never had a listener delivers nothing and stays quiet.
    List empty;
    notifyAll (empty, 3);
    empty.remove (&listener);
    EXPECT_EQ (empty.size(), 0);
}

TEST (SafeListenerList, AListenerMayDestroyAnotherListWithQueuedNotifications)
{
    varnel::test::TempDataRoot dataRoot;

    auto doomed = std::make_unique<List>();
    CountingListener doomedListener;
    doomed->add (&doomedListener);

    struct Destroyer : CountingListener
    {
        void notified (int value) override
        {
            CountingListener::notified (value);
            victim.reset();
        }
        std::unique_ptr<List>& victim;
        explicit Destroyer (std::unique_ptr<List>& v) : victim (v) {}
    } destroyer (doomed);

    List first;
    first.add (&destroyer);

    // Both lists have notifications queued before the message thread runs; the first list's
    // delivery destroys the second list.
    std::thread worker ([&] {
        notifyAll (first, 1);
        notifyAll (*doomed, 2);
        notifyAll (*doomed, 3);
    });
    worker.join();

    EXPECT_TRUE (varnel::test::pumpMessagesUntil ([&] { return doomed == nullptr; }, 2000));
    varnel::test::pumpMessages (20);

    EXPECT_EQ (destroyer.received, (std::vector<int> { 1 }));
    EXPECT_TRUE (doomedListener.received.empty());

    juce::StringArray lines;
    HVXLogFile::getLogFile().readLines (lines);
    lines.removeEmptyStrings();
    EXPECT_EQ (lines.size(), 2);

    // The shared wake-up still works for the lists that remain.
    notifyFromWorker (first, { 4 });
    EXPECT_TRUE (varnel::test::pumpMessagesUntil ([&] { return destroyer.received.size() == 2; }, 2000));
}
